/*
 * Checks the pure scroll arithmetic, with no view involved: whole-tab stepping for the picker and
 * a normalized position for page text. BrowsePicker takes and returns the carried remainder, so
 * its caller keeps that state between calls, while PagePosition returns no value when nothing
 * would move.
 */
#include "view/scroll/scroll_steps.h"

#include <gtest/gtest.h>

#include <limits>

namespace oxu {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(ScrollStepsTest, PickerCarriesPartialStepsUntilAWholeTabIsCrossed) {
  // A configured step below the minimum browses by 0.025 m.
  auto first = OxuScrollSteps::BrowsePicker(1, 4, 0.0F, 0.015F, 0.01F);
  EXPECT_FALSE(first.moved);
  EXPECT_EQ(first.offset, 1);
  EXPECT_FLOAT_EQ(first.remainder, 0.015F);
  auto second = OxuScrollSteps::BrowsePicker(first.offset, 4, first.remainder, 0.015F, 0.01F);
  EXPECT_TRUE(second.moved);
  EXPECT_EQ(second.offset, 2);
  // 0.015 carried plus 0.015 makes 0.03, which crosses one step of 0.025 and leaves 0.005.
  EXPECT_NEAR(second.remainder, 0.005F, 1e-6F);
  // -0.06 is 2.4 steps back, so two tabs are crossed. The leftover is dropped because the first
  // tab is reached.
  auto back = OxuScrollSteps::BrowsePicker(2, 4, 0.0F, -0.06F, 0.025F);
  EXPECT_TRUE(back.moved);
  EXPECT_EQ(back.offset, 0);
  EXPECT_FLOAT_EQ(back.remainder, 0.0F);  // arrived at the first tab
}

TEST(ScrollStepsTest, PickerRefusesPushesAgainstItsEdgesAndDropsTheRemainder) {
  struct Case {
    int offset;
    int maximum;
    float remainder;
    float delta;
    float expectedRemainder;
  };
  // Pushing against an edge clears the remainder, so the next push the other way starts from zero.
  // A zero or NaN delta is no push and leaves the remainder alone.
  const Case cases[] = {
      {0, 3, 0.01F, -0.05F, 0.0F},  // back at the first tab
      {3, 3, 0.01F, 0.05F, 0.0F},   // forward at the last
      {0, 0, 0.01F, 0.05F, 0.0F},   // nothing to browse
      {1, 3, 0.01F, 0.0F, 0.01F},   // zero delta keeps what was carried
      {1, 3, 0.01F, kNaN, 0.01F},
  };
  for (const Case& c : cases) {
    const auto result = OxuScrollSteps::BrowsePicker(c.offset, c.maximum, c.remainder, c.delta, 0.025F);
    EXPECT_FALSE(result.moved) << c.offset << " " << c.delta;
    EXPECT_EQ(result.offset, c.offset);
    EXPECT_FLOAT_EQ(result.remainder, c.expectedRemainder);
  }
}

TEST(ScrollStepsTest, PickerClampsLargeDeltasToTheLastTab) {
  // 1e30 over 0.025 is far beyond the range of an int, so the step count has to be limited before
  // it becomes an offset.
  const auto result = OxuScrollSteps::BrowsePicker(1, 3, 0.0F, 1e30F, 0.025F);
  EXPECT_TRUE(result.moved);
  EXPECT_EQ(result.offset, 3);
  EXPECT_FLOAT_EQ(result.remainder, 0.0F);
}

TEST(ScrollStepsTest, PagePositionMovesByTheDeltaOverTheOverflow) {
  struct Case {
    float position;
    float delta;
    float overflow;
    std::optional<float> expected;
  };
  // In the first row 0.05 m over an overflow of 0.1 m moves the position by 0.5. An overflow of
  // 1e-7 is treated as none, which avoids dividing by almost zero.
  const Case cases[] = {
      {0.0F, 0.05F, 0.1F, 0.5F},
      {0.5F, 0.2F, 0.1F, 1.0F},            // clamped at the end
      {1.0F, 0.05F, 0.1F, std::nullopt},   // already at the end
      {0.0F, -0.05F, 0.1F, std::nullopt},  // already at the top
      {0.2F, 0.05F, 0.0F, std::nullopt},   // text fits its viewport
      {0.2F, 0.05F, 1e-7F, std::nullopt},
      {0.2F, kInf, 0.1F, std::nullopt},
      {0.2F, 0.05F, kNaN, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto next = OxuScrollSteps::PagePosition(c.position, c.delta, 1.0F, c.overflow);
    ASSERT_EQ(next.has_value(), c.expected.has_value()) << c.position << " " << c.delta << " " << c.overflow;
    if (next) {
      EXPECT_NEAR(*next, *c.expected, 1e-6F);
    }
  }
  // Sensitivity multiplies the delta: 0.01 * 2 / 0.1 = 0.2.
  const auto sensitive = OxuScrollSteps::PagePosition(0.0F, 0.01F, 2.0F, 0.1F);
  ASSERT_TRUE(sensitive.has_value());
  EXPECT_NEAR(*sensitive, 0.2F, 1e-6F);
}

}  // namespace
}  // namespace oxu
