#pragma once
// Three-component float vector with the engine's conventions: left-handed, +x right, +y up,
// +z forward; angles in degrees.
#include <iosfwd>
#include <string>

#include "platform/engine/math/mathf.h"
#include "platform/engine/math/vector2.h"

namespace oxu::engine {

struct Vector3 {
  static constexpr float kEpsilon = 0.00001F;
  static constexpr float kEpsilonNormalSqrt = 1e-15F;

  float x = 0.0F;
  float y = 0.0F;
  float z = 0.0F;

  constexpr Vector3() = default;
  constexpr Vector3(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}
  constexpr Vector3(float xValue, float yValue) : x(xValue), y(yValue), z(0.0F) {}
  // The engine converts between 2D and 3D vectors implicitly; here the conversion is spelled out.
  constexpr explicit Vector3(const Vector2& v) : x(v.x), y(v.y), z(0.0F) {}
  constexpr explicit operator Vector2() const { return {x, y}; }

  static const Vector3 zero;
  static const Vector3 one;
  static const Vector3 up;
  static const Vector3 down;
  static const Vector3 left;
  static const Vector3 right;
  static const Vector3 forward;
  static const Vector3 back;
  static const Vector3 positiveInfinity;
  static const Vector3 negativeInfinity;

  // Component by index 0..2; throws ArgumentOutOfRangeException otherwise.
  [[nodiscard]] float operator[](int index) const;
  float& operator[](int index);
  void Set(float newX, float newY, float newZ) { x = newX; y = newY; z = newZ; }

  [[nodiscard]] float sqrMagnitude() const { return x * x + y * y + z * z; }
  [[nodiscard]] float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
  // Unit vector, or zero when the magnitude is at most kEpsilon.
  [[nodiscard]] Vector3 normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }
  [[nodiscard]] static Vector3 Normalize(const Vector3& value);

  // Exact component comparison (NaN equals NaN), unlike the approximate operator==.
  [[nodiscard]] bool Equals(const Vector3& other) const {
    return detail::SameFloat(x, other.x) && detail::SameFloat(y, other.y) && detail::SameFloat(z, other.z);
  }
  [[nodiscard]] std::string ToString() const;  // "(1.00, 2.00, 3.00)"

  [[nodiscard]] static float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  [[nodiscard]] static Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  [[nodiscard]] static float Distance(const Vector3& a, const Vector3& b);
  [[nodiscard]] static float Magnitude(const Vector3& v) { return v.magnitude(); }
  [[nodiscard]] static float SqrMagnitude(const Vector3& v) { return v.sqrMagnitude(); }
  [[nodiscard]] static Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  [[nodiscard]] static Vector3 Min(const Vector3& a, const Vector3& b) {
    return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
  }
  [[nodiscard]] static Vector3 Max(const Vector3& a, const Vector3& b) {
    return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
  }
  [[nodiscard]] static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
  [[nodiscard]] static Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  }
  // Moves at most maxDistanceDelta towards target; a negative delta moves away from it.
  [[nodiscard]] static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
  [[nodiscard]] static Vector3 ClampMagnitude(const Vector3& vector, float maxLength);
  [[nodiscard]] static Vector3 Project(const Vector3& vector, const Vector3& onNormal);
  [[nodiscard]] static Vector3 ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal);
  [[nodiscard]] static Vector3 Reflect(const Vector3& inDirection, const Vector3& inNormal);
  // Unsigned angle in degrees, 0..180; 0 when either vector is (nearly) zero.
  [[nodiscard]] static float Angle(const Vector3& from, const Vector3& to);
  // Angle signed by the turn about axis: clockwise seen from the tip of axis is positive
  // (forward to right about up is +90).
  [[nodiscard]] static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
  // Critically damped spring towards target (see Mathf::SmoothDamp); maxSpeed clamps the lag.
  [[nodiscard]] static Vector3 SmoothDamp(const Vector3& current, Vector3 target, Vector3& currentVelocity,
                                          float smoothTime, float maxSpeed, float deltaTime);

  Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float d) { x *= d; y *= d; z *= d; return *this; }
  Vector3& operator/=(float d) { x /= d; y /= d; z /= d; return *this; }
};

inline constexpr Vector3 Vector3::zero{0.0F, 0.0F, 0.0F};
inline constexpr Vector3 Vector3::one{1.0F, 1.0F, 1.0F};
inline constexpr Vector3 Vector3::up{0.0F, 1.0F, 0.0F};
inline constexpr Vector3 Vector3::down{0.0F, -1.0F, 0.0F};
inline constexpr Vector3 Vector3::left{-1.0F, 0.0F, 0.0F};
inline constexpr Vector3 Vector3::right{1.0F, 0.0F, 0.0F};
inline constexpr Vector3 Vector3::forward{0.0F, 0.0F, 1.0F};
inline constexpr Vector3 Vector3::back{0.0F, 0.0F, -1.0F};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

[[nodiscard]] inline Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
[[nodiscard]] inline Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
[[nodiscard]] inline Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
[[nodiscard]] inline Vector3 operator*(const Vector3& a, float d) { return {a.x * d, a.y * d, a.z * d}; }
[[nodiscard]] inline Vector3 operator*(float d, const Vector3& a) { return {a.x * d, a.y * d, a.z * d}; }
[[nodiscard]] inline Vector3 operator/(const Vector3& a, float d) { return {a.x / d, a.y / d, a.z / d}; }
// Approximate: true when the squared distance is below 1e-10.
[[nodiscard]] inline bool operator==(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz < Vector3::kEpsilon * Vector3::kEpsilon;
}
[[nodiscard]] inline bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }

std::ostream& operator<<(std::ostream& out, const Vector3& v);

}  // namespace oxu::engine
