// A layout, paragraph or shaping buffer used again keeps its storage: whatever an earlier, longer
// or differently shaped text left behind must never reach the next result.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/text/font.h"
#include "platform/engine/text/line_wrapper.h"
#include "platform/engine/text/shaped_paragraph.h"
#include "platform/engine/text/text_layout.h"
#include "platform/engine/text/utf8.h"
#include "tests/platform/engine/text/fixed_glyph_source.h"

namespace oxu::engine {
namespace {

const std::filesystem::path kCollection = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kFamily = "Noto Sans CJK SC";

// Every field of a result as bits, so that equal means bit-identical (signed zeros included).
class Bits {
 public:
  Bits& operator<<(float v) {
    bits_.push_back(std::bit_cast<std::uint32_t>(v));
    return *this;
  }
  Bits& operator<<(std::uint64_t v) {
    bits_.push_back(static_cast<std::uint32_t>(v));
    bits_.push_back(static_cast<std::uint32_t>(v >> 32U));
    return *this;
  }
  Bits& operator<<(const Rect& r) { return *this << r.x() << r.y() << r.width() << r.height(); }
  [[nodiscard]] const std::vector<std::uint32_t>& bits() const { return bits_; }

 private:
  std::vector<std::uint32_t> bits_;
};

std::vector<std::uint32_t> Flatten(const TextLayout& layout) {
  Bits out;
  const auto n = [](auto v) { return static_cast<std::uint64_t>(v); };
  out << n(layout.lineCount()) << n(layout.characterCount()) << n(layout.characterCountVisible())
      << n(layout.truncated()) << layout.rectExtents();
  for (const LineInfo& l : layout.lines()) {
    out << n(l.startCharIdx) << n(l.endCharIdx) << l.height << l.topY << l.baselineY << l.x << l.width
        << n(l.ellipsis);
  }
  for (const CharacterInfo& c : layout.characters()) {
    out << n(c.codePoint) << n(c.line) << c.cursorPos.x << c.cursorPos.y << c.charWidth << n(c.glyphId) << c.quad
        << n(c.visible);
  }
  for (const GlyphQuad& g : layout.glyphs()) out << n(g.glyphId) << n(g.characterIndex) << n(g.line) << g.rect;
  return out.bits();
}

std::vector<std::uint32_t> Flatten(const std::vector<ShapedGlyph>& glyphs) {
  Bits out;
  for (const ShapedGlyph& g : glyphs) {
    out << static_cast<std::uint64_t>(g.glyphId) << static_cast<std::uint64_t>(g.cluster) << g.advance << g.offsetX
        << g.offsetY << g.bounds;
  }
  return out.bits();
}

struct ReuseCase {
  const char* name;
  std::string text;
  float width;
  bool ellipsis = false;
  HorizontalWrapMode mode = HorizontalWrapMode::Wrap;
};

// Short after long after short, more paragraphs then fewer, scripts and controls that change the
// shaping runs, an ellipsis and none, and an empty text.
const std::vector<ReuseCase>& Sequence() {
  static const std::vector<ReuseCase> cases = {
      {"short", "本地", 200},
      {"long, several paragraphs and scripts",
       "双手校准后开始 Mock 内容 · 本地\n第二段 with Latin words and 标点。\n\n第四段：Ĳsselmeer ffi → 结束", 120},
      {"short again", "本地", 200},
      {"fewer paragraphs than before", "一二\n三", 30},
      {"tabs and hidden controls", "a\tb\u0007c\u0085d", 40},
      {"cut with an ellipsis", "欧旭空间工作台欧旭空间工作台", 70, true, HorizontalWrapMode::Overflow},
      {"empty", "", 50},
      {"one line without wrapping", "Mock 内容 · 本地 Mock 内容", 10, false, HorizontalWrapMode::Overflow},
      {"short once more", "本", 200},
  };
  return cases;
}

TextSettings SettingsFor(const std::shared_ptr<const GlyphSource>& font, const ReuseCase& c) {
  TextSettings settings;
  settings.font = font;
  settings.fontSize = 17;
  settings.horizontalOverflow = c.mode;
  settings.verticalOverflow = VerticalWrapMode::Truncate;
  settings.ellipsis = c.ellipsis;
  settings.generationExtents = {c.width, c.ellipsis ? 25.0F : 1000.0F};
  return settings;
}

class TextReuseTest : public ::testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() { noto_ = Font::LoadFromCollection(kCollection, kFamily); }
  static void TearDownTestSuite() { noto_.reset(); }
  // The real face (its shaper's buffer is what a holder keeps) or the fixed one (ligatures).
  static std::shared_ptr<const GlyphSource> Face() {
    if (GetParam()) return noto_;
    return std::make_shared<testing::FixedGlyphSource>(testing::FixedGlyphSource::Options{true, true});
  }
  static std::shared_ptr<Font> noto_;
};

std::shared_ptr<Font> TextReuseTest::noto_;

TEST_P(TextReuseTest, ALayoutUsedAgainGivesTheFreshLayoutOfEachText) {
  const auto font = Face();
  TextLayout reused;
  for (int pass = 0; pass < 2; ++pass) {
    for (const ReuseCase& c : Sequence()) {
      SCOPED_TRACE(c.name);
      const TextSettings settings = SettingsFor(font, c);
      TextLayout fresh;
      fresh.Populate(c.text, settings);
      reused.Populate(c.text, settings);
      ASSERT_EQ(Flatten(reused), Flatten(fresh));
      EXPECT_EQ(reused.MeasureWidth(c.text, settings), TextLayout::GetPreferredWidth(c.text, settings));
      EXPECT_EQ(reused.MeasureHeight(c.text, settings, c.width),
                TextLayout::GetPreferredHeight(c.text, settings, c.width));
      // Measuring works in the same storage but leaves the shown result alone.
      ASSERT_EQ(Flatten(reused), Flatten(fresh));
    }
  }
}

TEST_P(TextReuseTest, AParagraphAndABufferUsedAgainShapeAsFreshOnes) {
  const auto font = Face();
  ShapingBuffer buffer;
  ShapedParagraph paragraph;
  std::vector<ShapedGlyph> glyphs{ShapedGlyph{7, 3, 1.0F, 0.0F, 0.0F, {}}};  // stale contents are replaced
  std::vector<LineSpan> spans{{5, 9}};
  for (const ReuseCase& c : Sequence()) {
    SCOPED_TRACE(c.name);
    const std::u32string text = DecodeUtf8(c.text);
    const std::u32string line = text.substr(0, text.find(U'\n'));
    font->Shape(line, 17, buffer, glyphs);
    ASSERT_EQ(Flatten(glyphs), Flatten(font->Shape(line, 17)));

    paragraph.Shape(*font, line, 17, buffer);
    const ShapedParagraph fresh(*font, line, 17);
    ASSERT_EQ(paragraph.size(), fresh.size());
    ASSERT_EQ(Flatten(paragraph.glyphs()), Flatten(fresh.glyphs()));
    for (std::size_t i = 0; i <= fresh.size(); ++i) ASSERT_EQ(paragraph.Pen(i), fresh.Pen(i)) << i;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
      ASSERT_EQ(paragraph.At(i), fresh.At(i)) << i;
      ASSERT_EQ(paragraph.StartsCluster(i), fresh.StartsCluster(i)) << i;
    }
    for (std::size_t g = 0; g < fresh.glyphs().size(); ++g) ASSERT_EQ(paragraph.GlyphPen(g), fresh.GlyphPen(g));

    LineWrapper::Wrap(paragraph, c.width, spans);
    const std::vector<LineSpan> freshSpans = LineWrapper::Wrap(fresh, c.width);
    ASSERT_EQ(spans.size(), freshSpans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
      EXPECT_EQ(spans[i].begin, freshSpans[i].begin);
      EXPECT_EQ(spans[i].end, freshSpans[i].end);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Faces, TextReuseTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& face) { return face.param ? "Noto" : "Fixed"; });

}  // namespace
}  // namespace oxu::engine
