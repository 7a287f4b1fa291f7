#include "platform/engine/text/shaped_paragraph.h"

#include "platform/engine/base/errors.h"
#include "platform/engine/text/line_break_rules.h"

namespace oxu::engine {

namespace {

constexpr char32_t kZeroWidthSpace = U'\u200B';

bool IsHiddenControl(char32_t c) { return (c < 0x20 && c != U'\t') || (c >= 0x7F && c < 0xA0); }

}  // namespace

ShapedParagraph::ShapedParagraph(const GlyphSource& source, std::u32string_view text, float size)
    : text_(text), pen_(text.size() + 1, 0.0F), clusterStart_(text.size(), true) {
  // Hidden controls shape as zero-width spaces so that the face never draws its missing-glyph box.
  std::u32string shaped(text);
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == U'\t') text_[i] = U' ';
    shaped[i] = IsHiddenControl(text_[i]) ? kZeroWidthSpace : text_[i];
  }

  std::vector<float> advance(text_.size(), 0.0F);
  std::vector<bool> covered(text_.size(), false);
  for (const ShapedGlyph& glyph : source.Shape(shaped, size)) {
    if (glyph.cluster >= text_.size()) throw InvalidOperationException("Shaped glyph cluster outside its run");
    if (IsHiddenControl(text_[glyph.cluster])) continue;
    if (!glyphs_.empty() && glyph.cluster < glyphs_.back().cluster) {
      throw InvalidOperationException("Shaped glyph clusters must not decrease");
    }
    advance[glyph.cluster] += glyph.advance;
    covered[glyph.cluster] = true;
    glyphs_.push_back(glyph);
  }
  // A code point that no glyph names as its cluster start belongs to the cluster before it.
  bool seenCluster = false;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (covered[i] || IsHiddenControl(text_[i])) {
      seenCluster = true;
    } else if (seenCluster) {
      clusterStart_[i] = false;
    }
    pen_[i + 1] = pen_[i] + advance[i];
  }
  glyphPen_.reserve(glyphs_.size());
  std::size_t cluster = 0;
  float pen = 0.0F;
  for (const ShapedGlyph& glyph : glyphs_) {
    if (glyphPen_.empty() || glyph.cluster != cluster) {
      cluster = glyph.cluster;
      pen = pen_[cluster];
    }
    glyphPen_.push_back(pen);
    pen += glyph.advance;
  }
}

std::size_t ShapedParagraph::TrimTrailingSpaces(std::size_t begin, std::size_t end) const {
  while (end > begin && LineBreakRules::IsBreakingSpace(text_[end - 1])) --end;
  return end;
}

float ShapedParagraph::ContentWidth(std::size_t begin, std::size_t end) const {
  return pen_[TrimTrailingSpaces(begin, end)] - pen_[begin];
}

}  // namespace oxu::engine
