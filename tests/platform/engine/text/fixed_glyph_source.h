#pragma once
// A face with round metrics so that layout expectations can be worked out by hand. At size 10:
// Latin characters and spaces advance 5, CJK characters and "…" advance 10, the line height is 12
// and the ascent 8. Every non-blank glyph's ink fills its whole cell (descent to ascent).
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/text/glyph_source.h"
#include "platform/engine/text/line_break_rules.h"
#include "platform/engine/text/text_layout.h"
#include "platform/engine/text/utf8.h"

namespace oxu::engine::testing {

class FixedGlyphSource : public GlyphSource {
 public:
  struct Options {
    bool hasEllipsis = true;
    // "ff" shapes as one ligature glyph (one cluster, 1 em) as real faces do.
    bool ligatureFf = false;
  };

  FixedGlyphSource() : FixedGlyphSource(Options{}) {}
  explicit FixedGlyphSource(Options options) : options_(options) {}

  [[nodiscard]] std::string familyName() const override { return "Fixed Test"; }
  [[nodiscard]] const FaceMetrics& metrics() const override { return metrics_; }
  [[nodiscard]] bool HasCharacter(char32_t c) const override { return c != U'\u2026' || options_.hasEllipsis; }

  void Shape(std::u32string_view text, float size, ShapingBuffer& /*buffer*/,
             std::vector<ShapedGlyph>& glyphs) const override {
    const float em = size;
    glyphs.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char32_t c = text[i];
      const bool ligature = options_.ligatureFf && c == U'f' && i + 1 < text.size() && text[i + 1] == U'f';
      ShapedGlyph glyph;
      glyph.glyphId = ligature ? 0xFB00U : static_cast<std::uint32_t>(c);
      glyph.cluster = static_cast<std::uint32_t>(i);
      glyph.advance = c == U'\u200B'                                                   ? 0.0F
                      : ligature || LineBreakRules::IsCjk(c) || c == U'\u2026' ? em
                                                                                       : em / 2.0F;
      const bool blank = c == U' ' || c == U'\u3000' || c == U'\u200B';
      if (!blank) glyph.bounds = Rect(0.0F, -0.2F * em, glyph.advance, em);
      glyphs.push_back(glyph);
      if (ligature) ++i;
    }
  }
  using GlyphSource::Shape;

 private:
  Options options_;
  FaceMetrics metrics_{1000, 800, -200, 200};
};

// Settings over the fixed face at size 10 in a rect of the given size, pivot at the lower left so
// that coordinates read from (0, 0).
inline TextSettings FixedSettings(float width, float height, FixedGlyphSource::Options options = {}) {
  TextSettings settings;
  settings.font = std::make_shared<FixedGlyphSource>(options);
  settings.fontSize = 10.0F;
  settings.generationExtents = {width, height};
  settings.pivot = {0.0F, 0.0F};
  return settings;
}

// The shown text of each line.
inline std::vector<std::string> LineTexts(const TextLayout& layout, std::string_view text) {
  const std::u32string code = DecodeUtf8(text);
  std::vector<std::string> out;
  for (const LineInfo& line : layout.lines()) {
    out.push_back(EncodeUtf8(std::u32string_view(code).substr(
        static_cast<std::size_t>(line.startCharIdx), static_cast<std::size_t>(line.endCharIdx - line.startCharIdx))));
  }
  return out;
}

}  // namespace oxu::engine::testing
