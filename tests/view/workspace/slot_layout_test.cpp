/*
 * Checks where the page panels stand with one and two pages and how they move from one arrangement
 * to the other. The view is not run through Initialize, so no font is needed; the fixture supplies
 * bare panels and the tests set slots and flags directly. The geometry is tested first on its own
 * through CalculateDualCenters, then single poses through PreparePose and RenderLayoutPoses, and
 * finally whole layouts through ApplyLayout, at once or animated over engine steps.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/math/mathf.h"
#include "tests/view/view_test_support.h"

namespace oxu {
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

class SlotLayoutTest : public ::testing::Test, protected testing::ViewFixture {
 protected:
  // A surface with just a key and a rectangle, without texts or buttons. Element scales it by
  // 0.001, so 520 units become 0.52 m.
  SurfacePtr Panel(const char* key) {
    auto surface = std::make_shared<Surface>();
    surface->key = key;
    surface->rect = Element(Vector3::zero, view().Geometry().singleWindowSize);
    return surface;
  }
  void BuildPanels() {
    view().upperPanel = Panel("slot:single");
    view().lowerPanel = Panel("slot:lower");
  }
  static std::shared_ptr<MockInstance> Page(const char* app) {
    auto page = std::make_shared<MockInstance>();
    page->appId = app;
    page->identity = std::string("local-mock:") + app;
    return page;
  }
};

TEST_F(SlotLayoutTest, DualCentresKeepTheAirGapBelowThePitchedPage) {
  Vector3 upper;
  Vector3 lower;
  view().CalculateDualCenters(upper, lower);
  // Half the height of a dual panel in metres: 350 units * 0.001 / 2.
  const float h = 0.175F;
  const float a = 42.0F * engine::Mathf::Deg2Rad;
  // The lower page is pitched, so its half height counts only by its cosine: 0.08 + 0.175 * (0.743
  // + 1) is about 0.385 m between the centres. The sine gives the depth offset below, about 0.117
  // m.
  EXPECT_NEAR(upper.y - lower.y, 0.08F + h * (std::cos(a) + 1.0F), 1e-5F);
  EXPECT_NEAR(upper.z, 0.028F, 1e-6F);
  EXPECT_NEAR(upper.z - lower.z, h * std::sin(a), 1e-5F);

  view().Geometry().dualLowerPitchDegrees = 0.0F;
  view().CalculateDualCenters(upper, lower);
  // Without pitch the centres are 0.08 + 0.35 = 0.43 m apart and lie evenly around -0.008: 0.207
  // above and -0.223 below.
  EXPECT_NEAR(upper.y, -0.008F + (0.08F + 2.0F * h) / 2.0F, 1e-5F);
  EXPECT_NEAR(lower.y, -0.008F - (0.08F + 2.0F * h) / 2.0F, 1e-5F);
  EXPECT_EQ(upper.z, lower.z);
}

TEST_F(SlotLayoutTest, OnlyMovingPosesPulseAndEveryPoseEndsAtPanelScale) {
  auto moving = Element(Vector3::zero, Vector2(100.0F, 100.0F));
  auto resting = Element(Vector3(0.1F, 0.0F, 0.0F), Vector2(100.0F, 100.0F));
  const auto move = view().PreparePose(moving, Vector3(0.0F, 0.2F, 0.0F), Quaternion::identity, Vector2(100.0F, 100.0F));
  const auto rest = view().PreparePose(resting, Vector3(0.1F, 0.0F, 0.0F), Quaternion::identity, Vector2(100.0F, 100.0F));
  EXPECT_TRUE(move->changed);
  EXPECT_FALSE(rest->changed);

  // Half way, the moving panel is enlarged by 2.5 percent, while the resting one keeps its scale
  // although it is in the same list.
  view().RenderLayoutPoses({move, rest}, 0.5F);
  EXPECT_NEAR(moving->localScale().x, 0.001F * 1.025F, 1e-8F);
  EXPECT_NEAR(moving->localPosition().y, 0.1F, 1e-6F);  // eased half way
  EXPECT_FLOAT_EQ(resting->localScale().x, 0.001F);

  view().RenderLayoutPoses({move, rest}, 1.0F);
  EXPECT_EQ(moving->localScale(), Vector3(0.001F, 0.001F, 0.001F));
  EXPECT_NEAR(moving->localPosition().y, 0.2F, 1e-6F);

  // Sub-threshold changes of position, rotation and size are not a move.
  const auto still = view().PreparePose(resting, Vector3(0.1F, 0.0009F, 0.0F), Quaternion::Euler(0.05F, 0.0F, 0.0F),
                                        Vector2(100.05F, 100.0F));
  // The differences were 0.9 mm, 0.05 degrees and 0.05 units, each small enough to count as
  // standing still, so such a panel would not pulse.
  EXPECT_FALSE(still->changed);
}

// The tilt flag is set once and stays set throughout. The dual layout ignores it and stands the
// upper page upright; when the second page leaves, the flag takes effect again.
TEST_F(SlotLayoutTest, TiltedSinglePageUntiltsIntoTheDualLayoutAndBack) {
  BuildPanels();
  view().calibrated = true;
  view().upper = Page("notes");
  view().tiltedSingle = true;
  view().ApplyLayout(false);
  const auto& rect = view().upperPanel->rect;
  EXPECT_EQ(view().LayoutState(), "SINGLE");
  EXPECT_NEAR(Quaternion::Angle(rect->localRotation(), Quaternion::Euler(42.0F, 0.0F, 0.0F)), 0.0F, 0.01F);
  EXPECT_EQ(rect->localPosition(), Vector3::zero);
  EXPECT_EQ(rect->sizeDelta(), Vector2(520.0F, 300.0F));

  view().lower = Page("files");
  view().ApplyLayout(false);
  Vector3 upper;
  Vector3 lower;
  view().CalculateDualCenters(upper, lower);
  EXPECT_EQ(view().LayoutState(), "DUAL");
  EXPECT_NEAR(Quaternion::Angle(rect->localRotation(), Quaternion::identity), 0.0F, 0.01F);
  EXPECT_EQ(rect->localPosition(), upper);
  EXPECT_EQ(view().lowerPanel->rect->localPosition(), lower);
  EXPECT_EQ(rect->sizeDelta(), Vector2(560.0F, 350.0F));

  view().lower = nullptr;
  view().ApplyLayout(false);
  EXPECT_NEAR(Quaternion::Angle(rect->localRotation(), Quaternion::Euler(42.0F, 0.0F, 0.0F)), 0.0F, 0.01F);
  EXPECT_FALSE(view().lowerPanel->rect->gameObject()->activeSelf());
}

TEST_F(SlotLayoutTest, AnimatedLayoutRunsForItsDurationOfUnscaledFrameTime) {
  BuildPanels();
  view().calibrated = true;
  view().upper = Page("notes");
  // Gives the current frame a known length before the animation begins, because ApplyLayout
  // already uses it for its first step.
  engine().Step(0.016);
  const std::uint64_t epoch = view().ScrollGeometryEpoch();
  engine().set_timeScale(0.0);  // unscaled time drives the animation
  view().ApplyLayout(true);
  EXPECT_EQ(view().ScrollGeometryEpoch(), epoch + 1);
  EXPECT_TRUE(view().IsAnimating());
  double elapsed = 0.016;  // the first step ran inside ApplyLayout with this frame's time
  // Stops before a step would reach 0.32 s: elapsed goes 0.066, 0.116 and so on to 0.316, where
  // the animation must still run. The next step passes the end, and a second one leaves room for
  // finishing.
  while (elapsed + 0.05 < 0.32) {
    engine().Step(0.05);
    elapsed += 0.05;
    EXPECT_TRUE(view().IsAnimating()) << elapsed;
  }
  engine().Step(0.05);
  engine().Step(0.05);
  EXPECT_FALSE(view().IsAnimating());
  EXPECT_EQ(view().upperPanel->rect->localScale(), Vector3(0.001F, 0.001F, 0.001F));

  // A new layout stops a running animation and starts over from where the elements are.
  view().tiltedSingle = true;
  view().ApplyLayout(true);
  engine().Step(0.05);
  const Quaternion midway = view().upperPanel->rect->localRotation();
  view().ApplyLayout(false);
  EXPECT_FALSE(view().IsAnimating());
  // The pose caught midway is still more than a degree from the target, so the layout without
  // animation really interrupted a movement and then jumped to the end.
  EXPECT_GT(Quaternion::Angle(midway, Quaternion::Euler(42.0F, 0.0F, 0.0F)), 1.0F);
  EXPECT_NEAR(Quaternion::Angle(view().upperPanel->rect->localRotation(), Quaternion::Euler(42.0F, 0.0F, 0.0F)), 0.0F,
              0.01F);
}

}  // namespace
}  // namespace oxu
