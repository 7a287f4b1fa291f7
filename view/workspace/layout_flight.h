#pragma once
// One card flying in world space during a layout animation (a committed card into its slot, a
// displaced page back to the background list).
#include <memory>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "view/surfaces/surface.h"

namespace oxu {

class LayoutFlight {
 public:
  SurfacePtr surface;
  engine::Vector3 startPosition;
  engine::Vector3 endPosition;  // world
  engine::Vector3 startScale;
  engine::Vector3 endScale;  // local scale
  engine::Quaternion startRotation;
  engine::Quaternion endRotation;  // world
  engine::Vector2 startSize;
  engine::Vector2 endSize;
};

}  // namespace oxu
