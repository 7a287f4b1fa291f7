#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "view/panels/panel_factory.h"

namespace oxu {
namespace {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

// A rect in some starting frame with a child pinned to its top-left corner, so a parent whose
// frame or size changes must carry the child along by its anchored position.
struct Frame {
  Vector2 anchorMin;
  Vector2 anchorMax;
  Vector2 pivot;
};

struct SetRectCase {
  const char* name;
  Frame start;
  Rect first;
  Rect second;
};

class PanelFactorySetRectTest : public ::testing::TestWithParam<SetRectCase> {};

const Vector2 kCentre(0.5F, 0.5F);
const Vector2 kChildOffset(7.25F, -3.5F);

struct Tree {
  engine::Engine engine;
  engine::Ref<engine::RectTransform> root;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::RectTransform> child;

  explicit Tree(const Frame& start) {
    engine.Play();
    root = engine::RectTransform::Create("Root", nullptr);
    rect = engine::RectTransform::Create("Rect", root->transform());
    child = engine::RectTransform::Create("Child", rect->transform());
    root->set_sizeDelta(Vector2(400.0F, 300.0F));
    rect->set_anchorMin(start.anchorMin);
    rect->set_anchorMax(start.anchorMax);
    rect->set_pivot(start.pivot);
    child->set_anchorMin(Vector2(0.0F, 1.0F));
    child->set_anchorMax(Vector2(0.0F, 1.0F));
    child->set_pivot(Vector2(0.0F, 1.0F));
    child->set_sizeDelta(Vector2(10.0F, 10.0F));
    child->set_anchoredPosition(kChildOffset);
  }
};

void ExpectPlaced(const Tree& tree, const Rect& bounds) {
  EXPECT_TRUE(tree.rect->anchorMin().Equals(kCentre));
  EXPECT_TRUE(tree.rect->anchorMax().Equals(kCentre));
  EXPECT_TRUE(tree.rect->pivot().Equals(kCentre));
  EXPECT_TRUE(tree.rect->sizeDelta().Equals(bounds.size()));
  EXPECT_FLOAT_EQ(tree.rect->anchoredPosition().x, bounds.center().x);
  EXPECT_FLOAT_EQ(tree.rect->anchoredPosition().y, bounds.center().y);
  // The child stays at its corner of the rect as it is now.
  EXPECT_FLOAT_EQ(tree.child->anchoredPosition().x, kChildOffset.x);
  EXPECT_FLOAT_EQ(tree.child->anchoredPosition().y, kChildOffset.y);
  const Vector3 local = tree.child->transform()->localPosition();
  EXPECT_FLOAT_EQ(local.x, -bounds.width() / 2.0F + kChildOffset.x);
  EXPECT_FLOAT_EQ(local.y, bounds.height() / 2.0F + kChildOffset.y);
}

TEST_P(PanelFactorySetRectTest, PlacesTheRectAndCarriesItsChildren) {
  const SetRectCase& c = GetParam();
  Tree tree(c.start);
  OxuPanelFactory::SetRect(tree.rect, c.first);
  ExpectPlaced(tree, c.first);
  OxuPanelFactory::SetRect(tree.rect, c.second);
  ExpectPlaced(tree, c.second);
}

TEST_P(PanelFactorySetRectTest, SettingTheHeldRectAgainLeavesTheTreeAsItWas) {
  const SetRectCase& c = GetParam();
  Tree tree(c.start);
  OxuPanelFactory::SetRect(tree.rect, c.second);
  const Vector3 rectBefore = tree.rect->transform()->localPosition();
  const Vector3 childBefore = tree.child->transform()->localPosition();
  const Rect childRectBefore = tree.child->rect();
  OxuPanelFactory::SetRect(tree.rect, c.second);
  EXPECT_TRUE(tree.rect->transform()->localPosition().Equals(rectBefore));
  EXPECT_TRUE(tree.child->transform()->localPosition().Equals(childBefore));
  EXPECT_EQ(tree.child->rect(), childRectBefore);
  ExpectPlaced(tree, c.second);
}

const Frame kCentred{kCentre, kCentre, kCentre};
const Frame kStretched{Vector2(0.0F, 0.0F), Vector2(1.0F, 1.0F), kCentre};
const Frame kCornerPivot{kCentre, kCentre, Vector2(0.0F, 1.0F)};
const Frame kLowAnchors{Vector2(0.0F, 0.0F), Vector2(0.0F, 0.0F), kCentre};

INSTANTIATE_TEST_SUITE_P(
    Frames, PanelFactorySetRectTest,
    ::testing::Values(
        SetRectCase{"CentredMovedAndResized", kCentred, Rect(-50.0F, -20.0F, 100.0F, 40.0F),
                    Rect(12.5F, 30.0F, 61.0F, 27.0F)},
        SetRectCase{"CentredMovedOnly", kCentred, Rect(-50.0F, -20.0F, 100.0F, 40.0F),
                    Rect(-44.0F, -9.0F, 100.0F, 40.0F)},
        SetRectCase{"StretchedAnchors", kStretched, Rect(-50.0F, -20.0F, 100.0F, 40.0F),
                    Rect(3.0F, 4.0F, 90.0F, 35.0F)},
        SetRectCase{"OffCentrePivotOnly", kCornerPivot, Rect(-50.0F, -20.0F, 100.0F, 40.0F),
                    Rect(-50.0F, -20.0F, 100.0F, 40.0F)},
        SetRectCase{"AnchorsOnly", kLowAnchors, Rect(10.0F, 10.0F, 20.0F, 20.0F), Rect(10.0F, 10.0F, 20.0F, 30.0F)}),
    [](const ::testing::TestParamInfo<SetRectCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace oxu
