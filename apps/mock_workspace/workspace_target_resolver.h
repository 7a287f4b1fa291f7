#pragma once
// Where session keyframes that name an interaction key find it in the running workspace: the
// centre of the key's ray surface region (else of its touch surface), with the normal towards the
// user. Knows nothing before the view exists or for keys the view does not publish.
#include <optional>
#include <string_view>

#include "platform/xr/scripted/target_resolver.h"

namespace oxu {

class OxuWorkspaceTargetResolver final : public xr::TargetResolver {
 public:
  [[nodiscard]] std::optional<xr::TargetPoint> Resolve(std::string_view key) const override;
};

}  // namespace oxu
