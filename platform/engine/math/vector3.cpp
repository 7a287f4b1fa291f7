/*
 * Implements the out-of-line part of the three-component vector. Most functions forward to the
 * detail templates, which read components through operator[] and the vector's own operators.
 * Projection and the signed angle are worked out here, the latter by giving a sign to the unsigned
 * Angle.
 */
#include "platform/engine/math/vector3.h"

#include "platform/engine/math/vector_kernels.h"

namespace oxu::engine {

float Vector3::operator[](int index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    // ThrowBadComponent is [[noreturn]], so no return is needed after the switch.
    default: detail::ThrowBadComponent("Vector3");
  }
}

float& Vector3::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: detail::ThrowBadComponent("Vector3");
  }
}

Vector3 Vector3::Normalize(const Vector3& value) { return detail::Normalized(value); }
std::string Vector3::ToString() const { return detail::ToString(*this); }
std::ostream& operator<<(std::ostream& out, const Vector3& v) { return detail::Print(out, v); }

float Vector3::Distance(const Vector3& a, const Vector3& b) { return Mathf::Sqrt(detail::SqrDistance(a, b)); }

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
  return detail::MoveTowards(current, target, maxDistanceDelta);
}

Vector3 Vector3::ClampMagnitude(const Vector3& vector, float maxLength) {
  return detail::ClampMagnitude(vector, maxLength);
}

Vector3 Vector3::Project(const Vector3& vector, const Vector3& onNormal) {
  const float sqrMag = Dot(onNormal, onNormal);
  // A near-zero onNormal has no direction, and dividing by sqrMag would give NaN or huge values.
  // Otherwise its length cancels out: (3, 4, 0) onto (2, 0, 0) has sqrMag 4 and dot 6, giving (3,
  // 0, 0).
  if (sqrMag < Mathf::Epsilon) return zero;
  const float dot = Dot(vector, onNormal);
  return {onNormal.x * dot / sqrMag, onNormal.y * dot / sqrMag, onNormal.z * dot / sqrMag};
}

Vector3 Vector3::ProjectOnPlane(const Vector3& vector, const Vector3& planeNormal) {
  const float sqrMag = Dot(planeNormal, planeNormal);
  // Matches Project, whose result is zero here, so nothing is subtracted.
  if (sqrMag < Mathf::Epsilon) return vector;
  const float dot = Dot(vector, planeNormal);
  return {vector.x - planeNormal.x * dot / sqrMag, vector.y - planeNormal.y * dot / sqrMag,
          vector.z - planeNormal.z * dot / sqrMag};
}

Vector3 Vector3::Reflect(const Vector3& inDirection, const Vector3& inNormal) {
  // inNormal must have unit length, since the kernel does not divide by it: (1, -1, 0) off (0, 1,
  // 0) gives (1, 1, 0).
  return detail::Reflect(inDirection, inNormal);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) { return detail::Angle(from, to); }

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  // Only the side of axis on which the cross product falls matters, not the length of axis.
  // Swapping from and to flips the cross product and so the sign.
  return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::SmoothDamp(const Vector3& current, Vector3 target, Vector3& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  return detail::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace oxu::engine
