#include "platform/xr/scripted/target_resolver.h"

namespace oxu::xr {

std::optional<TargetPoint> FixedTargetResolver::Resolve(std::string_view key) const {
  const auto found = points_.find(key);
  if (found == points_.end()) return std::nullopt;
  return found->second;
}

}  // namespace oxu::xr
