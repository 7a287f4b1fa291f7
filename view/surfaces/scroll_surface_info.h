#pragma once
#include <string>

#include "platform/engine/core/ref.h"
#include "platform/engine/math/vector3.h"
#include "view/view_engine_types.h"

namespace oxu {

// A scroll grab point on a touched surface.
struct ScrollSurfaceInfo {
  std::string key;        // the touched key
  std::string scrollKey;  // the logical key
  engine::Ref<engine::RectTransform> surface;
  engine::Ref<engine::RectTransform> coordinateSurface;  // the scroll frame
  engine::Vector3 localPositionMetres;
  engine::Vector3 axisWorld;
};

}  // namespace oxu
