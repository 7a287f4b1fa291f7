#pragma once
// One animated element of a layout: where it starts, where it ends, and whether it really moves.
#include "platform/engine/core/ref.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "view/view_engine_types.h"

namespace oxu {

class LayoutPose {
 public:
  engine::Ref<engine::RectTransform> rect;
  engine::Vector3 startPosition;
  engine::Vector3 endPosition;  // local metres
  engine::Vector3 startScale;
  engine::Vector3 endScale{0.001F, 0.001F, 0.001F};
  engine::Quaternion startRotation;
  engine::Quaternion endRotation;
  engine::Vector2 startSize;
  engine::Vector2 endSize;  // canvas units
  bool changed = false;
  bool pulse = true;
};

}  // namespace oxu
