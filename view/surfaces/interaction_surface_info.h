#pragma once
// One touch surface of the view's touch registry. The view refreshes its list in place, so
// holders read it and do not keep it.
#include <cstdint>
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

// What a touch surface's visible region was last found from, kept by the view beside its list:
// the region reads only the rectangle's transform chain (its pose, its rect, its parent's rect) and
// the list root it may be clipped to, so it is found again only when one of them changed.
struct InteractionRegionMemo {
  const engine::Transform* transform = nullptr;
  const engine::Transform* listRoot = nullptr;
  std::uint64_t chain = 0;
  bool known = false;
  engine::Rect region;
};

}  // namespace oxu
