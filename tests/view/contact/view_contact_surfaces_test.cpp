/*
 * Checks the adapter that offers the view's surfaces to the contact resolver, using a real
 * calibrated view with a page in it. The first tests place a hand near a surface and follow it
 * through the resolver to a hit. The others deal with what the adapter keeps between passes:
 * InteractionSurfaces makes a pass over the view's touch list, and TryGetEntrySurface then answers
 * for an index of that pass. They change the view after a pass and compare the answers with
 * freshly computed ones, so a change to the kept data must still notice each of those inputs.
 */
#include "view/contact/view_contact_surfaces.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gestures/contact/workspace_contact_resolver.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/view/view_test_support.h"
#include "view/surfaces/surface_lookup.h"
#include "view/surfaces/surface_registry.h"

namespace oxu {
namespace {

using engine::Vector3;
using Resolver = OxuWorkspaceContactResolver;

// The resolver over the real, calibrated workspace with one page in the single slot.
class ViewContactSurfacesTest : public testing::InitializedViewTest {
 protected:
  // The order matters: the base builds the view, calibration makes it usable, and only then is the
  // page placed.
  void SetUp() override {
    InitializedViewTest::SetUp();
    Calibrate();
    Place("notes");
  }

  // Where the record stands in the view's touch list; the list's length when it is not there.
  std::size_t PlaceInTouchList(const SurfacePtr& record) {
    // Indexes in this list are also the indexes of the adapter's entries. Callers assert that the
    // result is below the list's size before they use it.
    const auto& list = view().surfaceInfoSources;
    std::size_t index = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i] == record) index = i;
    }
    return index;
  }

  // A reliable hand whose index tip stands `depth` in front of the local point of a surface.
  ContactHand HandAt(const engine::RectTransform& surface, const Vector3& local, float depth) const {
    // The front of a surface is the side opposite its forward direction, so distances are
    // subtracted along forward and a positive depth is in front.
    ContactHand hand;
    hand.reliable = true;
    hand.geometryComplete = true;
    const Vector3 onSurface = surface.TransformPoint(local);
    hand.palm = OxuViewContactSurfaces::ToContact(onSurface - surface.transform()->forward() * 0.2F);
    // All the tips start at the palm, 0.2 in front of the surface. Only the index tip, set next,
    // comes close, so no other finger can cause the hit.
    hand.tips.fill(hand.palm);
    hand.tips[1] = OxuViewContactSurfaces::ToContact(onSurface - surface.transform()->forward() * depth);
    hand.fingerGeometryValid.fill(true);
    hand.fingerReliable.fill(true);
    return hand;
  }

  // Made with the fixture, before SetUp calibrates the view and places the page, so it has to read
  // the view's state when it is asked and not when it is built.
  OxuViewContactSurfaces surfaces{view()};
  Resolver resolver;
};

TEST_F(ViewContactSurfacesTest, AFingertipOnThePageResolvesToItsSlotWithTheViewsGeometry) {
  const auto& panel = *view().upperPanel->rect;
  const Vector3 local(40.0F, -25.0F, 0.0F);

  // 0.03 in front is still too far to touch, while 0.02, tried next, enters the surface. The same
  // resolver sees both hands, one frame of a 60th of a second apart.
  const ContactHand far = HandAt(panel, local, 0.03F);
  EXPECT_EQ(resolver.Resolve(&surfaces, &far, 1.0, {}), nullptr);
  const ContactHand near = HandAt(panel, local, 0.02F);
  const Resolver::Hit* hit = resolver.Resolve(&surfaces, &near, 1.0 + 1.0 / 60.0, {});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->key, "slot:single");
  EXPECT_EQ(hit->phase, "SURFACE_ENTRY");
  // The id comes from the rectangle itself, so it can be compared without going through the key.
  EXPECT_EQ(hit->surface.id, OxuViewContactSurfaces::IdOf(&panel));
  EXPECT_NEAR(hit->localPoint.x, local.x, 0.05F);
  EXPECT_NEAR(hit->localPoint.y, local.y, 0.05F);
  EXPECT_NEAR(hit->signedDepthMetres, 0.02F, 1e-4F);

  // The view counts depth the other way round.
  SurfaceContactInfo info;
  // The raw point is the fingertip before projection, which the view's own query puts at -0.02
  // where the resolver says +0.02.
  ASSERT_TRUE(view().TryGetSurfaceContact(hit->key, OxuViewContactSurfaces::ToEngine(hit->rawPoint), info));
  EXPECT_NEAR(info.signedDepthMetres, -0.02F, 1e-4F);
  // The projected contact lies on the plane.
  ASSERT_TRUE(view().TryGetSurfaceContact(hit->key, OxuViewContactSurfaces::ToEngine(hit->worldContact), info));
  EXPECT_NEAR(info.signedDepthMetres, 0.0F, 1e-5F);
}

TEST_F(ViewContactSurfacesTest, ButtonsAnswerOnlyAsPrioritySource) {
  engine::Ref<engine::RectTransform> recenter;
  ASSERT_TRUE(view().TryGetSurface("button:recenter", recenter));
  // Exactly on the button's plane, so distance cannot be the reason why the first query finds
  // nothing.
  const ContactHand hand = HandAt(*recenter, Vector3::zero, 0.0F);
  EXPECT_EQ(resolver.Resolve(&surfaces, &hand, 1.0, {}), nullptr);
  // The same hand gets a hit once the query names the button as its priority.
  const Resolver::Hit* hit = resolver.Resolve(&surfaces, &hand, 1.01, Resolver::Query().WithPriority("button:recenter"));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->key, "button:recenter");
}


// Each input of a touch source's active and grabbable answers, changed right after a pass kept
// them: the next pass must answer as the view's own queries do then, in the contact view's list and
// in the registry's touch list alike.
TEST_F(ViewContactSurfacesTest, KeptTouchAnswersFollowEveryChangeOfWhatDecidesThem) {
  auto& v = view();
  const SurfacePtr page = v.upperPanel;
  ASSERT_TRUE(page && page->rect);
  std::string appKey;
  // Takes the first application entry of the list, whichever it is, so the test does not depend on
  // the order of the background list.
  for (const auto& source : v.surfaceInfoSources) {
    if (appKey.empty() && source->key.starts_with(InteractionKeys::AppPrefix)) appKey = source->key;
  }
  ASSERT_FALSE(appKey.empty()) << "the background list's entries are touch sources";
  const std::string appId = appKey.substr(InteractionKeys::AppPrefix.size());
  ASSERT_NE(v.FindApp(appId), nullptr);
  // A copy, because one of the steps erases the entry from the table and a later one puts it back.
  const App app = *v.FindApp(appId);
  const engine::Ref<engine::Transform> pageParent = page->rect->transform()->parent();
  ASSERT_TRUE(pageParent);
  auto shelf = engine::GameObject::Create("Hidden shelf");
  // An inactive parent for the page: under it the page's own flag stays on, so the answer has to
  // change through the hierarchy alone.
  shelf->SetActive(false);
  const SurfacePtr settingsPanel = v.settingsPanel;
  // Kept so that the single page can be put into the lower slot, removed and restored.
  const auto upper = v.upper;

  // Compares both lists with answers computed now, entry by entry. A failed assertion leaves only
  // this lambda, so the remaining steps still run.
  const auto check = [&](const std::string& step) {
    const OxuSurfaceLookup lookup(v);
    const auto entries = surfaces.InteractionSurfaces();
    const auto& infos = v.InteractionSurfaces();
    // The sizes are asserted first, because the loop uses one index for all three lists.
    ASSERT_EQ(entries.size(), v.surfaceInfoSources.size()) << step;
    ASSERT_EQ(infos.size(), v.surfaceInfoSources.size()) << step;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const SurfacePtr& source = v.surfaceInfoSources[i];
      const bool active = lookup.SurfaceActive(source);
      const bool grabbable = v.CanGrab(source->key);
      EXPECT_EQ(entries[i].active, active) << step << ", " << source->key;
      EXPECT_EQ(entries[i].grabbable, grabbable) << step << ", " << source->key;
      EXPECT_EQ(infos[i]->active, active) << step << ", " << source->key;
      EXPECT_EQ(infos[i]->grabbable, grabbable) << step << ", " << source->key;
    }
  };
  // The steps run in this order on the same view and build on each other. Most changes are undone
  // by the step after them; the first three stay in force together until "calibrated again" takes
  // them back.
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"uncalibrated", [&] { v.calibrated = false; }},
      {"recovery pending", [&] { v.notificationRecoveryPending = true; }},
      {"first calibration not done", [&] { v.initialCalibrationCompleted = false; }},
      {"calibrated again", [&] {
         v.initialCalibrationCompleted = true;
         v.notificationRecoveryPending = false;
         v.calibrated = true;
       }},
      {"settings open", [&] { v.settingsOpen = true; }},
      {"settings closed", [&] { v.settingsOpen = false; }},
      {"layout animating", [&] { v.layoutAnimating = true; }},
      {"layout still", [&] { v.layoutAnimating = false; }},
      {"picker sliding", [&] { v.safariAnimating = true; }},
      {"picker still", [&] { v.safariAnimating = false; }},
      {"the page's record as the settings panel", [&] { v.settingsPanel = page; }},
      {"the settings panel back", [&] { v.settingsPanel = settingsPanel; }},
      {"a page in the lower slot", [&] { v.lower = upper; }},
      {"the lower slot empty", [&] { v.lower = nullptr; }},
      {"no page at all", [&] { v.upper = nullptr; }},
      {"the page back", [&] { v.upper = upper; }},
      {"the app gone from the table", [&] {
         v.appById.erase(appId);
         // The table is changed directly here, so the revision has to be raised by hand for the
         // kept answers to notice it.
         ++v.appsRevision;
       }},
      {"the app back in the table", [&] {
         v.appById.emplace(appId, app);
         ++v.appsRevision;
       }},
      {"the page's key changed", [&] { page->key = InteractionKeys::SlotLower; }},
      {"the page's key back", [&] { page->key = InteractionKeys::SlotSingle; }},
      {"the page hidden", [&] { page->rect->gameObject()->SetActive(false); }},
      {"the page shown", [&] { page->rect->gameObject()->SetActive(true); }},
      {"the page's parent hidden", [&] { pageParent->gameObject()->SetActive(false); }},
      {"the page's parent shown", [&] { pageParent->gameObject()->SetActive(true); }},
      {"the page moved under a hidden object", [&] { page->rect->transform()->SetParent(shelf->transform(), false); }},
      {"the page moved back", [&] { page->rect->transform()->SetParent(pageParent, false); }},
  };
  for (const auto& [step, change] : steps) {
    // Makes a pass in the old state right before the change. Without it there might be no kept
    // answer that could be out of date, and the check after the change would prove little.
    check("before " + step);
    change();
    check(step);
  }
}

// An entry's placement is kept while its rectangle's chain stands still: after each change made
// right after the entry was described, it must be described as a fresh description has it.
TEST_F(ViewContactSurfacesTest, KeptPlacementsFollowEveryChangeOfTheEntrysChain) {
  auto& v = view();
  const SurfacePtr page = v.upperPanel;
  ASSERT_TRUE(page && page->rect);
  const std::size_t index = PlaceInTouchList(page);
  ASSERT_LT(index, v.surfaceInfoSources.size());
  // Needs a rectangle different from the page's, or swapping the records would change nothing that
  // can be seen.
  const SurfacePtr other = v.statePanel;
  ASSERT_TRUE(other && other->rect && other->rect != page->rect);
  engine::RectTransform& rect = *page->rect;
  const engine::Ref<engine::Transform> parent = rect.transform()->parent();
  ASSERT_TRUE(parent);
  auto holder = engine::GameObject::Create("Holder");
  // Away from the origin, so that moving the page under it also changes the page's placement.
  holder->transform()->set_localPosition({0.3F, -0.1F, 0.5F});

  const auto check = [&](const std::string& step) {
    (void)surfaces.InteractionSurfaces();
    // Read from the list at each check and not fixed to the page: after the swap the entry has to
    // describe the other record.
    const engine::RectTransform* described = v.surfaceInfoSources[index]->rect.get();
    ContactSurface kept;
    ASSERT_TRUE(surfaces.TryGetEntrySurface(index, kept)) << step;
    // Computed from the rectangle with nothing kept, this is the reference for the comparison.
    const ContactSurface fresh = OxuViewContactSurfaces::Describe(described);
    EXPECT_EQ(kept.id, fresh.id) << step;
    EXPECT_EQ(kept.active, fresh.active) << step;
    EXPECT_EQ(kept.rect, fresh.rect) << step;
    EXPECT_EQ(kept.position, fresh.position) << step;
    EXPECT_EQ(kept.forward, fresh.forward) << step;
    // Compared exactly, without a tolerance: a kept placement has to be the very values a fresh
    // description gives.
    EXPECT_EQ(kept.worldToLocal, fresh.worldToLocal) << step;
  };
  const engine::Vector3 position = rect.transform()->localPosition();
  // Covers the rectangle's own position, rotation and size, its parent's transform, its
  // visibility, a change of parent, and the record at the index. The steps add up: the page is
  // still turned and resized when it moves to the holder.
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"moved", [&] { rect.set_localPosition(position + Vector3(12.0F, 0.0F, 0.0F)); }},
      {"turned", [&] { rect.set_localRotation(engine::Quaternion::Euler(0.0F, 20.0F, 0.0F)); }},
      {"resized", [&] { rect.set_sizeDelta(rect.sizeDelta() + engine::Vector2(30.0F, -10.0F)); }},
      {"the parent moved", [&] { parent->set_localPosition(parent->localPosition() + Vector3(0.0F, 0.05F, 0.0F)); }},
      {"the parent scaled", [&] { parent->set_localScale(parent->localScale() * 1.5F); }},
      {"hidden", [&] { rect.gameObject()->SetActive(false); }},
      {"shown", [&] { rect.gameObject()->SetActive(true); }},
      {"moved to another parent", [&] { rect.transform()->SetParent(holder->transform(), false); }},
      {"that parent moved", [&] { holder->transform()->set_localPosition({-0.2F, 0.1F, 0.6F}); }},
      {"another record in its place", [&] { v.surfaceInfoSources[index] = other; }},
      {"the record back", [&] { v.surfaceInfoSources[index] = page; }},
  };
  for (const auto& [step, change] : steps) {
    // Has the placement kept in its old form first, so that the check after the change can catch
    // one that was not renewed.
    check("before " + step);
    change();
    check(step);
  }
}

// A placement is asked of the list the last pass gave: a record that has left its place since, or
// a list that has shrunk below it, has none until the next pass lists it.
TEST_F(ViewContactSurfacesTest, APlacementIsOnlyForTheRecordThePassListedThere) {
  auto& v = view();
  const SurfacePtr page = v.upperPanel;
  ASSERT_TRUE(page && page->rect);
  const std::size_t index = PlaceInTouchList(page);
  ASSERT_LT(index, v.surfaceInfoSources.size());
  // A copy of the whole list, since the steps overwrite, shorten and empty the original.
  const std::vector<SurfacePtr> listed = v.surfaceInfoSources;
  const struct {
    std::string step;
    std::function<void()> change;
    // Whether the index should still have a placement when no new pass has been made since the
    // change.
    bool placed;
  } steps[] = {
      {"nothing changed", [] {}, true},
      {"another record in its place", [&] { v.surfaceInfoSources[index] = v.statePanel; }, false},
      {"the list cut short before it", [&] { v.surfaceInfoSources.resize(index); }, false},
      {"the list emptied", [&] { v.surfaceInfoSources.clear(); }, false},
  };
  for (const auto& step : steps) {
    (void)surfaces.InteractionSurfaces();
    // Follows the pass with no second one in between; a new pass would list the changed records
    // and hide the difference.
    step.change();
    ContactSurface placed;
    EXPECT_EQ(surfaces.TryGetEntrySurface(index, placed), step.placed) << step.step;
    if (step.placed) {
      // When a placement is given, it has to be the page's own and current.
      const ContactSurface fresh = OxuViewContactSurfaces::Describe(page->rect.get());
      EXPECT_EQ(placed.id, fresh.id) << step.step;
      EXPECT_EQ(placed.worldToLocal, fresh.worldToLocal) << step.step;
    }
    // Each step starts from the full list again, unlike the cumulative steps of the tests above.
    v.surfaceInfoSources = listed;
  }
  ContactSurface placed;
  (void)surfaces.InteractionSurfaces();
  // The list's size is one past its last index, so even right after a pass nothing is listed
  // there.
  EXPECT_FALSE(surfaces.TryGetEntrySurface(listed.size(), placed)) << "past the end";
}

}  // namespace
}  // namespace oxu
