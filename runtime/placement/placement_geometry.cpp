#include "runtime/placement/placement_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/mathf.h"

namespace oxu::placement {

float RotationAngleRadians(const engine::Quaternion& a, const engine::Quaternion& b) {
  const float d = std::min(std::fabs(engine::Quaternion::Dot(a, b)), 1.0F);
  if (d > 0.999999F) {
    return 0.0F;
  }
  return 2.0F * engine::Mathf::Acos(d);
}

float YawDegrees(const engine::Quaternion& rotation) { return engine::Mathf::Repeat(rotation.eulerAngles().y, 360.0F); }

float YawDifferenceDegrees(float a, float b) {
  const float t = engine::Mathf::Repeat(a - b, 360.0F);
  return t > 180.0F ? t - 360.0F : t;
}

bool IsFinite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool IsFinite(const engine::Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

bool IsFinite(const engine::Pose& pose) { return IsFinite(pose.position) && IsFinite(pose.rotation); }

float UnitNormError(const engine::Quaternion& q) {
  return std::fabs(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w - 1.0F);
}

bool IsValidPose(const engine::Pose& pose) { return IsFinite(pose) && UnitNormError(pose.rotation) <= 0.01F; }

}  // namespace oxu::placement
