#pragma once
// Half-line from origin along a unit direction; the direction is normalised when set.
#include <iosfwd>
#include <string>

#include "platform/engine/math/vector3.h"

namespace oxu::engine {

class Ray {
 public:
  constexpr Ray() = default;
  // A (nearly) zero direction normalises to zero, as Vector3::normalized does.
  Ray(const Vector3& origin, const Vector3& direction) : origin_(origin), direction_(direction.normalized()) {}

  [[nodiscard]] Vector3 origin() const { return origin_; }
  [[nodiscard]] Vector3 direction() const { return direction_; }
  void set_origin(const Vector3& value) { origin_ = value; }
  void set_direction(const Vector3& value) { direction_ = value.normalized(); }

  [[nodiscard]] Vector3 GetPoint(float distance) const { return origin_ + direction_ * distance; }

  [[nodiscard]] std::string ToString() const;  // "Origin: (…), Dir: (…)"

 private:
  Vector3 origin_;
  Vector3 direction_;
};

std::ostream& operator<<(std::ostream& out, const Ray& ray);

}  // namespace oxu::engine
