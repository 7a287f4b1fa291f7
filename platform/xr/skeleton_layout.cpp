#include "platform/xr/skeleton_layout.h"

namespace oxu::xr {

std::string_view SkeletonTypeName(SkeletonType type) noexcept {
  switch (type) {
    case SkeletonType::LegacyLeft: return "LegacyLeft";
    case SkeletonType::LegacyRight: return "LegacyRight";
    case SkeletonType::OpenXrLeft: return "OpenXrLeft";
    case SkeletonType::OpenXrRight: return "OpenXrRight";
    case SkeletonType::None: break;
  }
  return "None";
}

int SkeletonJointCount(SkeletonType type) noexcept {
  if (IsOpenXrLayout(type)) return kOpenXrJointCount;
  if (type == SkeletonType::LegacyLeft || type == SkeletonType::LegacyRight) return kLegacyBoneCount;
  return 0;
}

}  // namespace oxu::xr
