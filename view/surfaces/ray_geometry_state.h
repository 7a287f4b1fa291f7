/*
 * Holds what a ray surface's compared fields and local matrix were when the revision last moved,
 * so that a later refresh can tell whether any of them has changed.
 */
#pragma once
// Change-detection memo of one ray surface.
#include <cstdint>
#include <string>

#include "platform/engine/core/ref.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/rect.h"
#include "view/view_engine_types.h"

namespace oxu {

struct RayGeometryState {
  std::string key;
  std::string identity;
  engine::Ref<engine::RectTransform> surface;
  engine::Rect region;
  engine::Matrix4x4 localMatrix;
  bool active = false;
  bool grabbable = false;
  bool clickable = false;
  bool slider = false;
  std::int32_t layer = 0;
  std::int32_t priority = 0;
};

}  // namespace oxu
