#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/text/text_layout.h"
#include "tests/platform/engine/text/fixed_glyph_source.h"

namespace oxu::engine {
namespace {

using testing::FixedSettings;

struct AnchorCase {
  TextAnchor anchor;
  float lineX;
  float topY;
};

// A 100 x 36 rect (three line heights of 12) holding one 10-wide line.
TEST(TextAlignment, PlacesTheLineByTheAnchor) {
  const std::vector<AnchorCase> cases = {
      {TextAnchor::UpperLeft, 0, 36},    {TextAnchor::UpperCenter, 45, 36},  {TextAnchor::UpperRight, 90, 36},
      {TextAnchor::MiddleLeft, 0, 24},   {TextAnchor::MiddleCenter, 45, 24}, {TextAnchor::MiddleRight, 90, 24},
      {TextAnchor::LowerLeft, 0, 12},    {TextAnchor::LowerCenter, 45, 12},  {TextAnchor::LowerRight, 90, 12},
  };
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    TextSettings settings = FixedSettings(100, 36);
    settings.textAnchor = c.anchor;
    TextLayout layout;
    layout.Populate("ab", settings);
    ASSERT_EQ(layout.lineCount(), 1);
    const LineInfo& line = layout.lines()[0];
    EXPECT_FLOAT_EQ(line.x, c.lineX);
    EXPECT_FLOAT_EQ(line.topY, c.topY);
    EXPECT_FLOAT_EQ(line.baselineY, c.topY - 8);
    // The first glyph's ink box starts at the line's left edge and reaches 2 below the baseline.
    const Rect& quad = layout.glyphs().at(0).rect;
    EXPECT_FLOAT_EQ(quad.x(), c.lineX);
    EXPECT_FLOAT_EQ(quad.y(), c.topY - 10);
    EXPECT_FLOAT_EQ(quad.height(), 10);
  }
}

TEST(TextAlignment, AlignsEachLineByItsOwnWidthLeavingTrailingSpacesOut) {
  TextSettings settings = FixedSettings(100, 100);
  settings.textAnchor = TextAnchor::UpperRight;
  TextLayout layout;
  layout.Populate("ab  \nabcd", settings);
  ASSERT_EQ(layout.lineCount(), 2);
  EXPECT_FLOAT_EQ(layout.lines()[0].x, 90);
  EXPECT_FLOAT_EQ(layout.lines()[0].width, 10);
  EXPECT_FLOAT_EQ(layout.lines()[1].x, 80);
  // Centring a block of two lines (24 high) in 100 puts the top 38 below the rect's top.
  settings.textAnchor = TextAnchor::MiddleCenter;
  layout.Populate("ab\nabcd", settings);
  EXPECT_FLOAT_EQ(layout.lines()[0].topY, 62);
  EXPECT_FLOAT_EQ(layout.lines()[0].x, 45);
  EXPECT_FLOAT_EQ(layout.lines()[1].x, 40);
}

TEST(TextAlignment, CoordinatesAreRelativeToThePivotAndOverflowBothSidesWhenCentred) {
  TextSettings settings = FixedSettings(20, 12);
  settings.pivot = {0.5F, 0.5F};
  settings.textAnchor = TextAnchor::MiddleCenter;
  TextLayout layout;
  layout.Populate("abcdefgh", settings);  // 40 wide in a 20-wide rect, no wrapping
  EXPECT_EQ(layout.rectExtents(), Rect(-10, -6, 20, 12));
  EXPECT_FLOAT_EQ(layout.lines()[0].x, -20);
  EXPECT_FLOAT_EQ(layout.lines()[0].topY, 6);
  EXPECT_FALSE(layout.truncated());
}

}  // namespace
}  // namespace oxu::engine
