/*
 * Checks the strings shown during calibration: cleaning of messages, rounding of progress, and the
 * composed step, diagnostic and footer texts. The composed texts apply the same cleaning and
 * rounding, but diagnostic text treats infinite progress differently from the plain percentage.
 */
#include "view/calibration/calibration_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace oxu {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(CalibrationTextTest, MessagesAreSanitisedBeforeTheyReachTheLabel) {
  struct Case {
    std::string input;
    std::string expected;
  };
  // Only a message made up entirely of white space gets the fallback; leading spaces before real
  // text are kept. Angle brackets become their full-width forms, so the label cannot take them for
  // markup.
  const Case cases[] = {
      {"", "等待当前可靠观察"},
      {" \t\r\n", "等待当前可靠观察"},
      {"\xE3\x80\x80\xC2\xA0", "等待当前可靠观察"},  // ideographic and no-break spaces
      {"<color=red>左手</color>", "＜color=red＞左手＜/color＞"},
      {"  张开 >", "  张开 ＞"},
      {"稳定中", "稳定中"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OxuCalibrationText::Message(c.input), c.expected) << c.input;
  }
}

TEST(CalibrationTextTest, PercentRoundsHalfToEvenAndTreatsNaNAsNoProgress) {
  struct Case {
    float progress;
    int expected;
  };
  // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true ties and go to the even 12 and
  // 38. Infinities are clamped like other values out of range, while NaN gives 0.
  const Case cases[] = {{0.125F, 12}, {0.375F, 38}, {0.5F, 50}, {-0.3F, 0}, {1.7F, 100},
                        {kNaN, 0},    {kInf, 100},  {-kInf, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(OxuCalibrationText::Percent(c.progress), c.expected) << c.progress;
  }
}

TEST(CalibrationTextTest, StepTextNamesEachHandAndTheProgress) {
  EXPECT_EQ(OxuCalibrationText::StepText(true, false, 0.375F),
            "双手自然放在胸前，稍微分开并张开\n左手 已识别     右手 等待识别\n稳定进度 38%");
  EXPECT_EQ(OxuCalibrationText::StepText(false, true, kNaN),
            "双手自然放在胸前，稍微分开并张开\n左手 等待识别     右手 已识别\n稳定进度 0%");
}

TEST(CalibrationTextTest, DiagnosticTextSanitisesEveryLineAndZeroesNonFiniteProgress) {
  EXPECT_EQ(OxuCalibrationText::DiagnosticText("<b>张开</b>", "   ", "准备 > 完成", 0.125F),
            "左手：＜b＞张开＜/b＞\n右手：等待当前可靠观察\n准备 ＞ 完成\n稳定进度 12%");
  // Infinite progress gives 0% here although Percent alone gives 100, whereas a finite 3.0 is
  // still clamped to 100%.
  EXPECT_EQ(OxuCalibrationText::DiagnosticText("a", "b", "c", kInf), "左手：a\n右手：b\nc\n稳定进度 0%");
  EXPECT_EQ(OxuCalibrationText::DiagnosticText("a", "b", "c", 3.0F), "左手：a\n右手：b\nc\n稳定进度 100%");
}

TEST(CalibrationTextTest, FooterTellsWhetherTheWorkspaceIsKept) {
  EXPECT_EQ(OxuCalibrationText::FooterText(false), "完成首次校准后工作区仍为空");
  EXPECT_EQ(OxuCalibrationText::FooterText(true), "重新校准双手 · 原有工作区保持不变");
}

}  // namespace
}  // namespace oxu
