#pragma once
// One glyph to draw: which glyph of the face and where its ink box lands in the layout's
// coordinates. The renderer maps glyph ids to its atlas.
#include <cstdint>

#include "platform/engine/math/rect.h"

namespace oxu::engine {

struct GlyphQuad {
  std::uint32_t glyphId = 0;
  // Character whose cluster the glyph belongs to; -1 for the glyphs of an ellipsis.
  int characterIndex = -1;
  int line = 0;
  Rect rect;
};

}  // namespace oxu::engine
