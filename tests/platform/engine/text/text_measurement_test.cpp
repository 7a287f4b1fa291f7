#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/engine/text/text_layout.h"
#include "tests/platform/engine/text/fixed_glyph_source.h"

namespace oxu::engine {
namespace {

using testing::FixedSettings;

TEST(TextMeasurement, PreferredWidthIsTheLongestUnwrappedLine) {
  TextSettings settings = FixedSettings(10, 10);
  settings.horizontalOverflow = HorizontalWrapMode::Wrap;  // ignored: nothing wraps for the width
  EXPECT_FLOAT_EQ(TextLayout::GetPreferredWidth("ab\nabcd  ", settings), 20);
  EXPECT_FLOAT_EQ(TextLayout::GetPreferredWidth("  ab", settings), 20);  // leading spaces count
  EXPECT_FLOAT_EQ(TextLayout::GetPreferredWidth("一二三", settings), 30);
  EXPECT_FLOAT_EQ(TextLayout::GetPreferredWidth("", settings), 0);
}

struct HeightCase {
  const char* name;
  std::string text;
  float width;
  float lineSpacing;
  HorizontalWrapMode mode;
  float height;
};

TEST(TextMeasurement, PreferredHeightCountsTheWrappedLinesForTheWidth) {
  constexpr auto kWrap = HorizontalWrapMode::Wrap;
  const std::vector<HeightCase> cases = {
      {"one line", "一二三", 100, 1, kWrap, 12},
      {"wrapped into two", "一二三四五", 30, 1, kWrap, 24},
      {"line spacing moves later lines only", "一二三四五", 30, 1.5F, kWrap, 30},
      {"explicit breaks", "a\n\nb", 100, 1, kWrap, 36},
      {"empty text is one line", "", 100, 1, kWrap, 12},
      {"without wrapping the width does not matter", "一二三四五", 30, 1, HorizontalWrapMode::Overflow, 12},
  };
  for (const HeightCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextSettings settings = FixedSettings(0, 0);  // the rect's own height never limits it
    settings.horizontalOverflow = c.mode;
    settings.lineSpacing = c.lineSpacing;
    EXPECT_FLOAT_EQ(TextLayout::GetPreferredHeight(c.text, settings, c.width), c.height);
  }
  EXPECT_THROW((void)TextLayout::GetPreferredHeight("a", FixedSettings(0, 0), -1), ArgumentOutOfRangeException);
  EXPECT_THROW((void)TextLayout::GetPreferredHeight("a", FixedSettings(0, 0), std::numeric_limits<float>::infinity()),
               ArgumentOutOfRangeException);
}

TEST(TextMeasurement, LineHeightIsNeverBelowTheInkHeightOfTheFace) {
  EXPECT_FLOAT_EQ((FaceMetrics{1000, 800, -200, 200}).LineHeight(10), 12);
  EXPECT_FLOAT_EQ((FaceMetrics{1000, 800, -200, -300}).LineHeight(10), 10);  // a negative gap is ignored
  EXPECT_FLOAT_EQ((FaceMetrics{2048, 1536, -512, 0}).LineHeight(32), 32);
}

TEST(TextMeasurement, LineMetricsFollowTheFaceAndLineSpacing) {
  TextSettings settings = FixedSettings(100, 100);
  settings.lineSpacing = 2;
  TextLayout layout;
  layout.Populate("ab\n一二", settings);
  ASSERT_EQ(layout.lineCount(), 2);
  const LineInfo& first = layout.lines()[0];
  const LineInfo& second = layout.lines()[1];
  EXPECT_EQ(first.startCharIdx, 0);
  EXPECT_EQ(first.endCharIdx, 2);
  EXPECT_FLOAT_EQ(first.height, 12);
  EXPECT_FLOAT_EQ(first.topY, 100);
  EXPECT_FLOAT_EQ(first.baselineY, 92);
  EXPECT_EQ(second.startCharIdx, 3);
  EXPECT_FLOAT_EQ(second.height, 12);
  EXPECT_FLOAT_EQ(second.topY, 76);
  EXPECT_FLOAT_EQ(second.baselineY, 68);
  EXPECT_FLOAT_EQ(second.width, 20);
}

TEST(TextMeasurement, GivesEveryCharacterItsCursorAdvanceAndQuad) {
  TextLayout layout;
  layout.Populate("a 一\nb", FixedSettings(100, 100));
  const auto& chars = layout.characters();
  ASSERT_EQ(chars.size(), 5U);
  const std::vector<float> cursorX{0, 5, 10, 20, 0};
  const std::vector<float> widths{5, 5, 10, 0, 5};
  for (std::size_t i = 0; i < chars.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(chars[i].visible);
    EXPECT_FLOAT_EQ(chars[i].cursorPos.x, cursorX[i]);
    EXPECT_FLOAT_EQ(chars[i].charWidth, widths[i]);
  }
  EXPECT_EQ(chars[3].line, 0);  // the break closes the first line
  EXPECT_EQ(chars[4].line, 1);
  EXPECT_FLOAT_EQ(chars[4].cursorPos.y, 80);
  // A space has a cursor but no ink; a glyph's quad is its ink box.
  EXPECT_EQ(chars[1].quad, Rect(5, 92, 0, 0));
  EXPECT_EQ(chars[2].quad, Rect(10, 90, 10, 10));
  EXPECT_EQ(chars[2].glyphId, static_cast<std::uint32_t>(U'一'));
  ASSERT_EQ(layout.glyphs().size(), 3U);
  EXPECT_EQ(layout.glyphs()[1].characterIndex, 2);
  EXPECT_EQ(layout.glyphs()[2].line, 1);
}

TEST(TextMeasurement, MarkupShowsLiterallyAndMalformedBytesAsReplacementCharacters) {
  TextLayout layout;
  layout.Populate("<b>x</b>", FixedSettings(100, 100));
  EXPECT_EQ(layout.characterCount(), 8);
  EXPECT_EQ(layout.glyphs().size(), 8U);

  layout.Populate("a\xE4\xB8z", FixedSettings(100, 100));  // a lead byte and one continuation, then "z"
  ASSERT_EQ(layout.characterCount(), 4);
  EXPECT_EQ(layout.characters()[1].codePoint, U'\uFFFD');
  EXPECT_EQ(layout.characters()[2].codePoint, U'\uFFFD');
  EXPECT_EQ(layout.characters()[3].codePoint, U'z');
}

struct InvalidCase {
  const char* name;
  std::function<void(TextSettings&)> change;
  std::function<void(const TextSettings&)> expectThrow;
};

TEST(TextMeasurement, RefusesUnusableSettingsAndKeepsThePreviousResult) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const auto outOfRange = [](const TextSettings& s) { EXPECT_THROW(s.Validate(), ArgumentOutOfRangeException); };
  const std::vector<InvalidCase> cases = {
      {"no font", [](TextSettings& s) { s.font = nullptr; },
       [](const TextSettings& s) { EXPECT_THROW(s.Validate(), ArgumentNullException); }},
      {"rich text", [](TextSettings& s) { s.richText = true; },
       [](const TextSettings& s) { EXPECT_THROW(s.Validate(), NotSupportedException); }},
      {"zero size", [](TextSettings& s) { s.fontSize = 0; }, outOfRange},
      {"size not a number", [](TextSettings& s) { s.fontSize = kNaN; }, outOfRange},
      {"huge size", [](TextSettings& s) { s.fontSize = 1e9F; }, outOfRange},
      {"negative width", [](TextSettings& s) { s.generationExtents.x = -1; }, outOfRange},
      {"infinite height", [](TextSettings& s) { s.generationExtents.y = std::numeric_limits<float>::infinity(); },
       outOfRange},
      {"negative line spacing", [](TextSettings& s) { s.lineSpacing = -1; }, outOfRange},
      {"pivot not a number", [](TextSettings& s) { s.pivot.x = kNaN; }, outOfRange},
      {"anchor out of range", [](TextSettings& s) { s.textAnchor = static_cast<TextAnchor>(9); }, outOfRange},
  };
  TextLayout layout;
  layout.Populate("ab", FixedSettings(100, 100));
  for (const InvalidCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextSettings settings = FixedSettings(100, 100);
    c.change(settings);
    c.expectThrow(settings);
    EXPECT_ANY_THROW(layout.Populate("xyz", settings));
    EXPECT_EQ(layout.characterCount(), 2);
  }
}

}  // namespace
}  // namespace oxu::engine
