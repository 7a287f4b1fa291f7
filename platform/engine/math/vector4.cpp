/*
 * Implements the out-of-line part of the four-component vector, mostly by forwarding to the shared
 * detail templates.
 */
#include "platform/engine/math/vector4.h"

#include "platform/engine/math/vector_kernels.h"

namespace oxu::engine {

float Vector4::operator[](int index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    // The call never returns, so each path out of the switch yields a component or throws.
    default: detail::ThrowBadComponent("Vector4");
  }
}

float& Vector4::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: detail::ThrowBadComponent("Vector4");
  }
}

Vector4 Vector4::normalized() const { return detail::Normalized(*this); }
std::string Vector4::ToString() const { return detail::ToString(*this); }
std::ostream& operator<<(std::ostream& out, const Vector4& v) { return detail::Print(out, v); }

float Vector4::Distance(const Vector4& a, const Vector4& b) { return Mathf::Sqrt(detail::SqrDistance(a, b)); }

Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
  return detail::MoveTowards(current, target, maxDistanceDelta);
}

// b need not be unit length but must not be zero, as Dot(b, b) is the divisor. For (3, 4, 0, 0)
// onto (2, 0, 0, 0) the factor is 6 / 4 = 1.5, giving (3, 0, 0, 0).
Vector4 Vector4::Project(const Vector4& a, const Vector4& b) { return b * (Dot(a, b) / Dot(b, b)); }

}  // namespace oxu::engine
