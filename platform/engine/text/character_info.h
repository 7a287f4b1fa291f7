#pragma once
// Placement of one character (code point) of the laid-out text, for carets, hit tests and
// per-character effects.
#include <cstdint>

#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"

namespace oxu::engine {

struct CharacterInfo {
  char32_t codePoint = 0;
  // Index into the layout's lines; -1 when the character was cut off.
  int line = -1;
  // Pen position on the baseline before the character.
  Vector2 cursorPos;
  // Advance; 0 for line breaks, control characters and the later code points of a cluster.
  float charWidth = 0.0F;
  // First glyph of the cluster this character starts, 0 when it starts none.
  std::uint32_t glyphId = 0;
  // Ink box of the glyphs of the cluster it starts; zero size at the cursor for blank characters.
  Rect quad;
  // Whether the character is part of the shown text.
  bool visible = false;
};

}  // namespace oxu::engine
