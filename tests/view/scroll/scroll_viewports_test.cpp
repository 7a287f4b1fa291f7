// Scroll viewports and deltas through the view's queries: which content scrolls behind a key, in
// which frame, whether a captured viewport is still current, and which route may move it during
// a drag.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/engine/ui/rect_transform.h"
#include "tests/view/view_test_support.h"

namespace oxu {
namespace {

using engine::Vector3;

// Starts from a calibrated view without pages; tests place the ones they need.
class ScrollViewportsTest : public testing::InitializedViewTest {
 protected:
  void SetUp() override {
    InitializedViewTest::SetUp();
    Calibrate();
  }
  // Uses EXPECT because a fatal assertion can't be used in a function that returns a value. After
  // a failed lookup the test goes on with whatever the point then holds.
  Vector3 PointOf(const std::string& key) {
    Vector3 point;
    Vector3 normal;
    EXPECT_TRUE(view().TryGetInteractionPoint(key, point, normal)) << key;
    return point;
  }
};

TEST_F(ScrollViewportsTest, KeysResolveToThePageTheListOrNothing) {
  const auto page = Place("notes");
  ScrollViewportInfo info;
  // The slot, the page's content key and a button on the page all lead to one logical key, and an
  // app card leads to the list. That way a scroll begun on any of them moves the same content.
  const struct {
    std::string key;
    bool found;
    std::string logical;
  } cases[] = {
      {"slot:single", true, "content:" + page->identity},
      {"content:" + page->identity, true, "content:" + page->identity},
      {"button:tilted", true, "content:" + page->identity},  // a button on a page stands for it
      {"app:codex", true, "background:list"},
      {"background:list", true, "background:list"},
      {"app:unknown", false, ""},
      {"slot:upper", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(view().TryGetScrollViewport(c.key, info), c.found) << c.key;
    // One info object serves all rows, so the empty logical key expected for a miss proves that a
    // failed lookup clears what the row before left behind.
    EXPECT_EQ(info.logicalKey, c.logical) << c.key;
  }
  ASSERT_TRUE(view().TryGetScrollViewport("background:list", info));
  EXPECT_EQ(info.viewport, view().backgroundRoot);
  // Seven cards with three shown leave four hidden rows of 250 units, which at 0.001 m per unit
  // makes 1 m of overflow.
  EXPECT_NEAR(info.overflowMetres, 0.001F * 250.0F * 4.0F, 1e-5F) << "seven cards, three rows shown";
  EXPECT_EQ(info.geometryEpoch, view().ScrollGeometryEpoch());
}

// The first shown button with the key decides: on a page panel it stands for that page, anywhere
// else for nothing, even when a later button of the key sits on a page.
TEST_F(ScrollViewportsTest, AButtonStandsForThePageItIsShownOn) {
  const auto upper = Place("notes");
  const auto lower = Place("codex", true);
  // Both panels carry a button with the same key, so the parent is what tells them apart.
  const auto tiltOn = [&](const SurfacePtr& panel) {
    for (const auto& button : view().buttonSurfaces) {
      if (button->key == InteractionKeys::Tilted && button->rect->parentRectTransform() == panel->rect) return button;
    }
    return SurfacePtr{};
  };
  const SurfacePtr upperTilt = tiltOn(view().upperPanel);
  const SurfacePtr lowerTilt = tiltOn(view().lowerPanel);
  ASSERT_TRUE(upperTilt && lowerTilt);
  const auto show = [](const SurfacePtr& button, bool shown) { button->rect->gameObject()->SetActive(shown); };
  const std::string upperContent = "content:" + upper->identity;
  const std::string lowerContent = "content:" + lower->identity;
  // The steps build on each other: every change acts on the state the previous one left, so their
  // order can't be altered without working out the expectations again.
  const struct {
    std::string step;
    std::function<void()> change;
    std::string logical;  // empty: no viewport
  } steps[] = {
      {"both hidden in the dual layout", [] {}, ""},
      {"the lower one shown", [&] { show(lowerTilt, true); }, lowerContent},
      {"the upper one shown too, built first", [&] { show(upperTilt, true); }, upperContent},
      {"the upper one hidden", [&] { show(upperTilt, false); }, lowerContent},
      {"the lower one moved to the upper panel", [&] { lowerTilt->rect->transform()->SetParent(view().upperPanel->rect->transform(), false); }, upperContent},
      {"the upper one shown off any panel",
       [&] {
         // Parented to the view itself, the upper button lies on no page panel. Being the first
         // shown match it still decides, so the lower button, visible on a page at this moment,
         // isn't consulted.
         upperTilt->rect->transform()->SetParent(view().transform(), false);
         show(upperTilt, true);
       },
       ""},
      {"the upper one moved onto the lower panel",
       [&] { upperTilt->rect->transform()->SetParent(view().lowerPanel->rect->transform(), false); }, lowerContent},
  };
  ScrollViewportInfo info;
  for (const auto& step : steps) {
    step.change();
    // A lookup that finds nothing must also empty the logical key left from the step before.
    EXPECT_EQ(view().TryGetScrollViewport(InteractionKeys::Tilted, info), !step.logical.empty()) << step.step;
    EXPECT_EQ(info.logicalKey, step.logical) << step.step;
  }
}

// A captured viewport is current when its logical key, its identity and its geometry epoch all
// match. A layout advances the epoch even if the page stays, as positions measured earlier may no
// longer hold.
TEST_F(ScrollViewportsTest, AnyLayoutMakesACapturedViewportStaleEvenForTheSamePage) {
  const auto page = Place("notes");
  ScrollViewportInfo info;
  ASSERT_TRUE(view().TryGetScrollViewport("slot:single", info));
  EXPECT_TRUE(view().IsScrollViewportCurrent(info.logicalKey, info.identity, info.geometryEpoch));
  // Key and epoch are right here, so the foreign identity alone makes the viewport stale.
  EXPECT_FALSE(view().IsScrollViewportCurrent(info.logicalKey, "local-mock:other", info.geometryEpoch));
  view().ApplyLayout(false);
  EXPECT_EQ(view().UpperInstance(), page);
  EXPECT_FALSE(view().IsScrollViewportCurrent(info.logicalKey, info.identity, info.geometryEpoch));
}

TEST_F(ScrollViewportsTest, PointsInsideTheViewportAreFiniteAndWithinTheTolerance) {
  Place("notes");
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  ScrollViewportInfo info;
  ASSERT_TRUE(view().TryGetScrollViewport("slot:single", info));
  // The rectangle is in local coordinates relative to the pivot, so its centre has to be converted
  // and need not be the local origin.
  const auto r = info.viewport->rect();
  const Vector3 centre = info.viewport->TransformPoint(Vector3(r.center().x, r.center().y, 0.0F));
  // Local -z points out of the surface towards the user.
  const Vector3 normal = info.viewport->rotation() * Vector3(0.0F, 0.0F, -1.0F);
  EXPECT_TRUE(view().IsPointInsideScrollViewport("slot:single", centre, 0.025F));
  // With a tolerance of 0.025 m, a point 0.02 m off the plane is inside and one at 0.03 m is
  // outside.
  EXPECT_TRUE(view().IsPointInsideScrollViewport("slot:single", centre + normal * 0.02F, 0.025F));
  EXPECT_FALSE(view().IsPointInsideScrollViewport("slot:single", centre + normal * 0.03F, 0.025F));
  // Comparisons with NaN are false, so a test that merely rejects distances above a limit would
  // let such a point through. The NaN tolerance below is covered for the same reason.
  EXPECT_FALSE(view().IsPointInsideScrollViewport("slot:single", Vector3(nan, centre.y, centre.z), 0.025F));
  // The point lies exactly on the surface, so the refusal is due to the negative tolerance.
  EXPECT_FALSE(view().IsPointInsideScrollViewport("slot:single", centre, -0.001F));
  EXPECT_FALSE(view().IsPointInsideScrollViewport("slot:single", centre, nan));
}

TEST_F(ScrollViewportsTest, ScrollSurfacesNameTheirLogicalKeyAndFrame) {
  const auto page = Place("notes");
  std::string logical;
  OxuMockWorkspaceView::RectRef frame;
  // The returned frame is the surface in which movement is measured: the root of the list for an
  // app card, the panel's viewport for a page.
  ASSERT_TRUE(view().TryGetScrollSurface("app:codex", logical, frame));
  EXPECT_EQ(logical, "background:list");
  EXPECT_EQ(frame, view().backgroundRoot);
  ASSERT_TRUE(view().TryGetRayScrollSurface("slot:single", logical, frame));
  EXPECT_EQ(logical, "content:" + page->identity);
  EXPECT_EQ(frame, view().upperPanel->viewport);
  EXPECT_FALSE(view().TryGetScrollSurface("app:unknown", logical, frame));

  ScrollSurfaceInfo touch;
  ASSERT_TRUE(view().TryScrollSurface("slot:single", PointOf("slot:single"), touch));
  EXPECT_EQ(touch.scrollKey, "content:" + page->identity);
  EXPECT_EQ(touch.coordinateSurface, view().upperPanel->viewport);
  // Scrolling runs along the viewport's own up direction, which matters when the panel is tilted
  // against the world's vertical.
  EXPECT_LT((touch.axisWorld - view().upperPanel->viewport->transform()->up()).magnitude(), 1e-5F);
}

// Both routes move the same offset, so 0.05 by one and 0.05 by the other add up to 0.1.
TEST_F(ScrollViewportsTest, TheListMovesByItsDeltaThroughEitherRoute) {
  EXPECT_TRUE(view().ApplyScrollDelta("background:list", 0.05F));
  EXPECT_NEAR(view().BackgroundScrollOffsetMetres(), 0.05F, 1e-5F);
  EXPECT_TRUE(view().ApplyRayScrollDelta("background:list", 0.05F));
  EXPECT_NEAR(view().BackgroundScrollOffsetMetres(), 0.1F, 1e-5F);
  // An infinite delta is refused outright instead of being clamped to the end of the list.
  EXPECT_FALSE(view().ApplyScrollDelta("background:list", std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(view().ApplyScrollDelta("", 0.05F));
}

// During a palm drag only the ray route may scroll a page that is not the dragged one.
TEST_F(ScrollViewportsTest, APalmDragLeavesOtherPagesToTheRayRouteOnly) {
  const auto page = Place("notes");
  // Starting at the top leaves the whole overflow free for the positive delta, so a refusal below
  // can't be caused by the end of the page.
  page->scrollPosition = 0.0F;
  const std::string logical = "content:" + page->identity;
  ScrollViewportInfo info;
  ASSERT_TRUE(view().TryGetScrollViewport(logical, info));
  // If the text fitted its viewport, both routes would refuse and the difference between them
  // would not show.
  ASSERT_GT(info.overflowMetres, 0.01F) << "the notes page is longer than its viewport";
  // The dragged object is an app card, so the notes page counts as another page during this drag.
  view().SetDrag("app:codex", PointOf("app:codex"), 1.0F);
  ASSERT_TRUE(view().IsDragging());
  EXPECT_FALSE(view().ApplyScrollDelta(logical, 0.05F));
  EXPECT_TRUE(view().ApplyRayScrollDelta(logical, 0.05F));
  EXPECT_GT(page->scrollPosition, 0.0F);
}

// The revision marks changes in the set of ray surfaces. Folding fully, in part and back again
// must not advance it, or what was resolved against the earlier value would look outdated during a
// mere movement.
TEST_F(ScrollViewportsTest, FoldingTheWingsLeavesTheRaySurfaceRevision) {
  const std::uint64_t revision = view().RaySurfaceRevision();
  view().SetMovementLayout(1.0F);
  EXPECT_EQ(view().RaySurfaceRevision(), revision);
  view().SetMovementLayout(0.4F);
  EXPECT_EQ(view().RaySurfaceRevision(), revision);
  view().SetMovementLayout(0.0F);
  EXPECT_EQ(view().RaySurfaceRevision(), revision);
  // The counter-check: without a change that does advance the revision, a counter that never moved
  // would pass as well.
  Place("notes");
  EXPECT_GT(view().RaySurfaceRevision(), revision) << "a new page is a change";
}

}  // namespace
}  // namespace oxu
