#pragma once
// An orthonormal frame of three unit directions (the head's, a wrist's or a viewport's), for moving
// vectors between world space and that frame. Not present means no orientation was observed.
#include "gestures/common/gesture_point.h"

namespace oxu {

struct HeadBasis {
  bool Present = false;
  GesturePoint Right;
  GesturePoint Up;
  GesturePoint Forward;

  // (p·Right, p·Up, p·Forward).
  [[nodiscard]] GesturePoint Local(const GesturePoint& p) const noexcept {
    return {p.X * Right.X + p.Y * Right.Y + p.Z * Right.Z, p.X * Up.X + p.Y * Up.Y + p.Z * Up.Z,
            p.X * Forward.X + p.Y * Forward.Y + p.Z * Forward.Z};
  }
  // p.X·Right + p.Y·Up + p.Z·Forward.
  [[nodiscard]] GesturePoint World(const GesturePoint& p) const noexcept {
    return {p.X * Right.X + p.Y * Up.X + p.Z * Forward.X, p.X * Right.Y + p.Y * Up.Y + p.Z * Forward.Y,
            p.X * Right.Z + p.Y * Up.Z + p.Z * Forward.Z};
  }
};

}  // namespace oxu
