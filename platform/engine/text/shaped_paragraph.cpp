#include "platform/engine/text/shaped_paragraph.h"

#include "platform/engine/base/errors.h"
#include "platform/engine/text/line_break_rules.h"

namespace oxu::engine {

namespace {

constexpr char32_t kZeroWidthSpace = U'\u200B';

bool IsHiddenControl(char32_t c) { return (c < 0x20 && c != U'\t') || (c >= 0x7F && c < 0xA0); }

}  // namespace

ShapedParagraph::ShapedParagraph(const GlyphSource& source, std::u32string_view text, float size) {
  ShapingBuffer buffer;
  Shape(source, text, size, buffer);
}

void ShapedParagraph::Shape(const GlyphSource& source, std::u32string_view text, float size, ShapingBuffer& buffer) {
  text_.assign(text);
  pen_.assign(text.size() + 1, 0.0F);
  clusterStart_.assign(text.size(), true);
  glyphs_.clear();
  glyphPen_.clear();
  // Hidden controls shape as zero-width spaces so that the face never draws its missing-glyph box.
  shapedText_.assign(text);
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (text_[i] == U'\t') text_[i] = U' ';
    shapedText_[i] = IsHiddenControl(text_[i]) ? kZeroWidthSpace : text_[i];
  }

  advance_.assign(text_.size(), 0.0F);
  covered_.assign(text_.size(), false);
  source.Shape(shapedText_, size, buffer, shapedGlyphs_);
  for (const ShapedGlyph& glyph : shapedGlyphs_) {
    if (glyph.cluster >= text_.size()) throw InvalidOperationException("Shaped glyph cluster outside its run");
    if (IsHiddenControl(text_[glyph.cluster])) continue;
    if (!glyphs_.empty() && glyph.cluster < glyphs_.back().cluster) {
      throw InvalidOperationException("Shaped glyph clusters must not decrease");
    }
    advance_[glyph.cluster] += glyph.advance;
    covered_[glyph.cluster] = true;
    glyphs_.push_back(glyph);
  }
  // A code point that no glyph names as its cluster start belongs to the cluster before it.
  bool seenCluster = false;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (covered_[i] || IsHiddenControl(text_[i])) {
      seenCluster = true;
    } else if (seenCluster) {
      clusterStart_[i] = false;
    }
    pen_[i + 1] = pen_[i] + advance_[i];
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
