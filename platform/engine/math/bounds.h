#pragma once
// Axis-aligned bounding box held as centre and extents (half the size). Containment is inclusive.
#include <iosfwd>
#include <string>

#include "platform/engine/math/vector3.h"

namespace oxu::engine {

class Bounds {
 public:
  constexpr Bounds() = default;
  constexpr Bounds(const Vector3& center, const Vector3& size)
      : center_(center), extents_(size.x * 0.5F, size.y * 0.5F, size.z * 0.5F) {}

  [[nodiscard]] Vector3 center() const { return center_; }
  [[nodiscard]] Vector3 extents() const { return extents_; }
  [[nodiscard]] Vector3 size() const { return extents_ * 2.0F; }
  [[nodiscard]] Vector3 min() const { return center_ - extents_; }
  [[nodiscard]] Vector3 max() const { return center_ + extents_; }
  void set_center(const Vector3& value) { center_ = value; }
  void set_extents(const Vector3& value) { extents_ = value; }
  void set_size(const Vector3& value) { extents_ = value * 0.5F; }
  void set_min(const Vector3& value) { SetMinMax(value, max()); }
  void set_max(const Vector3& value) { SetMinMax(min(), value); }
  void SetMinMax(const Vector3& min, const Vector3& max);

  // Grows the box to include point or bounds.
  void Encapsulate(const Vector3& point);
  void Encapsulate(const Bounds& bounds);
  // Grows the size by amount on every axis (the extents by half of it).
  void Expand(float amount);
  void Expand(const Vector3& amount);

  // Inclusive on every face.
  [[nodiscard]] bool Contains(const Vector3& point) const;
  // True when the boxes touch or overlap.
  [[nodiscard]] bool Intersects(const Bounds& bounds) const;
  // Squared distance from point to the box; 0 inside.
  [[nodiscard]] float SqrDistance(const Vector3& point) const;
  // The nearest point of the box; the point itself when inside.
  [[nodiscard]] Vector3 ClosestPoint(const Vector3& point) const;

  [[nodiscard]] std::string ToString() const;  // "Center: (…), Extents: (…)"

  // Approximate, as Vector3's ==.
  friend bool operator==(const Bounds& a, const Bounds& b) {
    return a.center_ == b.center_ && a.extents_ == b.extents_;
  }
  friend bool operator!=(const Bounds& a, const Bounds& b) { return !(a == b); }

 private:
  Vector3 center_;
  Vector3 extents_;
};

std::ostream& operator<<(std::ostream& out, const Bounds& b);

}  // namespace oxu::engine
