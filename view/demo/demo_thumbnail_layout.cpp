/*
 * Computes in one pass where a card's title, picture area and picture go and which part of the
 * texture is drawn, from the card size, hover state and texture size alone.
 */
#include "view/demo/demo_thumbnail_layout.h"

#include <algorithm>

namespace oxu {

DemoThumbnailLayout DemoThumbnailLayout::For(const engine::Vector2& cardSize, bool hover, int textureWidth, int textureHeight) {
  const float w = cardSize.x;
  const float h = cardSize.y;
  DemoThumbnailLayout layout;
  layout.title = engine::Rect(12.0F - w / 2.0F, h / 2.0F - 25.0F, w - 24.0F, 21.0F);
  layout.titleFontSize = hover ? 15 : 14;
  // With the card's top at h/2, the title spans h/2 - 25 to h/2 - 4 and the area ends at h/2 - 27,
  // so 2 units stay between them.
  layout.area = engine::Rect(8.0F - w / 2.0F, 8.0F - h / 2.0F, w - 16.0F, h - 35.0F);
  layout.image = layout.area;
  const float aw = layout.area.width();
  const float ah = layout.area.height();
  if (textureWidth <= 0 || textureHeight <= 0 || aw <= 0.0F || ah <= 0.0F) return layout;
  const float textureAspect = static_cast<float>(textureWidth) / static_cast<float>(textureHeight);
  if (hover) {
    // Window height with the area's proportions: a 200 x 100 area and a 400 x 800 texture give 0.5
    // * 0.5 = 0.25, so v runs from 0.75 to 1. The clamp keeps the window inside the texture.
    const float c = std::clamp((ah / aw) * textureAspect, 0.0F, 1.0F);
    layout.uv = engine::Rect(0.0F, 1.0F - c, 1.0F, c);
    return layout;
  }
  // Fitted: the whole texture at its aspect, centred in the area.
  const float fitWidth = std::min(aw, ah * textureAspect);
  // For the same sizes the width is min(200, 50) = 50 and the height 100, leaving 75 on each side.
  const float fitHeight = fitWidth / textureAspect;
  layout.image = engine::Rect(layout.area.x() + (aw - fitWidth) / 2.0F, layout.area.y() + (ah - fitHeight) / 2.0F, fitWidth, fitHeight);
  return layout;
}

}  // namespace oxu
