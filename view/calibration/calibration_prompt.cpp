/*
 * Decides whether a head pose and guide box are usable, and works out where the prompt floats.
 * Place limits its two distances through ForwardDistance and DownDistance but does not check the
 * head pose, so IsValidPose has to pass first. The functions are static and keep no state.
 */
#include "view/calibration/calibration_prompt.h"

#include <cmath>

#include "platform/engine/math/mathf.h"

namespace oxu {
namespace {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

float OxuCalibrationPrompt::ForwardDistance(float configuredMetres) {
  // Tested before the clamp, since positive infinity would otherwise become the 0.8 limit instead
  // of the 0.6 fallback.
  if (!std::isfinite(configuredMetres)) return FallbackForwardMetres;
  return Mathf::Clamp(configuredMetres, MinimumForwardMetres, MaximumForwardMetres);
}

float OxuCalibrationPrompt::DownDistance(float configuredMetres) {
  if (!std::isfinite(configuredMetres)) return FallbackDownMetres;
  // The zero limit keeps a negative setting from lifting the prompt above the line of sight: -0.05
  // gives 0.
  return Mathf::Clamp(configuredMetres, 0.0F, MaximumDownMetres);
}

bool OxuCalibrationPrompt::IsValidPose(const Vector3& position, const Quaternion& rotation) {
  if (!Finite(position) || !std::isfinite(rotation.x) || !std::isfinite(rotation.y) ||
      !std::isfinite(rotation.z) || !std::isfinite(rotation.w)) {
    return false;
  }
  const float squared = rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                        rotation.w * rotation.w;
  return std::fabs(squared - 1.0F) < 0.01F;
}

bool OxuCalibrationPrompt::IsValidGuide(const engine::Pose& headYawReference, const Vector3& minimum,
                                        const Vector3& maximum) {
  return Finite(minimum) && Finite(maximum) && IsValidPose(headYawReference.position, headYawReference.rotation) &&
         minimum.x < maximum.x && minimum.y < maximum.y && minimum.z < maximum.z;
}

engine::Pose OxuCalibrationPrompt::Place(const engine::Pose& head, float forwardMetres, float downMetres) {
  const Vector3 forward = head.rotation * Vector3::forward;
  Vector3 up = Vector3::up;
  // 0.995 is the cosine of about 5.7 degrees, so the switch comes just before forward and up are
  // parallel.
  if (std::fabs(Vector3::Dot(forward, up)) > 0.995F) up = head.rotation * Vector3::up;
  const Quaternion rotation = Quaternion::LookRotation(forward, up);
  const float distance = ForwardDistance(forwardMetres);
  const float drop = DownDistance(downMetres);
  // The offset uses the prompt's rotation, not the head's, so head roll does not swing it
  // sideways.
  return {head.position + rotation * Vector3(0.0F, -drop, distance), rotation};
}

}  // namespace oxu
