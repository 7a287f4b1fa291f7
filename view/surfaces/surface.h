#pragma once
// One built panel or button of the view. Held by reference: the registries, the layout poses and
// the colour feedback all point at the same record.
#include <memory>
#include <string>

#include "platform/engine/core/ref.h"
#include "platform/engine/math/color.h"
#include "view/view_engine_types.h"

namespace oxu {

class Surface {
 public:
  std::string key;  // interaction key; empty for panels that only show
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::RectTransform> viewport;  // the clipped text area of a page panel
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> detail;
  engine::Ref<engine::Text> footer;
  engine::Color baseColor;
  std::shared_ptr<Surface> safariTag;  // the Safari tab button of a page panel
  // Cached measurement of the detail text.
  float measuredWidth = -1.0F;
  float measuredFontSize = -1.0F;
  float measuredContentHeight = 0.0F;
  std::string measuredText;
};

using SurfacePtr = std::shared_ptr<Surface>;

}  // namespace oxu
