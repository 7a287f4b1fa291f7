#pragma once
// Rasterised glyphs by face, glyph and pixel size, with where the bitmap sits relative to the
// glyph's ink box, so a glyph quad from the text layout can be filled with its real coverage.
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

#include "platform/engine/math/rect.h"
#include "platform/engine/text/font.h"
#include "platform/engine/text/glyph_bitmap.h"

namespace oxu::engine {

struct CachedGlyph {
  GlyphBitmap bitmap;
  // The bitmap's rectangle in layout units relative to the layout's ink box minimum corner, at the
  // text size the glyph was asked for.
  Rect bitmapRect;
};

class GlyphCache {
 public:
  // The glyph at `pixelSize` pixels per em, placed for a text of `fontSize` units.
  const CachedGlyph& Get(const std::shared_ptr<Font>& font, std::uint32_t glyphId, float fontSize, int pixelSize);
  [[nodiscard]] std::size_t size() const noexcept { return glyphs_.size(); }

 private:
  using Key = std::tuple<const Font*, std::uint32_t, int, float>;
  std::map<Key, CachedGlyph> glyphs_;
  // Faces stay alive while their glyphs are cached.
  std::map<const Font*, std::shared_ptr<Font>> faces_;
};

}  // namespace oxu::engine
