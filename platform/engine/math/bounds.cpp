#include "platform/engine/math/bounds.h"

#include <ostream>

namespace oxu::engine {

void Bounds::SetMinMax(const Vector3& min, const Vector3& max) {
  extents_ = (max - min) * 0.5F;
  center_ = min + extents_;
}

void Bounds::Encapsulate(const Vector3& point) { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }

void Bounds::Encapsulate(const Bounds& bounds) {
  Encapsulate(bounds.center_ - bounds.extents_);
  Encapsulate(bounds.center_ + bounds.extents_);
}

void Bounds::Expand(float amount) {
  amount *= 0.5F;
  extents_ += Vector3(amount, amount, amount);
}

void Bounds::Expand(const Vector3& amount) { extents_ += amount * 0.5F; }

bool Bounds::Contains(const Vector3& point) const {
  for (int i = 0; i < 3; ++i) {
    if (point[i] < center_[i] - extents_[i] || point[i] > center_[i] + extents_[i]) return false;
  }
  return true;
}

bool Bounds::Intersects(const Bounds& bounds) const {
  const Vector3 lo = min();
  const Vector3 hi = max();
  const Vector3 otherLo = bounds.min();
  const Vector3 otherHi = bounds.max();
  return lo.x <= otherHi.x && hi.x >= otherLo.x && lo.y <= otherHi.y && hi.y >= otherLo.y && lo.z <= otherHi.z &&
         hi.z >= otherLo.z;
}

float Bounds::SqrDistance(const Vector3& point) const {
  const Vector3 offset = point - center_;
  float sum = 0.0F;
  for (int i = 0; i < 3; ++i) {
    const float extent = extents_[i];
    if (offset[i] < -extent) {
      const float delta = offset[i] + extent;
      sum += delta * delta;
    } else if (offset[i] > extent) {
      const float delta = offset[i] - extent;
      sum += delta * delta;
    }
  }
  return sum;
}

Vector3 Bounds::ClosestPoint(const Vector3& point) const {
  Vector3 offset = point - center_;
  bool outside = false;
  for (int i = 0; i < 3; ++i) {
    const float extent = extents_[i];
    if (offset[i] < -extent) {
      offset[i] = -extent;
      outside = true;
    } else if (offset[i] > extent) {
      offset[i] = extent;
      outside = true;
    }
  }
  return outside ? center_ + offset : point;
}

std::string Bounds::ToString() const {
  return "Center: " + center_.ToString() + ", Extents: " + extents_.ToString();
}

std::ostream& operator<<(std::ostream& out, const Bounds& b) {
  return out << "Center: " << b.center() << ", Extents: " << b.extents();
}

}  // namespace oxu::engine
