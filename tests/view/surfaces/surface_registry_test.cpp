#include "view/surfaces/surface_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/view/view_test_support.h"

namespace oxu {
namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// A calibrated view with one page (panel 520 x 300 with a "button:tilted" on it), a status panel
// with the recenter button and a background list root of 320 x 720 holding one card.
class SurfaceRegistryTest : public ::testing::Test {
 protected:
  SurfaceRegistryTest() {
    auto& v = view();
    v.initialized = true;
    v.calibrated = true;
    v.initialCalibrationCompleted = true;
    v.emptyPanel = Panel("", Vector3(0.0F, 0.0F, 0.5F), Vector2(400.0F, 200.0F));
    v.emptyPanel->rect->gameObject()->SetActive(false);
    v.settingsPanel = Panel("", Vector3(0.0F, 0.0F, 0.4F), Vector2(480.0F, 520.0F));
    v.settingsPanel->rect->gameObject()->SetActive(false);
    v.statePanel = Panel("", Vector3(-0.4F, 0.0F, 0.5F), Vector2(300.0F, 205.0F));
    v.upperPanel = Panel("slot:single", Vector3(0.0F, 0.0F, 0.5F), Vector2(520.0F, 300.0F));
    v.sourceSurfaces.push_back(v.upperPanel);
    v.upper = std::make_shared<MockInstance>();
    v.upper->identity = "local-mock:00000000-0000-0000-0000-000000000001";
    v.upper->appId = "notes";
    v.backgroundRoot = fixture_.Element(Vector3(0.4F, 0.0F, 0.5F), Vector2(320.0F, 720.0F));
    card_ = Child("app:codex", v.backgroundRoot, Vector3(0.0F, 250.0F, 0.0F), Vector2(320.0F, 220.0F));
    v.sourceSurfaces.push_back(card_);
    v.backgroundCards.push_back(card_);
    tilted_ = Child("button:tilted", v.upperPanel->rect, Vector3(200.0F, 120.0F, 0.0F), Vector2(60.0F, 40.0F));
    recenter_ = Child("button:recenter", v.statePanel->rect, Vector3(0.0F, -60.0F, 0.0F), Vector2(120.0F, 40.0F));
    end_ = Child("button:end", v.statePanel->rect, Vector3(0.0F, 0.0F, 0.0F), Vector2(120.0F, 40.0F));
    v.buttonSurfaces = {tilted_, recenter_, end_};
    registry().BuildSurfaceInfoCache();
  }

  OxuMockWorkspaceView& view() { return fixture_.view(); }
  OxuSurfaceRegistry registry() { return OxuSurfaceRegistry(view()); }

  SurfacePtr Panel(const std::string& key, const Vector3& position, const Vector2& size) {
    auto surface = std::make_shared<Surface>();
    surface->key = key;
    surface->rect = fixture_.Element(position, size);
    return surface;
  }
  SurfacePtr Child(const std::string& key, const engine::Ref<RectTransform>& parent, const Vector3& position,
                   const Vector2& size) {
    auto surface = std::make_shared<Surface>();
    surface->key = key;
    surface->rect = RectTransform::Create(key, parent->transform());
    surface->rect->set_localPosition(position);
    surface->rect->set_sizeDelta(size);
    return surface;
  }
  // The world point of a local point (canvas units) of a surface.
  static Vector3 On(const SurfacePtr& surface, float x, float y, float z = 0.0F) {
    return surface->rect->TransformPoint(Vector3(x, y, z));
  }

  testing::ViewFixture fixture_;
  SurfacePtr card_;
  SurfacePtr tilted_;
  SurfacePtr recenter_;
  SurfacePtr end_;
};

TEST_F(SurfaceRegistryTest, RevisionMovesOnlyWhenTheRaySurfacesChange) {
  const std::uint64_t first = registry().RaySurfaceRevision();
  EXPECT_EQ(registry().RaySurfaceRevision(), first);
  // Moving a panel by far less than float noise of its matrix is no change.
  view().upperPanel->rect->set_localPosition(Vector3(1e-9F, 0.0F, 0.5F));
  view().MarkRaySurfacesChanged();
  EXPECT_EQ(registry().RaySurfaceRevision(), first);

  tilted_->rect->gameObject()->SetActive(false);
  EXPECT_EQ(registry().RaySurfaceRevision(), first + 1);
  EXPECT_EQ(registry().RaySurfaceRevision(), first + 1);
  tilted_->rect->gameObject()->SetActive(true);
  EXPECT_EQ(registry().RaySurfaceRevision(), first + 2);

  // Every record of a list carries the revision of the refresh that made it; an older list is
  // left as it was.
  const auto before = registry().RaySurfaces();
  view().upperPanel->rect->set_localPosition(Vector3(0.01F, 0.0F, 0.5F));
  view().MarkRaySurfacesChanged();  // moved behind the view's back: the mover says so
  const auto after = registry().RaySurfaces();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before.front()->revision, first + 2);
  EXPECT_EQ(after.front()->revision, first + 3);
}

TEST_F(SurfaceRegistryTest, RaySurfacesCarryTheirLayerPriorityAndIdentity) {
  RaySurfaceInfoPtr info;
  ASSERT_TRUE(registry().TryGetRaySurface("slot:single", info));
  EXPECT_EQ(info->identity, view().upper->identity);
  EXPECT_EQ(info->scrollLogical, "content:" + view().upper->identity);
  EXPECT_EQ(info->priority, 10);
  EXPECT_TRUE(info->clickable);
  ASSERT_TRUE(registry().TryGetRaySurface("button:tilted", info));
  EXPECT_EQ(info->identity, view().upper->identity);  // a button on a page stands for the page
  EXPECT_EQ(info->priority, 40);
  ASSERT_TRUE(registry().TryGetRaySurface("button:end", info));
  EXPECT_EQ(info->identity, "control:button:end");
  ASSERT_TRUE(registry().TryGetRaySurface("app:codex", info));
  EXPECT_EQ(info->scrollLogical, "background:list");
  EXPECT_FALSE(registry().TryGetRaySurface("surface:empty-workspace", info));  // hidden panels never appear
  EXPECT_FALSE(registry().TryGetRaySurface("", info));
}

TEST_F(SurfaceRegistryTest, CardHalfOutOfTheListRootIsClippedToItsVisiblePart) {
  // Centred on the root's upper edge (360 units up), the card's upper half sticks out.
  card_->rect->set_localPosition(Vector3(0.0F, 360.0F, 0.0F));
  const Rect region = registry().VisibleRegion(card_->rect);
  EXPECT_FLOAT_EQ(region.yMin(), -110.0F);
  EXPECT_FLOAT_EQ(region.height(), 110.0F);
  EXPECT_FLOAT_EQ(region.width(), 320.0F);
  EXPECT_EQ(registry().ContactSource(On(card_, 0.0F, -50.0F, 5.0F), 0.025F), "app:codex");
  EXPECT_EQ(registry().ContactSource(On(card_, 0.0F, 50.0F), 0.025F), std::nullopt);
  // A surface outside the list is never clipped.
  EXPECT_EQ(registry().VisibleRegion(view().upperPanel->rect), view().upperPanel->rect->rect());
}

TEST_F(SurfaceRegistryTest, ContactSourcePrefersAButtonOverItsPagePanel) {
  const Vector3 onButton = On(tilted_, 0.0F, 0.0F, 10.0F);
  EXPECT_EQ(registry().ContactSource(onButton, 0.025F), "button:tilted");
  EXPECT_EQ(registry().ContactSource(On(view().upperPanel, -100.0F, 0.0F), 0.025F), "slot:single");
  EXPECT_EQ(registry().ContactSource(On(view().upperPanel, -100.0F, 0.0F, 40.0F), 0.025F), std::nullopt);
  // Recovery buttons are left to the recovery query.
  EXPECT_EQ(registry().ContactSource(On(recenter_, 0.0F, 0.0F), 0.025F), std::nullopt);
  EXPECT_EQ(registry().RecoveryContactSource(On(recenter_, 0.0F, 0.0F), 0.025F), "button:recenter");

  view().SetDrag("app:codex", onButton, 1.0F);
  EXPECT_EQ(registry().ContactSource(onButton, 0.025F), std::nullopt);
  view().ClearDrag(false);
  view().layoutAnimating = true;
  EXPECT_EQ(registry().ContactSource(onButton, 0.025F), std::nullopt);
}

TEST_F(SurfaceRegistryTest, OriginRecoveryLeavesOnlyTheRecenterButtonUsable) {
  view().calibrated = false;
  EXPECT_TRUE(registry().RaySurfaces().empty());
  for (const auto& info : registry().InteractionSurfaces()) EXPECT_FALSE(info->active) << info->key;

  view().notificationRecoveryPending = true;
  view().MarkRaySurfacesChanged();
  for (const auto& info : registry().InteractionSurfaces()) {
    EXPECT_EQ(info->active, info->key == "button:recenter") << info->key;
  }
  const auto rays = registry().RaySurfaces();
  ASSERT_EQ(rays.size(), 1U);
  EXPECT_EQ(rays.front()->identity, "control:button:recenter");

  SurfaceContactInfo contact;
  ASSERT_TRUE(registry().TryGetSurfaceContact("button:recenter", On(recenter_, 10.0F, 5.0F, 20.0F), contact));
  EXPECT_TRUE(contact.active);
  EXPECT_TRUE(contact.containsXY);
  EXPECT_NEAR(contact.signedDepthMetres, 0.020F, 1e-5F);  // behind the surface is positive
  EXPECT_NEAR(contact.localPositionMetres.x, 0.010F, 1e-6F);
  ASSERT_TRUE(registry().TryGetSurfaceContact("button:end", On(end_, 0.0F, 0.0F, -20.0F), contact));
  EXPECT_FALSE(contact.active);
  EXPECT_NEAR(contact.signedDepthMetres, -0.020F, 1e-5F);
  EXPECT_NEAR(contact.depthMetres, 0.020F, 1e-5F);
  EXPECT_FALSE(registry().TryGetSurfaceContact("button:unknown", Vector3::zero, contact));
  EXPECT_TRUE(contact.key.empty());
}

TEST_F(SurfaceRegistryTest, SourceIdentitiesFollowTheKeyKinds) {
  std::string identity;
  EXPECT_TRUE(registry().TryGetRaySourceIdentity("slot:single", identity));
  EXPECT_EQ(identity, view().upper->identity);
  EXPECT_TRUE(registry().TryGetRaySourceIdentity("button:end", identity));
  EXPECT_EQ(identity, "control:button:end");
  EXPECT_FALSE(registry().TryGetRaySourceIdentity("slot:lower", identity));
  EXPECT_FALSE(registry().TryGetRaySourceIdentity("picker:t1:tab:unknown", identity));  // no open picker
  EXPECT_FALSE(registry().TryGetRaySourceIdentity("", identity));
}

TEST_F(SurfaceRegistryTest, RepeatedQueriesOfASteadySceneStillSeeEveryLaterChange) {
  const auto first = registry().RaySurfaces();
  ASSERT_FALSE(first.empty());
  const std::uint64_t revision = first.front()->revision;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(registry().RaySurfaceRevision(), revision);
  const auto count = [](const OxuMockWorkspaceView::RayList& list, const std::string& key) {
    return std::count_if(list.begin(), list.end(), [&](const auto& info) { return info->key == key; });
  };

  // Hidden after repeated steady reads: one step, gone from the new list, kept in the old one.
  tilted_->rect->gameObject()->SetActive(false);
  EXPECT_EQ(registry().RaySurfaceRevision(), revision + 1);
  EXPECT_EQ(registry().RaySurfaceRevision(), revision + 1);
  const auto hidden = registry().RaySurfaces();
  EXPECT_EQ(count(hidden, "button:tilted"), 0);
  EXPECT_EQ(count(first, "button:tilted"), 1);
  EXPECT_EQ(first.front()->revision, revision);

  // Turning the list root turns the cards' scroll axis with it; the record held before keeps its axis.
  RaySurfaceInfoPtr before;
  ASSERT_TRUE(registry().TryGetRaySurface("app:codex", before));
  view().backgroundRoot->transform()->set_localRotation(engine::Quaternion::Euler(0.0F, 0.0F, 90.0F));
  view().MarkRaySurfacesChanged();
  RaySurfaceInfoPtr after;
  ASSERT_TRUE(registry().TryGetRaySurface("app:codex", after));
  EXPECT_EQ(after->revision, revision + 2);
  EXPECT_NEAR(after->scrollAxisWorld.x, -1.0F, 1e-5F);
  EXPECT_NEAR(before->scrollAxisWorld.y, 1.0F, 1e-5F);
}

// A refresh reuses the geometry it composed while nothing it reads has changed; each change below
// reaches the card only through something else (its list root, its parent, its object, the view)
// and must still move the revision, or only the record, as a fresh computation would.
TEST_F(SurfaceRegistryTest, GeometryKeptBetweenRefreshesFollowsEveryChangeTheCardSees) {
  const auto& root = view().backgroundRoot;
  const auto holder = fixture_.Element(Vector3(0.0F, 0.3F, 0.5F), Vector2(400.0F, 400.0F));
  struct Case {
    const char* name;
    std::function<void()> change;
    bool advances;       // the revision moves
    bool recordChanges;  // the card's record is a new one
    bool shown = true;
  };
  const Case cases[] = {
      {"nothing changed", [] {}, false, false},
      {"the list root moved", [&] { root->set_localPosition(Vector3(0.45F, 0.0F, 0.5F)); }, true, true},
      {"the list root turned", [&] { root->set_localRotation(engine::Quaternion::Euler(0, 10, 0)); }, true, true},
      {"the list root shortened to clip the card", [&] { root->set_sizeDelta(Vector2(320.0F, 600.0F)); }, true, true},
      {"the card resized", [&] { card_->rect->set_sizeDelta(Vector2(300.0F, 220.0F)); }, true, true},
      {"a component added to the list root", [&] { root->gameObject()->AddComponent<engine::CanvasGroup>(); }, false,
       false},
      {"the card moved out of the list", [&] { card_->rect->SetParent(holder->transform(), false); }, true, true},
      {"its new parent moved", [&] { holder->set_localPosition(Vector3(0.0F, 0.2F, 0.5F)); }, true, true},
      {"its new parent hidden", [&] { holder->gameObject()->SetActive(false); }, true, true, false},
      {"and shown again", [&] { holder->gameObject()->SetActive(true); }, true, true},
      {"the whole view turned in the world",
       [&] { view().transform()->set_localRotation(engine::Quaternion::Euler(0, 0, 30)); }, false, true},
  };
  for (const Case& c : cases) {
    const std::uint64_t revision = registry().RaySurfaceRevision();
    RaySurfaceInfoPtr before;  // none while the card is hidden
    (void)registry().TryGetRaySurface("app:codex", before);
    c.change();
    view().MarkRaySurfacesChanged();
    EXPECT_EQ(registry().RaySurfaceRevision(), revision + (c.advances ? 1 : 0)) << c.name;
    RaySurfaceInfoPtr after;
    ASSERT_EQ(registry().TryGetRaySurface("app:codex", after), c.shown) << c.name;
    if (!c.shown) continue;
    EXPECT_EQ(after != before, c.recordChanges) << c.name;
    // What the refresh kept equals what it would compute now.
    EXPECT_EQ(after->region, registry().VisibleRegion(card_->rect)) << c.name;
    EXPECT_EQ(after->scrollAxisWorld, root->transform()->up()) << c.name;
  }
}

// The touch list keeps each surface's visible region while nothing it is read from has changed;
// every change below reaches a region only through the card's own chain or the list root and
// must still show in the next list as a fresh computation would.
TEST_F(SurfaceRegistryTest, TouchRegionsKeptBetweenQueriesFollowEveryMoveOfTheCard) {
  const auto holder = fixture_.Element(Vector3(0.0F, 0.3F, 0.5F), Vector2(400.0F, 400.0F));
  const auto otherRoot = fixture_.Element(Vector3(-0.4F, 0.3F, 0.5F), Vector2(320.0F, 300.0F));
  const auto& card = card_->rect;
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"nothing changed", [] {}},
      {"scrolled half out over the root's upper edge", [&] { card->set_localPosition(Vector3(0.0F, 360.0F, 0.0F)); }},
      {"scrolled back inside", [&] { card->set_localPosition(Vector3(0.0F, 100.0F, 0.0F)); }},
      {"the root shortened to clip it", [&] { view().backgroundRoot->set_sizeDelta(Vector2(320.0F, 300.0F)); }},
      {"the card resized", [&] { card->set_sizeDelta(Vector2(300.0F, 260.0F)); }},
      {"moved out of the list", [&] { card->SetParent(holder->transform(), false); }},
      {"moved into a list root of its own", [&] {
         card->SetParent(otherRoot->transform(), false);
         card->set_localPosition(Vector3(0.0F, 200.0F, 0.0F));
       }},
      {"that root made the view's list", [&] { view().backgroundRoot = otherRoot; }},
  };
  const auto regionOf = [&](const std::string& key) {
    for (const auto& info : registry().InteractionSurfaces()) {
      if (info->key == key) return info->region;
    }
    return Rect(-1.0F, -1.0F, -1.0F, -1.0F);
  };
  for (const Case& c : cases) {
    (void)regionOf("app:codex");
    c.change();
    EXPECT_EQ(regionOf("app:codex"), registry().VisibleRegion(card)) << c.name;
    EXPECT_EQ(regionOf("slot:single"), view().upperPanel->rect->rect()) << c.name;
  }
  EXPECT_LT(regionOf("app:codex").height(), 260.0F) << "the last root clips the card";
}

}  // namespace
}  // namespace oxu
