#pragma once
// One touch surface of the view's touch registry. The view refreshes its list in place, so
// holders read it and do not keep it.
#include <string>

#include "platform/engine/core/ref.h"
#include "platform/engine/math/rect.h"
#include "view/view_engine_types.h"

namespace oxu {

class InteractionSurfaceInfo {
 public:
  std::string key;
  engine::Ref<engine::RectTransform> surface;
  engine::Rect region;  // visible region in the surface's local units
  bool grabbable = false;
  bool active = false;
};

}  // namespace oxu
