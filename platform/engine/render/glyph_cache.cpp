#include "platform/engine/render/glyph_cache.h"

namespace oxu::engine {

const CachedGlyph& GlyphCache::Get(const std::shared_ptr<Font>& font, std::uint32_t glyphId, float fontSize,
                                   int pixelSize) {
  const Key key{font.get(), glyphId, pixelSize, fontSize};
  if (const auto found = glyphs_.find(key); found != glyphs_.end()) return found->second;
  faces_.emplace(font.get(), font);
  CachedGlyph glyph;
  glyph.bitmap = font->RasterizeGlyph(glyphId, static_cast<float>(pixelSize));
  // The layout's quad is the ink box at the text size; the bitmap is placed from the pen position,
  // which is the ink box's corner minus the box's offset from the pen.
  const GlyphMetrics metrics = font->GetGlyphMetrics(glyphId, fontSize);
  const float unitsPerPixel = fontSize / static_cast<float>(pixelSize);
  const float left = static_cast<float>(glyph.bitmap.bearingX) * unitsPerPixel - metrics.bounds.xMin();
  const float top = static_cast<float>(glyph.bitmap.bearingY) * unitsPerPixel - metrics.bounds.yMin();
  const float width = static_cast<float>(glyph.bitmap.width) * unitsPerPixel;
  const float height = static_cast<float>(glyph.bitmap.height) * unitsPerPixel;
  glyph.bitmapRect = Rect(left, top - height, width, height);
  return glyphs_.emplace(key, std::move(glyph)).first->second;
}

}  // namespace oxu::engine
