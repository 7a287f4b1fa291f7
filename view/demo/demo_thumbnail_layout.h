#pragma once
// Where an application card shows its demo thumbnail: the title strip at the top, the picture
// area below it, and the picture inside the area — the top of the texture filling the area for the
// hovered Safari preview, else the whole texture fitted and centred. Rectangles are (left, bottom,
// width, height) from the card's centre, in canvas units.
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"

namespace oxu {

struct DemoThumbnailLayout {
  engine::Rect title;
  int titleFontSize = 14;
  engine::Rect area;
  engine::Rect image;  // the picture's rectangle
  engine::Rect uv{0.0F, 0.0F, 1.0F, 1.0F};  // the texture window the picture shows

  // A texture without pixels (a side of 0) fills the area with the full window.
  [[nodiscard]] static DemoThumbnailLayout For(const engine::Vector2& cardSize, bool hover, int textureWidth, int textureHeight);
};

}  // namespace oxu
