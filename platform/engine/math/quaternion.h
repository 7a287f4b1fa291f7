#pragma once
// Rotation quaternion (x, y, z, w) with the engine's conventions: left-handed axes, angles in
// degrees, Euler angles applied roll about z, then pitch about x, then yaw about y.
#include <iosfwd>
#include <string>

#include "platform/engine/math/mathf.h"
#include "platform/engine/math/vector3.h"

namespace oxu::engine {

struct Quaternion {
  // Dot products above 1 - kEpsilon count as the same rotation.
  static constexpr float kEpsilon = 0.000001F;

  float x = 0.0F;
  float y = 0.0F;
  float z = 0.0F;
  float w = 0.0F;

  constexpr Quaternion() = default;
  constexpr Quaternion(float xValue, float yValue, float zValue, float wValue)
      : x(xValue), y(yValue), z(zValue), w(wValue) {}

  static const Quaternion identity;

  // Component by index 0..3; throws ArgumentOutOfRangeException otherwise.
  [[nodiscard]] float operator[](int index) const;
  float& operator[](int index);
  void Set(float newX, float newY, float newZ, float newW) { x = newX; y = newY; z = newZ; w = newW; }

  // Euler angles in degrees, each in [0, 360). At gimbal lock (pitch ±90) roll is 0 and yaw
  // carries the whole turn about the vertical.
  [[nodiscard]] Vector3 eulerAngles() const;
  void set_eulerAngles(const Vector3& euler) { *this = Euler(euler); }
  // Unit quaternion, or identity when the magnitude is below Mathf::Epsilon.
  [[nodiscard]] Quaternion normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }
  [[nodiscard]] static Quaternion Normalize(const Quaternion& q);
  // Angle in degrees and unit axis; the x axis for a (near) zero rotation.
  void ToAngleAxis(float& angle, Vector3& axis) const;
  void SetLookRotation(const Vector3& view, const Vector3& up = Vector3::up) { *this = LookRotation(view, up); }
  void SetFromToRotation(const Vector3& from, const Vector3& to) { *this = FromToRotation(from, to); }

  // Exact component comparison (NaN equals NaN), unlike the dot-based operator==.
  [[nodiscard]] bool Equals(const Quaternion& other) const {
    return detail::SameFloat(x, other.x) && detail::SameFloat(y, other.y) && detail::SameFloat(z, other.z) &&
           detail::SameFloat(w, other.w);
  }
  [[nodiscard]] std::string ToString() const;  // "(0.00000, 0.00000, 0.00000, 1.00000)"

  [[nodiscard]] static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
  [[nodiscard]] static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
  [[nodiscard]] static Quaternion AngleAxis(float angleDegrees, const Vector3& axis);
  // Rotation whose +z looks along forward and whose +y lies in the plane of forward and upwards.
  // A zero forward logs "Look rotation viewing vector is zero" and gives identity; an upwards
  // parallel to forward gives the shortest turn from +z to forward.
  [[nodiscard]] static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up);
  // Shortest rotation taking from's direction to to's; identity when either is (nearly) zero.
  [[nodiscard]] static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  [[nodiscard]] static Quaternion Inverse(const Quaternion& rotation) {
    return {-rotation.x, -rotation.y, -rotation.z, rotation.w};
  }
  [[nodiscard]] static float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees between two rotations, 0..180; exactly 0 when they compare equal.
  [[nodiscard]] static float Angle(const Quaternion& a, const Quaternion& b);
  // Spherical interpolation along the shorter arc; Slerp clamps t to 0..1.
  [[nodiscard]] static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  [[nodiscard]] static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Normalised linear interpolation along the shorter arc; Lerp clamps t to 0..1.
  [[nodiscard]] static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  [[nodiscard]] static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Turns from towards to by at most maxDegreesDelta and lands exactly on to.
  [[nodiscard]] static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
};

inline constexpr Quaternion Quaternion::identity{0.0F, 0.0F, 0.0F, 1.0F};

// Composition: the result applies rhs first, then lhs.
[[nodiscard]] inline Quaternion operator*(const Quaternion& lhs, const Quaternion& rhs) {
  return {lhs.w * rhs.x + lhs.x * rhs.w + lhs.y * rhs.z - lhs.z * rhs.y,
          lhs.w * rhs.y + lhs.y * rhs.w + lhs.z * rhs.x - lhs.x * rhs.z,
          lhs.w * rhs.z + lhs.z * rhs.w + lhs.x * rhs.y - lhs.y * rhs.x,
          lhs.w * rhs.w - lhs.x * rhs.x - lhs.y * rhs.y - lhs.z * rhs.z};
}

namespace detail {
// 3x3 rotation matrix, m[row][column].
struct RotationMatrix {
  float m[3][3];
};
[[nodiscard]] inline RotationMatrix ToRotationMatrix(const Quaternion& q) {
  const float x = q.x * 2.0F;
  const float y = q.y * 2.0F;
  const float z = q.z * 2.0F;
  const float xx = q.x * x;
  const float yy = q.y * y;
  const float zz = q.z * z;
  const float xy = q.x * y;
  const float xz = q.x * z;
  const float yz = q.y * z;
  const float wx = q.w * x;
  const float wy = q.w * y;
  const float wz = q.w * z;
  return {{{1.0F - (yy + zz), xy - wz, xz + wy},
           {xy + wz, 1.0F - (xx + zz), yz - wx},
           {xz - wy, yz + wx, 1.0F - (xx + yy)}}};
}
// Rotation from an orthonormal basis (the images of +x, +y, +z), normalised.
[[nodiscard]] Quaternion QuaternionFromBasis(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis);
}  // namespace detail

// Rotates a point: the rotation matrix applied to it.
[[nodiscard]] inline Vector3 operator*(const Quaternion& rotation, const Vector3& point) {
  const auto& m = detail::ToRotationMatrix(rotation).m;
  return {m[0][0] * point.x + m[0][1] * point.y + m[0][2] * point.z,
          m[1][0] * point.x + m[1][1] * point.y + m[1][2] * point.z,
          m[2][0] * point.x + m[2][1] * point.y + m[2][2] * point.z};
}

// Same rotation when the dot product exceeds 1 - kEpsilon (so q and -q are not equal).
[[nodiscard]] inline bool operator==(const Quaternion& a, const Quaternion& b) {
  return Quaternion::Dot(a, b) > 1.0F - Quaternion::kEpsilon;
}
[[nodiscard]] inline bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& out, const Quaternion& q);

}  // namespace oxu::engine
