#include "platform/engine/math/vector2.h"

#include "platform/engine/math/vector_kernels.h"

namespace oxu::engine {

float Vector2::operator[](int index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    default: detail::ThrowBadComponent("Vector2");
  }
}

float& Vector2::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    default: detail::ThrowBadComponent("Vector2");
  }
}

Vector2 Vector2::normalized() const { return detail::Normalized(*this); }
std::string Vector2::ToString() const { return detail::ToString(*this); }
std::ostream& operator<<(std::ostream& out, const Vector2& v) { return detail::Print(out, v); }

float Vector2::Distance(const Vector2& a, const Vector2& b) { return Mathf::Sqrt(detail::SqrDistance(a, b)); }

Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
  return detail::MoveTowards(current, target, maxDistanceDelta);
}

Vector2 Vector2::ClampMagnitude(const Vector2& vector, float maxLength) {
  return detail::ClampMagnitude(vector, maxLength);
}

Vector2 Vector2::Reflect(const Vector2& inDirection, const Vector2& inNormal) {
  return detail::Reflect(inDirection, inNormal);
}

float Vector2::Angle(const Vector2& from, const Vector2& to) { return detail::Angle(from, to); }

float Vector2::SignedAngle(const Vector2& from, const Vector2& to) {
  return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::SmoothDamp(const Vector2& current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  return detail::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace oxu::engine
