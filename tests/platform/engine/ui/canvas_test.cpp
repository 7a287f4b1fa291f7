#include <gtest/gtest.h>

#include "platform/engine/ui/image.h"
#include "tests/platform/engine/ui/ui_test_support.h"

namespace oxu::engine::testing {
namespace {

using CanvasTest = UiTest;

TEST_F(CanvasTest, NestedCanvasSortsOnItsOwnOnlyWithOverrideSorting) {
  auto outer = RootCanvas("Outer", {100, 100}, 3);
  auto child = Rect("Child", outer->GetComponent<RectTransform>(), {0, 0}, {50, 50});
  auto nested = child->gameObject()->AddComponent<Canvas>();
  nested->set_sortingOrder(9);

  EXPECT_TRUE(outer->isRootCanvas());
  EXPECT_FALSE(nested->isRootCanvas());
  EXPECT_EQ(nested->rootCanvas(), outer);
  EXPECT_FALSE(nested->sortsOnItsOwn());
  EXPECT_EQ(nested->effectiveSortingOrder(), 3);

  nested->set_overrideSorting(true);
  EXPECT_TRUE(nested->sortsOnItsOwn());
  EXPECT_EQ(nested->effectiveSortingOrder(), 9);

  // A disabled outer canvas makes the nested one a root.
  outer->set_enabled(false);
  EXPECT_TRUE(nested->isRootCanvas());
  EXPECT_EQ(nested->rootCanvas(), nested);
}

TEST_F(CanvasTest, GraphicsFindTheirNearestEnabledCanvas) {
  auto outer = RootCanvas("Outer", {100, 100});
  auto child = Rect("Child", outer->GetComponent<RectTransform>(), {0, 0}, {50, 50});
  auto nested = child->gameObject()->AddComponent<Canvas>();
  auto leaf = Rect("Leaf", child, {0, 0}, {10, 10});
  auto image = leaf->gameObject()->AddComponent<Image>();
  EXPECT_EQ(image->canvas(), nested);
  nested->set_enabled(false);
  EXPECT_EQ(image->canvas(), outer);
  auto loose = RectTransform::Create("Loose")->gameObject()->AddComponent<Image>();
  EXPECT_FALSE(loose->canvas());
}

}  // namespace
}  // namespace oxu::engine::testing
