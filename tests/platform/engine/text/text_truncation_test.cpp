#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/text/text_layout.h"
#include "tests/platform/engine/text/fixed_glyph_source.h"

namespace oxu::engine {
namespace {

using ::testing::ElementsAreArray;
using testing::FixedGlyphSource;
using testing::FixedSettings;
using testing::LineTexts;

std::vector<int> EllipsisGlyphCount(const TextLayout& layout) {
  std::vector<int> perLine(layout.lines().size(), 0);
  for (const GlyphQuad& glyph : layout.glyphs()) {
    if (glyph.characterIndex < 0) ++perLine.at(static_cast<std::size_t>(glyph.line));
  }
  return perLine;
}

TEST(TextTruncation, KeepsOnlyLinesThatFitTheHeightInFull) {
  TextLayout layout;
  // Two lines of 12 fit in 30, the third does not.
  layout.Populate("a\nb\nc", FixedSettings(100, 30));
  EXPECT_THAT(LineTexts(layout, "a\nb\nc"), ElementsAreArray({"a", "b"}));
  EXPECT_TRUE(layout.truncated());
  EXPECT_FALSE(layout.characters()[4].visible);
  EXPECT_EQ(layout.characters()[4].line, -1);
  EXPECT_EQ(layout.characterCountVisible(), 4);  // "a", "\n", "b", "\n"
  EXPECT_EQ(layout.glyphs().size(), 2U);

  TextSettings overflow = FixedSettings(100, 30);
  overflow.verticalOverflow = VerticalWrapMode::Overflow;
  layout.Populate("a\nb\nc", overflow);
  EXPECT_EQ(layout.lineCount(), 3);
  EXPECT_FALSE(layout.truncated());
  EXPECT_FLOAT_EQ(layout.lines()[2].topY, 6);  // hangs below the rect's bottom

  // A rect lower than one line shows nothing at all.
  layout.Populate("abc", FixedSettings(100, 11.9F));
  EXPECT_EQ(layout.lineCount(), 0);
  EXPECT_TRUE(layout.glyphs().empty());
  EXPECT_EQ(layout.characterCountVisible(), 0);
  EXPECT_TRUE(layout.truncated());
}

struct EllipsisCase {
  const char* name;
  std::string text;
  float width;
  float height;
  HorizontalWrapMode mode;
  std::vector<std::string> lines;
  std::vector<int> ellipsisGlyphs;  // per line
  std::vector<float> lineWidths;
  FixedGlyphSource::Options face{};
};

TEST(TextTruncation, EndsCutTextInAnEllipsisThatFitsTheWidth) {
  constexpr auto kWrap = HorizontalWrapMode::Wrap;
  constexpr auto kNoWrap = HorizontalWrapMode::Overflow;
  const std::vector<EllipsisCase> cases = {
      {"dropped lines: the last kept line makes room", "一二三四五", 30, 12, kWrap, {"一二"}, {1}, {30}},
      {"dropped lines: a short last line keeps all", "ab\ncd\nef", 100, 24, kWrap, {"ab", "cd"}, {0, 1}, {10, 20}},
      {"too wide without wrapping", "abcdefgh", 20, 12, kNoWrap, {"ab"}, {1}, {20}},
      {"each too-wide line is cut on its own", "abcdefgh\nab", 20, 100, kNoWrap, {"ab", "ab"}, {1, 0}, {20, 10}},
      {"a space before the cut is dropped", "ab cdefg", 25, 12, kNoWrap, {"ab"}, {1}, {20}},
      {"a rect narrower than the ellipsis shows it alone", "abc", 5, 12, kNoWrap, {""}, {1}, {10}},
      {"a face without the ellipsis uses three dots", "abcdefgh", 20, 12, kNoWrap, {"a"}, {3}, {20},
       {.hasEllipsis = false}},
      {"text that fits is left alone", "abcd", 20, 12, kNoWrap, {"abcd"}, {0}, {20}},
  };
  for (const EllipsisCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextSettings settings = FixedSettings(c.width, c.height, c.face);
    settings.horizontalOverflow = c.mode;
    settings.ellipsis = true;
    TextLayout layout;
    layout.Populate(c.text, settings);
    EXPECT_THAT(LineTexts(layout, c.text), ElementsAreArray(c.lines));
    EXPECT_THAT(EllipsisGlyphCount(layout), ElementsAreArray(c.ellipsisGlyphs));
    std::vector<float> widths;
    for (const LineInfo& line : layout.lines()) widths.push_back(line.width);
    EXPECT_THAT(widths, ElementsAreArray(c.lineWidths));
    const bool anyEllipsis = std::any_of(layout.lines().begin(), layout.lines().end(),
                                         [](const LineInfo& line) { return line.ellipsis; });
    EXPECT_EQ(layout.truncated(), anyEllipsis);
  }
}

TEST(TextTruncation, PlacesTheEllipsisAfterTheKeptTextAndAlignsTheWholeLine) {
  TextSettings settings = FixedSettings(30, 12);
  settings.ellipsis = true;
  settings.textAnchor = TextAnchor::UpperRight;
  TextLayout layout;
  layout.Populate("abcdefgh", settings);  // "abcd" + "…" = 30
  ASSERT_EQ(layout.glyphs().size(), 5U);
  const GlyphQuad& ellipsis = layout.glyphs().back();
  EXPECT_EQ(ellipsis.glyphId, 0x2026U);
  EXPECT_FLOAT_EQ(ellipsis.rect.x(), 20);
  EXPECT_FLOAT_EQ(layout.lines()[0].x, 0);
  EXPECT_FALSE(layout.characters()[4].visible);
  EXPECT_EQ(layout.characterCountVisible(), 4);
}

TEST(TextTruncation, WithoutEllipsisTooWideLinesRunPastTheRect) {
  TextLayout layout;
  layout.Populate("abcdefgh", FixedSettings(20, 12));
  EXPECT_FLOAT_EQ(layout.lines()[0].width, 40);
  EXPECT_EQ(layout.glyphs().size(), 8U);
  EXPECT_FALSE(layout.truncated());
}

}  // namespace
}  // namespace oxu::engine
