#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/text/line_break_rules.h"
#include "platform/engine/text/text_layout.h"
#include "tests/platform/engine/text/fixed_glyph_source.h"

namespace oxu::engine {
namespace {

using ::testing::ElementsAreArray;
using testing::FixedGlyphSource;
using testing::FixedSettings;
using testing::LineTexts;

struct WrapCase {
  const char* name;
  std::string text;
  float width;
  std::vector<std::string> lines;
  HorizontalWrapMode mode = HorizontalWrapMode::Wrap;
};

// Latin and spaces advance 5, CJK 10.
TEST(TextWrapping, BreaksLinesWhereTheRulesAllow) {
  const std::vector<WrapCase> cases = {
      {"CJK between characters", "一二三四五", 30, {"一二三", "四五"}},
      {"Latin at spaces", "aa bb cc", 30, {"aa bb ", "cc"}},
      {"a word that fits exactly stays whole", "abcd", 20, {"abcd"}},
      {"a word longer than the line breaks between characters", "abcdefghij", 20, {"abcd", "efgh", "ij"}},
      {"a long word moves to its own line before it is cut", "ab abcdefgh", 20, {"ab ", "abcd", "efgh"}},
      {"trailing spaces hang past the width", "abc     def", 20, {"abc     ", "def"}},
      {"explicit breaks, a final break gives an empty line", "ab\ncd\n", 100, {"ab", "cd", ""}},
      {"explicit breaks also wrap inside", "一二三\n四五六七", 30, {"一二三", "四五六", "七"}},
      {"closing punctuation keeps its character company", "一二三。", 30, {"一二", "三。"}},
      {"an opening bracket does not end a line", "一二（三", 30, {"一二", "（三"}},
      {"Latin after CJK breaks at the script change", "中文abc中文", 40, {"中文abc", "中文"}},
      {"a Latin word after CJK moves as a whole", "中文abcdef", 40, {"中文", "abcdef"}},
      {"the ideographic space hangs and allows a break", "一二\u3000三四", 30, {"一二\u3000", "三四"}},
      {"a tab lays out as a breaking space", "ab\tcd", 15, {"ab\t", "cd"}},
      {"a zero width keeps one character per line", "ab", 0, {"a", "b"}},
      {"empty text is one empty line", "", 50, {""}},
      {"overflow mode ends lines only at breaks", "aa bb cc\ndd", 10, {"aa bb cc", "dd"},
       HorizontalWrapMode::Overflow},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextSettings settings = FixedSettings(c.width, 1000);
    settings.horizontalOverflow = c.mode;
    TextLayout layout;
    layout.Populate(c.text, settings);
    EXPECT_THAT(LineTexts(layout, c.text), ElementsAreArray(c.lines));
    EXPECT_FALSE(layout.truncated());
  }
}

TEST(TextWrapping, NeverCutsInsideAShapedCluster) {
  // "ff" is one 10-wide ligature; a 5-wide line cannot split it, so each ligature gets a line.
  TextSettings settings = FixedSettings(5, 1000, {.ligatureFf = true});
  settings.horizontalOverflow = HorizontalWrapMode::Wrap;
  TextLayout layout;
  layout.Populate("ffff", settings);
  EXPECT_THAT(LineTexts(layout, "ffff"), ElementsAreArray({"ff", "ff"}));
  ASSERT_EQ(layout.glyphs().size(), 2U);
  EXPECT_EQ(layout.glyphs()[1].glyphId, 0xFB00U);
  EXPECT_EQ(layout.glyphs()[1].characterIndex, 2);
  // The second code point of a ligature takes no room of its own.
  EXPECT_FLOAT_EQ(layout.characters()[1].charWidth, 0.0F);
  EXPECT_EQ(layout.characters()[1].glyphId, 0U);
}

TEST(TextWrapping, ControlCharactersTakeNoRoomAndDrawNothing) {
  TextLayout layout;
  layout.Populate("a\rb", FixedSettings(100, 100));
  EXPECT_FLOAT_EQ(layout.characters()[1].charWidth, 0.0F);
  EXPECT_FLOAT_EQ(layout.characters()[2].cursorPos.x, 5.0F);
  EXPECT_EQ(layout.glyphs().size(), 2U);
}

struct BreakCase {
  char32_t before;
  char32_t after;
  bool allowed;
};

TEST(LineBreakRules, AllowsBreaksAfterSpacesAndAroundCjkOnly) {
  const std::vector<BreakCase> cases = {
      {U'a', U'b', false},       {U' ', U'b', true},        {U'a', U' ', false},       {U'一', U'二', true},
      {U'a', U'一', true},       {U'一', U'a', true},       {U'一', U'。', false},     {U'a', U',', false},
      {U'（', U'一', false},     {U'(', U'a', false},       {U' ', U')', false},       {U'一', U'\u2026', false},
      {U'あ', U'い', true},      {U'한', U'국', true},      {U'1', U'2', false},       {U'\u3000', U'一', true},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(static_cast<std::uint32_t>(c.before)) + " / " +
                 ::testing::PrintToString(static_cast<std::uint32_t>(c.after)));
    EXPECT_EQ(LineBreakRules::CanBreakBetween(c.before, c.after), c.allowed);
  }
}

}  // namespace
}  // namespace oxu::engine
