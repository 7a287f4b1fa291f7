#pragma once
// Session targets named by the workspace view's interaction keys ("button:recenter", "app:notes",
// "slot:add-lower", "background:return"): the point a user would touch on that surface (for a
// surface only a ray reaches, the centre of its ray region), looked up in the running view every
// time it is asked, so targets follow the workspace as it moves.
// "picker:open:" + rest names a key of whichever picker transaction is open ("picker:open:close").
#include <optional>
#include <string_view>

#include "platform/xr/scripted/target_resolver.h"

namespace oxu {

class WorkspaceTargetResolver final : public xr::TargetResolver {
 public:
  [[nodiscard]] std::optional<xr::TargetPoint> Resolve(std::string_view key) const override;

 private:
  mutable std::optional<xr::TargetPoint> lastPickerTarget_;
};

}  // namespace oxu
