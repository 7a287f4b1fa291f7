#pragma once
// Angle and pose rules shared by the placement state machines. All arithmetic is in 32-bit floats, as the
// engine's own rotation maths is.
#include "platform/engine/math/pose.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"

namespace oxu::placement {

// Angle in radians between two rotations: 0 when |dot| exceeds 0.999999, else 2·acos(|dot|).
[[nodiscard]] float RotationAngleRadians(const engine::Quaternion& a, const engine::Quaternion& b);

// Heading of a rotation about the vertical axis, in degrees 0..360.
[[nodiscard]] float YawDegrees(const engine::Quaternion& rotation);

// a − b wrapped into −180..180 degrees.
[[nodiscard]] float YawDifferenceDegrees(float a, float b);

[[nodiscard]] bool IsFinite(const engine::Vector3& v);
[[nodiscard]] bool IsFinite(const engine::Quaternion& q);
[[nodiscard]] bool IsFinite(const engine::Pose& pose);

// |x² + y² + z² + w² − 1|: how far a rotation is from unit length.
[[nodiscard]] float UnitNormError(const engine::Quaternion& q);

// Finite, with a rotation no more than 0.01 from unit squared length.
[[nodiscard]] bool IsValidPose(const engine::Pose& pose);

}  // namespace oxu::placement
