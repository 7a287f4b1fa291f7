#pragma once
// The two joint layouts a tracked hand skeleton can report. The OpenXR layout has a palm joint
// and a metacarpal for every finger; the legacy layout roots at the wrist, has a forearm stub and
// lists the five fingertips last.
#include <cstdint>
#include <string_view>

namespace oxu::xr {

enum class SkeletonType : std::int32_t { None = 0, LegacyLeft, LegacyRight, OpenXrLeft, OpenXrRight };

[[nodiscard]] std::string_view SkeletonTypeName(SkeletonType type) noexcept;
[[nodiscard]] constexpr bool IsOpenXrLayout(SkeletonType type) noexcept {
  return type == SkeletonType::OpenXrLeft || type == SkeletonType::OpenXrRight;
}
// Joints of the layout: 26 for OpenXR, 24 for legacy, 0 for None.
[[nodiscard]] int SkeletonJointCount(SkeletonType type) noexcept;

inline constexpr int kOpenXrJointCount = 26;
inline constexpr int kLegacyBoneCount = 24;

enum class OpenXrJoint : std::int32_t {
  Palm = 0,
  Wrist = 1,
  ThumbMetacarpal = 2, ThumbProximal = 3, ThumbDistal = 4, ThumbTip = 5,
  IndexMetacarpal = 6, IndexProximal = 7, IndexIntermediate = 8, IndexDistal = 9, IndexTip = 10,
  MiddleMetacarpal = 11, MiddleProximal = 12, MiddleIntermediate = 13, MiddleDistal = 14, MiddleTip = 15,
  RingMetacarpal = 16, RingProximal = 17, RingIntermediate = 18, RingDistal = 19, RingTip = 20,
  LittleMetacarpal = 21, LittleProximal = 22, LittleIntermediate = 23, LittleDistal = 24, LittleTip = 25,
};

enum class LegacyBone : std::int32_t {
  WristRoot = 0,
  ForearmStub = 1,
  Thumb0 = 2, Thumb1 = 3, Thumb2 = 4, Thumb3 = 5,
  Index1 = 6, Index2 = 7, Index3 = 8,
  Middle1 = 9, Middle2 = 10, Middle3 = 11,
  Ring1 = 12, Ring2 = 13, Ring3 = 14,
  Pinky0 = 15, Pinky1 = 16, Pinky2 = 17, Pinky3 = 18,
  ThumbTip = 19, IndexTip = 20, MiddleTip = 21, RingTip = 22, PinkyTip = 23,
};

}  // namespace oxu::xr
