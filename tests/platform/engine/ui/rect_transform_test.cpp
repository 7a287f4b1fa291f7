#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "platform/engine/base/errors.h"
#include "platform/engine/math/quaternion.h"
#include "tests/platform/engine/ui/ui_test_support.h"

namespace oxu::engine::testing {
namespace {

using RectTransformTest = UiTest;

struct AnchorCase {
  const char* name;
  Vector2 anchorMin;
  Vector2 anchorMax;
  Vector2 pivot;
  Vector2 anchoredPosition;
  Vector2 sizeDelta;
  // Expected rect (local, relative to the pivot) and local position in the 400 x 200 parent.
  engine::Rect rect;
  Vector2 localPosition;
};

TEST_F(RectTransformTest, RectAndPositionFollowAnchorsPivotAndParentSize) {
  const AnchorCase cases[] = {
      {"point anchors at the centre", {0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {10, 20}, {50, 30}, {-25, -15, 50, 30}, {10, 20}},
      {"point anchor lower left, pivot lower left", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 30}, {0, 0, 50, 30}, {-195, -95}},
      {"stretched both ways with an inset", {0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {-20, -10}, {-190, -95, 380, 190}, {0, 0}},
      {"stretched horizontally at the top", {0, 1}, {1, 1}, {0.5F, 1}, {0, -4}, {0, 40}, {-200, -40, 400, 40}, {0, 96}},
      {"pivot upper right under point anchors", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {60, 20}, {-60, -20, 60, 20}, {190, 90}},
  };
  auto parent = Rect("Parent", nullptr, {0, 0}, {400, 200});
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto child = RectTransform::Create("Child", parent->transform());
    child->set_anchorMin(c.anchorMin);
    child->set_anchorMax(c.anchorMax);
    child->set_pivot(c.pivot);
    child->set_sizeDelta(c.sizeDelta);
    child->set_anchoredPosition(c.anchoredPosition);
    EXPECT_EQ(child->rect(), c.rect) << child->rect();
    ExpectNear(child->localPosition(), Vector3(c.localPosition));
    EXPECT_TRUE(child->anchoredPosition() == c.anchoredPosition);
  }
}

TEST_F(RectTransformTest, ChildrenKeepAnchoredPositionsWhenTheParentResizes) {
  auto parent = Rect("Parent", nullptr, {0, 0}, {400, 200});
  auto stretched = RectTransform::Create("Stretched", parent->transform());
  stretched->set_anchorMin({0, 0});
  stretched->set_anchorMax({1, 1});
  stretched->set_sizeDelta({-20, -20});
  auto corner = RectTransform::Create("Corner", stretched->transform());
  corner->set_anchorMin({1, 1});
  corner->set_anchorMax({1, 1});
  corner->set_sizeDelta({10, 10});
  corner->set_anchoredPosition({-5, -5});

  parent->set_sizeDelta({600, 300});

  EXPECT_EQ(stretched->rect(), engine::Rect(-290, -140, 580, 280));
  EXPECT_TRUE(corner->anchoredPosition() == Vector2(-5, -5));
  // The grandchild moved with the stretched rect's top-right corner.
  ExpectNear(corner->localPosition(), {285, 135, 0});
  ExpectNear(corner->TransformPoint({0, 0, 0}), {285, 135, 0});
}

TEST_F(RectTransformTest, PivotAndAnchorChangesKeepAnchoredPositionAndSizeDelta) {
  auto parent = Rect("Parent", nullptr, {0, 0}, {100, 100});
  auto child = Rect("Child", parent, {10, 0}, {40, 20});
  child->set_pivot({0, 0});
  EXPECT_TRUE(child->anchoredPosition() == Vector2(10, 0));
  EXPECT_EQ(child->rect(), engine::Rect(0, 0, 40, 20));
  child->set_anchorMin({0, 0});
  EXPECT_TRUE(child->anchoredPosition() == Vector2(10, 0));
  EXPECT_TRUE(child->sizeDelta() == Vector2(40, 20));
  // Anchors now span half the parent horizontally and vertically.
  EXPECT_EQ(child->rect(), engine::Rect(0, 0, 90, 70));
}

TEST_F(RectTransformTest, OffsetsAndSizeWithCurrentAnchors) {
  auto parent = Rect("Parent", nullptr, {0, 0}, {200, 100});
  auto child = RectTransform::Create("Child", parent->transform());
  child->set_anchorMin({0, 0});
  child->set_anchorMax({1, 1});
  child->set_offsetMin({10, 5});
  child->set_offsetMax({-30, -15});
  EXPECT_EQ(child->rect(), engine::Rect(-80, -40, 160, 80));
  ExpectNear(child->localPosition(), {-10, -5, 0});

  child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50);
  EXPECT_FLOAT_EQ(child->rect().width(), 50);
  EXPECT_FLOAT_EQ(child->sizeDelta().x, -150);
  EXPECT_FLOAT_EQ(child->rect().height(), 80);
}

TEST_F(RectTransformTest, WorldCornersInEngineOrderUnderRotationAndScale) {
  // A canvas-like root: 0.001 m per unit, turned 90 degrees about +y, one metre ahead.
  auto root = Rect("Root", nullptr, {0, 0}, {400, 200});
  root->set_localScale({0.001F, 0.001F, 0.001F});
  root->set_localRotation(Quaternion::Euler(0, 90, 0));
  root->set_localPosition({0, 0, 1});
  auto child = Rect("Child", root, {100, 50}, {40, 20});
  child->set_localScale({2, 1, 1});

  const auto local = child->GetLocalCorners();
  ExpectNear(local[0], {-20, -10, 0});
  ExpectNear(local[1], {-20, 10, 0});
  ExpectNear(local[2], {20, 10, 0});
  ExpectNear(local[3], {20, -10, 0});

  // Local x maps to world -z; the child's x is stretched twice.
  const auto world = child->GetWorldCorners();
  ExpectNear(world[0], {0, 0.040F, 1 - 0.060F});
  ExpectNear(world[1], {0, 0.060F, 1 - 0.060F});
  ExpectNear(world[2], {0, 0.060F, 1 - 0.140F});
  ExpectNear(world[3], {0, 0.040F, 1 - 0.140F});
}

TEST_F(RectTransformTest, RootRectIgnoresAnchorsAndOfAddsOnce) {
  auto object = GameObject::Create("Plain");
  auto rect = RectTransform::Of(object);
  EXPECT_EQ(RectTransform::Of(object), rect);
  EXPECT_EQ(object->GetComponents<RectTransform>().size(), 1U);
  rect->set_anchorMin({0, 0});
  rect->set_anchorMax({1, 1});
  rect->set_sizeDelta({30, 10});
  EXPECT_EQ(rect->rect(), engine::Rect(-15, -5, 30, 10));
  EXPECT_THROW(RectTransform::Of(nullptr), ArgumentNullException);
}

// The parent's rectangle is looked up once and kept: every change of who the parent is, or of the
// parent's components, must show in the next rect().
TEST_F(RectTransformTest, StretchedChildFollowsEveryChangeOfItsParentRectangle) {
  auto wide = Rect("Wide", nullptr, {0, 0}, {400, 200});
  auto narrow = Rect("Narrow", nullptr, {0, 0}, {100, 50});
  auto child = RectTransform::Create("Child", wide->transform());
  child->set_anchorMin({0, 0});
  child->set_anchorMax({1, 1});
  child->set_sizeDelta({-10, -10});
  EXPECT_EQ(child->rect().size(), Vector2(390, 190));

  child->SetParent(narrow, false);
  EXPECT_EQ(child->rect().size(), Vector2(90, 40));
  const auto beforeResize = Transform::GeometryRevision();
  const auto chainBeforeResize = child->transform()->ChainRevision();
  narrow->set_sizeDelta({200, 100});
  EXPECT_GT(Transform::GeometryRevision(), beforeResize);
  EXPECT_GT(child->transform()->ChainRevision(), chainBeforeResize);
  EXPECT_EQ(child->rect().size(), Vector2(190, 90));

  // A plain parent has no rectangle; one added to it later counts at once.
  auto plain = GameObject::Create("Plain");
  child->SetParent(plain->transform(), false);
  EXPECT_EQ(child->rect().size(), Vector2(-10, -10));
  RectTransform::Of(plain)->set_sizeDelta({60, 30});
  EXPECT_EQ(child->rect().size(), Vector2(50, 20));

  // Removing the parent's rectangle takes it away again; like every layout change above, it
  // advances the geometry revision that readers of derived rectangles key on.
  const auto before = Transform::GeometryRevision();
  const auto chainBefore = child->transform()->ChainRevision();
  Object::DestroyImmediate(plain->GetComponent<RectTransform>());
  EXPECT_GT(Transform::GeometryRevision(), before);
  EXPECT_GT(child->transform()->ChainRevision(), chainBefore);
  EXPECT_FALSE(child->parentRectTransform());
  EXPECT_EQ(child->rect().size(), Vector2(-10, -10));
}

// Computed rects are kept until the geometry revision moves on. A change two levels up, a change of
// the middle rect's own layout, parent or component, and a clone that carries the original's kept
// rects under another parent must all show in the next read below them.
struct KeptRectCase {
  const char* name;
  // Applies the change to grand > middle > leaf (stretched, insets 20 and 10, under a 400 x 200
  // rect); returns the rect to read (the leaf unless the case makes another).
  std::function<Ref<RectTransform>(RectTransform& grand, RectTransform& middle, RectTransform& leaf)> change;
  engine::Rect parentRect;
  engine::Rect rect;
};

TEST_F(RectTransformTest, KeptRectsFollowEveryChangeAboveThem) {
  const auto stretched = [](const std::string& name, const Ref<RectTransform>& parent, float inset) {
    auto rect = RectTransform::Create(name, parent->transform());
    rect->set_anchorMin({0, 0});
    rect->set_anchorMax({1, 1});
    rect->set_sizeDelta({-inset, -inset});
    return rect;
  };
  const KeptRectCase cases[] = {
      {"grandparent resized",
       [](RectTransform& grand, RectTransform&, RectTransform& leaf) {
         grand.set_sizeDelta({200, 100});
         return RefTo(&leaf);
       },
       {-90, -40, 180, 80}, {-85, -35, 170, 70}},
      {"grandparent resized along one axis",
       [](RectTransform& grand, RectTransform&, RectTransform& leaf) {
         grand.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
         return RefTo(&leaf);
       },
       {-140, -90, 280, 180}, {-135, -85, 270, 170}},
      {"middle re-anchored to its parent's lower half",
       [](RectTransform&, RectTransform& middle, RectTransform& leaf) {
         middle.set_anchorMax({1, 0.5F});
         return RefTo(&leaf);
       },
       {-190, -40, 380, 80}, {-185, -35, 370, 70}},
      {"middle pivot moved to its corner",
       [](RectTransform&, RectTransform& middle, RectTransform& leaf) {
         middle.set_pivot({0, 0});
         return RefTo(&leaf);
       },
       {0, 0, 380, 180}, {-185, -85, 370, 170}},
      {"middle moved under a smaller rect",
       [this](RectTransform&, RectTransform& middle, RectTransform& leaf) {
         middle.SetParent(Rect("Other", nullptr, {0, 0}, {100, 60}), false);
         return RefTo(&leaf);
       },
       {-40, -20, 80, 40}, {-35, -15, 70, 30}},
      {"middle's rectangle removed",
       [](RectTransform&, RectTransform& middle, RectTransform& leaf) {
         Object::DestroyImmediate(RefTo(&middle));
         return RefTo(&leaf);
       },
       engine::Rect::zero, {5, 5, -10, -10}},
      {"leaf cloned under a smaller rect",
       [this](RectTransform&, RectTransform&, RectTransform& leaf) {
         return Object::Instantiate(RefTo(&leaf), Rect("Small", nullptr, {0, 0}, {100, 60})->transform());
       },
       {-50, -30, 100, 60}, {-45, -25, 90, 50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto grand = Rect("Grand", nullptr, {0, 0}, {400, 200});
    auto middle = stretched("Middle", grand, 20);
    auto leaf = stretched("Leaf", middle, 10);
    // Every rect on the chain computed and kept before the change.
    ASSERT_EQ(leaf->rect(), engine::Rect(-185, -85, 370, 170));
    ASSERT_EQ(leaf->parentRect(), engine::Rect(-190, -90, 380, 180));
    const auto read = c.change(*grand, *middle, *leaf);
    EXPECT_EQ(read->parentRect(), c.parentRect);
    EXPECT_EQ(read->rect(), c.rect);
  }
}

}  // namespace
}  // namespace oxu::engine::testing
