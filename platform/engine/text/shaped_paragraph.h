#pragma once
// One paragraph (text between line breaks) shaped once at one size, with per-character pen
// positions so that lines can be cut anywhere without shaping again.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/text/glyph_source.h"

namespace oxu::engine {

class ShapedParagraph {
 public:
  // An empty paragraph, storage for Shape.
  ShapedParagraph() = default;
  // `text` must hold no "\n". Tabs lay out as spaces; other control characters take no room and
  // draw nothing.
  ShapedParagraph(const GlyphSource& source, std::u32string_view text, float size);

  // Shapes `text` in place of the previous paragraph, reusing this paragraph's storage and the
  // caller's shaping buffer; the result equals a freshly constructed paragraph's.
  void Shape(const GlyphSource& source, std::u32string_view text, float size, ShapingBuffer& buffer);

  [[nodiscard]] std::size_t size() const { return text_.size(); }
  // The code point as laid out (a tab reads as a space).
  [[nodiscard]] char32_t At(std::size_t i) const { return text_[i]; }
  // Pen position before character i, 0 <= i <= size().
  [[nodiscard]] float Pen(std::size_t i) const { return pen_[i]; }
  [[nodiscard]] float Advance(std::size_t i) const { return pen_[i + 1] - pen_[i]; }
  // False for the later code points of a multi-character cluster: a line must not end before them.
  [[nodiscard]] bool StartsCluster(std::size_t i) const { return clusterStart_[i]; }

  // End of [begin, end) once its trailing breaking spaces are left out.
  [[nodiscard]] std::size_t TrimTrailingSpaces(std::size_t begin, std::size_t end) const;
  // Advance width of [begin, end) without its trailing breaking spaces.
  [[nodiscard]] float ContentWidth(std::size_t begin, std::size_t end) const;
  // Advance width of the whole paragraph without trailing spaces.
  [[nodiscard]] float Width() const { return ContentWidth(0, size()); }

  [[nodiscard]] const std::vector<ShapedGlyph>& glyphs() const { return glyphs_; }
  // Pen position of glyph g's origin (before its own offset).
  [[nodiscard]] float GlyphPen(std::size_t g) const { return glyphPen_[g]; }

 private:
  std::u32string text_;
  std::vector<float> pen_;
  std::vector<bool> clusterStart_;
  std::vector<ShapedGlyph> glyphs_;
  std::vector<float> glyphPen_;
  // Scratch of Shape, kept for its capacity.
  std::u32string shapedText_;
  std::vector<ShapedGlyph> shapedGlyphs_;
  std::vector<float> advance_;
  std::vector<bool> covered_;
};

}  // namespace oxu::engine
