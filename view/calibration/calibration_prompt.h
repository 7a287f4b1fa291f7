#pragma once
// Where the calibration prompt floats in front of the head, and which head poses and guide
// boxes are usable at all.
#include "platform/engine/math/pose.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"

namespace oxu {

struct OxuCalibrationPrompt {
  static constexpr float MinimumForwardMetres = 0.45F;
  static constexpr float MaximumForwardMetres = 0.8F;
  static constexpr float FallbackForwardMetres = 0.6F;
  static constexpr float MaximumDownMetres = 0.1F;
  static constexpr float FallbackDownMetres = 0.03F;

  // The configured distances clamped to what stays readable; non-finite values take the default.
  [[nodiscard]] static float ForwardDistance(float configuredMetres);
  [[nodiscard]] static float DownDistance(float configuredMetres);

  // Seven finite numbers and a rotation whose squared length is within 0.01 of 1.
  [[nodiscard]] static bool IsValidPose(const engine::Vector3& position, const engine::Quaternion& rotation);
  // A usable pose and a box with minimum strictly below maximum on every axis.
  [[nodiscard]] static bool IsValidGuide(const engine::Pose& headYawReference, const engine::Vector3& minimum,
                                         const engine::Vector3& maximum);

  // The prompt's world pose: forwardMetres ahead of the head and downMetres below its line of
  // sight, facing the head. A head looking straight up or down keeps its own up axis so the
  // rotation stays defined.
  [[nodiscard]] static engine::Pose Place(const engine::Pose& head, float forwardMetres, float downMetres);
};

}  // namespace oxu
