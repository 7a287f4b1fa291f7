#include <gtest/gtest.h>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/mask.h"
#include "platform/engine/ui/rect_mask_2d.h"
#include "tests/platform/engine/ui/ui_test_support.h"

namespace oxu::engine::testing {
namespace {

class ClippingTest : public UiTest {
 protected:
  // A 1 mm per unit canvas, 400 x 300, placed one metre ahead; a clipping viewport in it.
  ClippingTest() : canvas_(RootCanvas("Canvas", {400, 300})) {
    auto root = canvas_->GetComponent<RectTransform>();
    root->set_localScale({0.001F, 0.001F, 0.001F});
    root->set_localPosition({0, 0, 1});
    viewport_ = Rect("Viewport", root, {-50, 0}, {200, 100});
    viewport_->gameObject()->AddComponent<RectMask2D>();
  }

  Ref<Canvas> canvas_;
  Ref<RectTransform> viewport_;
};

TEST_F(ClippingTest, NestedMasksIntersectInRootCanvasUnits) {
  auto inner = Rect("Inner", viewport_, {60, 20}, {100, 100});
  inner->gameObject()->AddComponent<RectMask2D>();
  auto leaf = Rect("Leaf", inner, {0, 0}, {10, 10});

  const auto clip = ClipRectFor(*leaf->transform());
  ASSERT_TRUE(clip.has_value());
  // Viewport spans x -150..50, y -50..50; the inner mask x -40..60, y -30..70.
  ExpectRectNear(*clip, engine::Rect::MinMaxRect(-40, -30, 50, 50));
  // The inner mask itself is clipped only by the viewport.
  ExpectRectNear(*ClipRectFor(*inner->transform()), engine::Rect::MinMaxRect(-150, -50, 50, 50));
}

TEST_F(ClippingTest, MaskDoesNotClipItsOwnObjectAndDisabledMasksDoNothing) {
  EXPECT_FALSE(ClipRectFor(*viewport_->transform()).has_value());
  auto leaf = Rect("Leaf", viewport_, {0, 0}, {10, 10});
  viewport_->GetComponent<RectMask2D>()->set_enabled(false);
  EXPECT_FALSE(ClipRectFor(*leaf->transform()).has_value());
  viewport_->GetComponent<RectMask2D>()->set_enabled(true);
  viewport_->gameObject()->SetActive(false);
  viewport_->gameObject()->SetActive(true);
  EXPECT_TRUE(ClipRectFor(*leaf->transform()).has_value());
}

TEST_F(ClippingTest, DisjointMasksClipEverythingAndRotatedMasksClipToTheirSpan) {
  auto away = Rect("Away", canvas_->GetComponent<RectTransform>(), {150, 0}, {50, 50});
  away->SetParent(viewport_, true);
  away->gameObject()->AddComponent<RectMask2D>();
  auto leaf = Rect("Leaf", away, {0, 0}, {10, 10});
  const auto clip = ClipRectFor(*leaf->transform());
  ASSERT_TRUE(clip.has_value());
  EXPECT_FLOAT_EQ(clip->width() * clip->height(), 0.0F);

  auto turned = Rect("Turned", viewport_, {0, 0}, {40, 20});
  turned->set_localRotation(Quaternion::Euler(0, 0, 90));
  turned->gameObject()->AddComponent<RectMask2D>();
  auto inside = Rect("Inside", turned, {0, 0}, {5, 5});
  const auto turnedClip = turned->GetComponent<RectMask2D>()->canvasRect();
  EXPECT_NEAR(turnedClip.width(), 20.0F, 1e-3F);
  EXPECT_NEAR(turnedClip.height(), 40.0F, 1e-3F);
  EXPECT_NEAR(turnedClip.center().x, -50.0F, 1e-3F);
  EXPECT_TRUE(ClipRectFor(*inside->transform()).has_value());
}

TEST_F(ClippingTest, NestedCanvasWithOwnSortingLeavesOuterMasksBehind) {
  auto nested = Rect("Nested", viewport_, {0, 0}, {300, 300});
  auto nestedCanvas = nested->gameObject()->AddComponent<Canvas>();
  auto leaf = Rect("Leaf", nested, {0, 0}, {10, 10});
  EXPECT_TRUE(ClipRectFor(*leaf->transform()).has_value());
  nestedCanvas->set_overrideSorting(true);
  EXPECT_FALSE(ClipRectFor(*leaf->transform()).has_value());
}

TEST_F(ClippingTest, StencilMaskNeedsAGraphicAndAnActiveEnabledComponent) {
  auto frame = Rect("Frame", viewport_, {0, 0}, {50, 50});
  auto mask = frame->gameObject()->AddComponent<Mask>();
  EXPECT_FALSE(mask->MaskEnabled());
  frame->gameObject()->AddComponent<Image>();
  EXPECT_TRUE(mask->MaskEnabled());
  mask->set_enabled(false);
  EXPECT_FALSE(mask->MaskEnabled());
}

}  // namespace
}  // namespace oxu::engine::testing
