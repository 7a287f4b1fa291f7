#pragma once
// A position and a rotation, as tracked devices and anchors report them.
#include <iosfwd>
#include <string>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"

namespace oxu::engine {

struct Pose {
  Vector3 position;
  Quaternion rotation = Quaternion::identity;

  constexpr Pose() = default;
  constexpr Pose(const Vector3& positionValue, const Quaternion& rotationValue)
      : position(positionValue), rotation(rotationValue) {}

  static const Pose identity;

  [[nodiscard]] Vector3 forward() const { return rotation * Vector3::forward; }
  [[nodiscard]] Vector3 right() const { return rotation * Vector3::right; }
  [[nodiscard]] Vector3 up() const { return rotation * Vector3::up; }

  // This pose, taken as local to lhs, expressed in lhs's parent space.
  [[nodiscard]] Pose GetTransformedBy(const Pose& lhs) const {
    return {lhs.position + lhs.rotation * position, lhs.rotation * rotation};
  }

  [[nodiscard]] std::string ToString() const;  // "((x, y, z), (x, y, z, w))"

  // Approximate, as Vector3's and Quaternion's ==.
  friend bool operator==(const Pose& a, const Pose& b) { return a.position == b.position && a.rotation == b.rotation; }
  friend bool operator!=(const Pose& a, const Pose& b) { return !(a == b); }
};

inline constexpr Pose Pose::identity{Vector3{0.0F, 0.0F, 0.0F}, Quaternion{0.0F, 0.0F, 0.0F, 1.0F}};

std::ostream& operator<<(std::ostream& out, const Pose& pose);

}  // namespace oxu::engine
