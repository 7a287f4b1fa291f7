#include "platform/engine/math/plane.h"

#include <ostream>

#include "platform/engine/math/vector_kernels.h"

namespace oxu::engine {

bool Plane::SameSide(const Vector3& a, const Vector3& b) const {
  const float da = GetDistanceToPoint(a);
  const float db = GetDistanceToPoint(b);
  return (da > 0.0F && db > 0.0F) || (da <= 0.0F && db <= 0.0F);
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
  const float vdot = Vector3::Dot(ray.direction(), normal_);
  const float ndot = -Vector3::Dot(ray.origin(), normal_) - distance_;
  if (Mathf::Approximately(vdot, 0.0F)) {
    enter = 0.0F;
    return false;
  }
  enter = ndot / vdot;
  return enter > 0.0F;
}

std::string Plane::ToString() const {
  return "(normal:" + normal_.ToString() + ", distance:" + detail::FormatFixed(distance_, 2) + ")";
}

std::ostream& operator<<(std::ostream& out, const Plane& plane) {
  return out << "(normal:" << plane.normal() << ", distance:" << plane.distance() << ')';
}

}  // namespace oxu::engine
