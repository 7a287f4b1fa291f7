// The tap tracker: a release fires the key that the fingertip stayed on, quickly enough, with no
// gap between contact frames and no slide; anything else blocks until the finger lifts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/touch/runtime_touch.h"

namespace oxu {
namespace {

// Times start at 0, so the limits are compared at exactly their values.
struct Frame {
  double time;
  std::optional<std::string> key;  // none: released
  float slideMetres = 0.0F;        // along x from the first contact
  bool suppressed = false;
  bool reliable = true;
};

struct TapCase {
  const char* name;
  std::vector<Frame> frames;
  std::optional<std::string> tapped;  // what the last frame returns
};

class RuntimeTouchTap : public ::testing::TestWithParam<TapCase> {};

TEST_P(RuntimeTouchTap, TheReleaseFrameFiresOnlyAQuickStillTapOnOneKey) {
  OxuRuntimeTouch touch;
  OxuWorkspaceHandSample sample;
  std::optional<std::string> result;
  for (const Frame& frame : GetParam().frames) {
    sample.reliable = frame.reliable;
    sample.indexReliable = true;
    sample.indexTip = engine::Vector3(frame.slideMetres, 1.2F, 0.4F);
    result = touch.Observe(sample, frame.key, frame.suppressed, frame.time);
  }
  EXPECT_EQ(result, GetParam().tapped);
}

const std::string kKey = "button:fixed";
const std::string kOther = "button:follow";

INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeTouchTap,
    ::testing::Values(
        TapCase{"QuickTapFires", {{0.0, kKey}, {0.05, kKey}, {0.1, std::nullopt}}, kKey},
        // 0.64 s after the first contact fires; 0.65 s does not.
        TapCase{"JustUnderTheLimitFires",
                {{0.0, kKey}, {0.1, kKey}, {0.2, kKey}, {0.3, kKey}, {0.4, kKey}, {0.5, kKey}, {0.6, kKey},
                 {0.64, std::nullopt}},
                kKey},
        TapCase{"AtTheLimitDoesNot",
                {{0.0, kKey}, {0.1, kKey}, {0.2, kKey}, {0.3, kKey}, {0.4, kKey}, {0.5, kKey}, {0.6, kKey},
                 {0.65, std::nullopt}},
                std::nullopt},
        TapCase{"EighteenMillimetresStillFires", {{0.0, kKey}, {0.05, kKey, 0.0179F}, {0.1, std::nullopt}}, kKey},
        TapCase{"NineteenMillimetreSlideBlocks", {{0.0, kKey}, {0.05, kKey, 0.019F}, {0.1, std::nullopt}},
                std::nullopt},
        TapCase{"MovingOntoAnotherKeyBlocks", {{0.0, kKey}, {0.05, kOther}, {0.1, std::nullopt}}, std::nullopt},
        TapCase{"AnotherKeyStaysBlockedUntilRelease",
                {{0.0, kKey}, {0.05, kOther}, {0.1, kKey}, {0.15, kKey}, {0.2, std::nullopt}},
                std::nullopt},
        TapCase{"GapBetweenContactFramesBlocks", {{0.0, kKey}, {0.13, kKey}, {0.15, std::nullopt}}, std::nullopt},
        TapCase{"LastContactTooLongBeforeReleaseDoesNotFire", {{0.0, kKey}, {0.13, std::nullopt}}, std::nullopt},
        TapCase{"SuppressedFrameBlocksUntilTheFingerLifts",
                {{0.0, kKey}, {0.02, kKey, 0.0F, true}, {0.04, kKey}, {0.06, std::nullopt}},
                std::nullopt},
        TapCase{"UnreliableHandBlocks", {{0.0, kKey}, {0.02, kKey, 0.0F, false, false}, {0.04, std::nullopt}},
                std::nullopt},
        TapCase{"AfterALiftANewTapFires",
                {{0.0, kKey}, {0.05, kOther}, {0.1, std::nullopt}, {0.2, kKey}, {0.25, std::nullopt}},
                kKey}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace oxu
