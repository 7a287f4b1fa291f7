#pragma once
// A glyph's outline as drawing commands in font units (y up), for renderers that tessellate or
// build distance fields themselves.
#include <cstdint>
#include <vector>

#include "platform/engine/math/vector2.h"

namespace oxu::engine {

enum class OutlineVerb { MoveTo = 0, LineTo = 1, QuadTo = 2, CubicTo = 3, Close = 4 };

struct OutlineCommand {
  OutlineVerb verb = OutlineVerb::MoveTo;
  // Control points first, the end point last: MoveTo and LineTo use p0, QuadTo p0..p1,
  // CubicTo p0..p2; Close uses none.
  Vector2 p0;
  Vector2 p1;
  Vector2 p2;
};

struct GlyphOutline {
  std::uint32_t glyphId = 0;
  std::vector<OutlineCommand> commands;

  [[nodiscard]] int ContourCount() const {
    int count = 0;
    for (const OutlineCommand& c : commands) count += c.verb == OutlineVerb::MoveTo ? 1 : 0;
    return count;
  }
};

}  // namespace oxu::engine
