#pragma once
// Plane as unit normal and distance: points p on it satisfy Dot(normal, p) + distance = 0, and the
// normal points to the positive side.
#include <iosfwd>
#include <string>

#include "platform/engine/math/ray.h"
#include "platform/engine/math/vector3.h"

namespace oxu::engine {

class Plane {
 public:
  constexpr Plane() = default;
  // The normal is normalised (a (nearly) zero normal becomes zero).
  Plane(const Vector3& inNormal, float d) : normal_(inNormal.normalized()), distance_(d) {}
  Plane(const Vector3& inNormal, const Vector3& inPoint)
      : normal_(inNormal.normalized()), distance_(-Vector3::Dot(normal_, inPoint)) {}
  // Through three points; the normal follows the left-hand rule on a→b→c.
  Plane(const Vector3& a, const Vector3& b, const Vector3& c)
      : normal_(Vector3::Cross(b - a, c - a).normalized()), distance_(-Vector3::Dot(normal_, a)) {}

  [[nodiscard]] Vector3 normal() const { return normal_; }
  [[nodiscard]] float distance() const { return distance_; }
  void set_normal(const Vector3& value) { normal_ = value; }
  void set_distance(float value) { distance_ = value; }
  [[nodiscard]] Plane flipped() const { return Plane(-normal_, -distance_, Unnormalized{}); }

  void SetNormalAndPosition(const Vector3& inNormal, const Vector3& inPoint) { *this = Plane(inNormal, inPoint); }
  void Set3Points(const Vector3& a, const Vector3& b, const Vector3& c) { *this = Plane(a, b, c); }
  void Flip() { *this = flipped(); }
  void Translate(const Vector3& translation) { distance_ += Vector3::Dot(normal_, translation); }
  [[nodiscard]] static Plane Translate(const Plane& plane, const Vector3& translation) {
    Plane moved = plane;
    moved.Translate(translation);
    return moved;
  }

  // Signed: positive on the side the normal points to.
  [[nodiscard]] float GetDistanceToPoint(const Vector3& point) const { return Vector3::Dot(normal_, point) + distance_; }
  [[nodiscard]] bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.0F; }
  [[nodiscard]] bool SameSide(const Vector3& a, const Vector3& b) const;
  [[nodiscard]] Vector3 ClosestPointOnPlane(const Vector3& point) const {
    return point - normal_ * GetDistanceToPoint(point);
  }

  // Distance along the ray to the plane in enter. Returns true only for a hit ahead of the origin;
  // a ray parallel to the plane gives false with enter 0, one pointing away false with a
  // negative enter.
  bool Raycast(const Ray& ray, float& enter) const;

  [[nodiscard]] std::string ToString() const;  // "(normal:(…), distance:1.00)"

 private:
  struct Unnormalized {};
  constexpr Plane(const Vector3& normal, float d, Unnormalized) : normal_(normal), distance_(d) {}

  Vector3 normal_;
  float distance_ = 0.0F;
};

std::ostream& operator<<(std::ostream& out, const Plane& plane);

}  // namespace oxu::engine
