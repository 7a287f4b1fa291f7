#pragma once
// Everything a text layout depends on besides the string itself. Sizes are canvas units: the
// engine's text size in points maps 1:1 to units.
#include <memory>

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/text/glyph_source.h"

namespace oxu::engine {

enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

// Wrap: lines break to fit the rect's width. Overflow: lines end only at "\n".
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
// Truncate: only lines that fit the rect's height in full are kept. Overflow: every line is kept.
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

struct TextSettings {
  std::shared_ptr<const GlyphSource> font;
  float fontSize = 14.0F;
  Color color = Color::white;
  TextAnchor textAnchor = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Overflow;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  // Text cut off by the rect ends in "…": a line too wide without wrapping, or the last line kept
  // when truncating.
  bool ellipsis = false;
  // Markup is never interpreted; only false is accepted so that tags show literally.
  bool richText = false;
  // Multiplies the distance between baselines.
  float lineSpacing = 1.0F;
  // Size of the rect the text is laid out in.
  Vector2 generationExtents;
  // Point of the rect that is the origin of the layout's coordinates, (0, 0) lower left to (1, 1)
  // upper right.
  Vector2 pivot{0.5F, 0.5F};

  // Throws ArgumentNullException("font") without a font, NotSupportedException for rich text and
  // ArgumentOutOfRangeException naming the field for a size that is not finite and above 0 (at most
  // GlyphSource::kMaxSize), negative or non-finite extents, a line spacing that is negative or not finite, or
  // a non-finite pivot.
  void Validate() const;
};

[[nodiscard]] bool IsUpper(TextAnchor anchor);
[[nodiscard]] bool IsLower(TextAnchor anchor);
[[nodiscard]] bool IsLeft(TextAnchor anchor);
[[nodiscard]] bool IsRight(TextAnchor anchor);

}  // namespace oxu::engine
