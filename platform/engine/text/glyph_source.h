#pragma once
// What text layout needs from a face: vertical metrics and shaping of one run of text into positioned
// glyphs. `Font` implements it over FreeType and HarfBuzz; tests can supply fixed metrics instead.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/rect.h"
#include "platform/engine/text/shaping_buffer.h"

namespace oxu::engine {

// A face's vertical metrics in font units (y up; `descender` is at or below 0).
struct FaceMetrics {
  int unitsPerEm = 1000;
  int ascender = 0;
  int descender = 0;
  int lineGap = 0;

  // Canvas units per font unit at a text size.
  [[nodiscard]] float Scale(float size) const { return size / static_cast<float>(unitsPerEm); }
  [[nodiscard]] float Ascent(float size) const { return static_cast<float>(ascender) * Scale(size); }
  // Negative below the baseline, as the face stores it.
  [[nodiscard]] float Descent(float size) const { return static_cast<float>(descender) * Scale(size); }
  // Baseline-to-baseline distance at line spacing 1: ascent - descent + gap, never less than
  // ascent - descent (some faces carry a negative gap).
  [[nodiscard]] float LineHeight(float size) const;
};

// One glyph of a shaped run, in canvas units at the requested size.
struct ShapedGlyph {
  std::uint32_t glyphId = 0;
  // Index of the first code point of the glyph's cluster within the shaped run.
  std::uint32_t cluster = 0;
  float advance = 0.0F;
  float offsetX = 0.0F;
  float offsetY = 0.0F;
  // Ink box relative to the glyph's origin on the baseline (y up); zero size for blank glyphs.
  Rect bounds;
};

class GlyphSource {
 public:
  virtual ~GlyphSource() = default;

  [[nodiscard]] virtual std::string familyName() const = 0;
  [[nodiscard]] virtual const FaceMetrics& metrics() const = 0;
  // Whether the face maps the code point to a glyph of its own (not the missing-glyph box).
  [[nodiscard]] virtual bool HasCharacter(char32_t codePoint) const = 0;
  // Shapes a run without line breaks, left to right, in logical order, into `out` (its contents
  // replaced, its capacity kept), working in the caller's `buffer`. Clusters never decrease and
  // every code point belongs to the cluster of the glyph at or before it.
  virtual void Shape(std::u32string_view text, float size, ShapingBuffer& buffer,
                     std::vector<ShapedGlyph>& out) const = 0;
  // The same with storage of its own.
  [[nodiscard]] std::vector<ShapedGlyph> Shape(std::u32string_view text, float size) const {
    ShapingBuffer buffer;
    std::vector<ShapedGlyph> out;
    Shape(text, size, buffer, out);
    return out;
  }

  // Largest text size any source accepts.
  static constexpr float kMaxSize = 16384.0F;
};

}  // namespace oxu::engine
