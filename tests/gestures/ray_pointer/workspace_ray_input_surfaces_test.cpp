/*
 * Drives a ray input component through lists of bindings, each tying a key to a panel rectangle,
 * and checks which target the left (0) and right (1) ray report. Two things are watched: the
 * observation read after a refresh and a step, and the geometry stamp with its refresh counters,
 * which tell an applied change from a skipped refresh. Most tests are tables whose rows run in
 * order on the same component, so a row starts from what the previous one left bound. Reordering
 * rows can therefore change the expected results.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/gestures/ray_pointer/ray_input_fixture.h"

namespace oxu::testing {
namespace {

using engine::Vector3;

TEST_F(RayInputTest, ConfiguresBothSidesFromTheRigAndTagsThemWithItsRegistry) {
  const auto& report = input_->Report();
  EXPECT_TRUE(report.configured);
  ASSERT_FALSE(report.notes.empty());
  EXPECT_EQ(report.notes.back(), "configured:ISDK205-raw-hands");
  EXPECT_TRUE(input_->RegistryTag().starts_with("OxuRayQuery:"));
  // The prefix is 12 characters long, so the whole tag must be 44.
  EXPECT_EQ(input_->RegistryTag().size(), std::string("OxuRayQuery:").size() + 32);
  EXPECT_TRUE(input_->LifecycleReady());

  // A second component is configured without a rig, so the one from the fixture stays usable for
  // the side check below.
  auto bare = engine::GameObject::Create("Bare")->AddComponent<Input>();
  bare->Configure(nullptr);
  EXPECT_FALSE(bare->Report().configured);
  EXPECT_EQ(bare->Report().notes.back(), "configure:no-raw-hand-rig");
  // One observation serves both failing reads. A failing read must still write its reason, or the
  // second check would see the text of the first.
  RayObservation observation;
  EXPECT_FALSE(bare->TryRead(0, &samples_[0], true, observation));
  EXPECT_EQ(observation.reason, "sdk-hand-not-configured");
  // This component is configured, so the refusal can only come from the side: 0 and 1 exist, 2
  // does not.
  EXPECT_FALSE(input_->TryRead(2, &samples_[0], true, observation));
  EXPECT_EQ(observation.reason, "invalid-side");
}

// Change detection: what a refresh does with the geometry stamp and the refresh counters.
TEST_F(RayInputTest, RefreshRecreatesOnlyWhatChangedAndCountsSkippedRefreshes) {
  const auto a = Panel("A", {0, 1.5F, 1.0F});
  const auto b = Panel("B", {0.5F, 1.5F, 1.0F});
  input_->RefreshSurfaces({Bind("app:a", a), Bind("app:b", b)});
  const int stamp = input_->GeometryStamp();
  // Held by reference: the counters seen through it move with later refreshes, which is why the
  // loop below copies them into plain ints before it refreshes.
  const auto& report = input_->Report();
  EXPECT_EQ(report.finiteSurfaces, 2);

  struct Case {
    const char* name;
    std::vector<Binding> bindings;
    bool advances;
  };
  // Same key as before but on the rectangle of app:b, so two keys share one rectangle for that
  // row.
  Binding moved = Bind("app:a", b);
  Binding narrowed = Bind("app:a", a);
  // Spans x from -100 to 100 and y from -150 to 150. The panel's right edge is at 200, so this
  // cuts the width and leaves the top edge alone.
  narrowed.region = {-100, -150, 200, 300};
  Binding reordered = Bind("app:b", b);
  // Rows are compared with the state the row before them left. The first two leave the stamp as it
  // is and the other four add one each, so the loop ends at stamp + 4. Row four repeats the
  // bindings of row one and still counts, because row three moved app:a in between.
  const Case cases[] = {
      {"identical bindings over unchanged rectangles", {Bind("app:a", a), Bind("app:b", b)}, false},
      {"a second binding of a key is ignored", {Bind("app:a", a), Bind("app:b", b), Bind("app:a", b)}, false},
      {"a key on another rectangle is created anew", {moved, Bind("app:b", b)}, true},
      {"back on its own rectangle", {Bind("app:a", a), Bind("app:b", b)}, true},
      {"a narrower region", {narrowed, Bind("app:b", b)}, true},
      {"a key removed", {reordered}, true},
  };
  int expected = stamp;
  for (const Case& c : cases) {
    const int skipped = report.geometryRefreshSkipped;
    const int refreshes = report.geometryRefreshes;
    input_->RefreshSurfaces(c.bindings);
    expected += c.advances ? 1 : 0;
    EXPECT_EQ(input_->GeometryStamp(), expected) << c.name;
    EXPECT_EQ(report.geometryRefreshSkipped, skipped + (c.advances ? 0 : 1)) << c.name;
    EXPECT_EQ(report.geometryRefreshes, refreshes + (c.advances ? 1 : 0)) << c.name;
  }
  // The last row bound app:b alone, so app:a must be gone from the count as well.
  EXPECT_EQ(input_->SurfaceCount(), 1U);

  // Re-applying: a rectangle that moved changes its matrix (exact comparison), one that did not skips.
  input_->RefreshSurfaces();
  EXPECT_EQ(input_->GeometryStamp(), expected);
  // In single precision this literal becomes the next value above 1, about 1.00000012. A
  // comparison with a tolerance would call the matrix unchanged and skip the refresh.
  b->transform()->set_position({0.5F, 1.5F, 1.0000001F});
  input_->RefreshSurfaces();
  EXPECT_EQ(input_->GeometryStamp(), expected + 1);
}

// Re-applying reuses what it read while nothing it reads changed; every change below reaches the
// target only through its parent, its object or its own entry and must still be applied, both right
// after an apply and right after a refresh that found every target current (which lets the next
// one skip its reads while no transform moved and no object changed activity).
TEST_F(RayInputTest, ReapplyingFollowsEveryChangeThatReachesATargetFromAbove) {
  for (const bool afterQuietRefresh : {false, true}) {
    SCOPED_TRACE(afterQuietRefresh ? "after a quiet refresh" : "after the last apply");
    // The scene is built anew for each pass, since the cases leave the holder moved, turned and
    // scaled and the panel under another parent.
    auto holder = engine::RectTransform::Create("Holder");
    holder->set_sizeDelta({1000, 1000});
    holder->transform()->set_position({0, 1.5F, 1.0F});
    auto panel = engine::RectTransform::Create("Panel", holder->transform());
    panel->set_sizeDelta({400, 300});
    // Turns the 400 by 300 units of the rectangle into 0.4 by 0.3 m while the holder has unit
    // scale.
    panel->set_localScale({0.001F, 0.001F, 0.001F});
    const auto sibling = Panel("Sibling", {0.5F, 1.5F, 1.0F});
    // Keeps its world position under the holder. It is never bound, so its changes touch the same
    // hierarchy as the target without reaching it.
    sibling->SetParent(holder->transform(), true);
    const auto elsewhere = Panel("Elsewhere", {-0.5F, 1.5F, 1.0F});
    // The only refresh in this test that passes bindings. The later ones take no argument and work
    // from this list, so any change must be found by reading the scene.
    input_->RefreshSurfaces({Bind("app:a", panel)});
    const auto& report = input_->Report();

    struct Case {
      const char* name;
      std::function<void()> change;
      bool applies;
    };
    // The changes add up: the panel shrinks under a holder that is already moved, turned and
    // scaled. Hiding and showing the holder are two rows because each of them has to be applied on
    // its own.
    const Case cases[] = {
        {"nothing changed", [] {}, false},
        {"the parent moved", [&] { holder->transform()->set_position({0, 1.6F, 1.0F}); }, true},
        {"the parent turned", [&] { holder->transform()->set_localRotation(engine::Quaternion::Euler(0, 5, 0)); }, true},
        {"the parent scaled", [&] { holder->set_localScale({1.0F, 1.0F, 2.0F}); }, true},
        {"a sibling moved", [&] { sibling->transform()->set_position({0.6F, 1.5F, 1.0F}); }, false},
        {"the rectangle shrank inside its region", [&] { panel->set_sizeDelta({200, 300}); }, true},
        {"the parent hidden", [&] { holder->gameObject()->SetActive(false); }, true},
        {"and shown again", [&] { holder->gameObject()->SetActive(true); }, true},
        {"the target's own object switched off behind its back",
         [&] { panel->transform()->GetChild(0)->gameObject()->SetActive(false); }, true},
        {"something else shown and hidden", [&] {
           // Activity changes twice but ends where it began, so the refresh may have to read
           // again, yet it must find nothing to apply and count as skipped.
           sibling->gameObject()->SetActive(false);
           sibling->gameObject()->SetActive(true);
         }, false},
        {"the rectangle moved under another parent", [&] { panel->SetParent(elsewhere->transform(), false); }, true},
    };
    for (const Case& c : cases) {
      // These refreshes must come before the stamp and the skip count are copied: a refresh that
      // finds nothing to do raises the skip count itself and would spoil the expected difference
      // of one.
      if (afterQuietRefresh) {
        input_->RefreshSurfaces();
        input_->RefreshSurfaces();
      }
      const int stamp = input_->GeometryStamp();
      const int skipped = report.geometryRefreshSkipped;
      c.change();
      input_->RefreshSurfaces();
      EXPECT_EQ(input_->GeometryStamp(), stamp + (c.applies ? 1 : 0)) << c.name;
      EXPECT_EQ(report.geometryRefreshSkipped, skipped + (c.applies ? 0 : 1)) << c.name;
    }
    // An apply after the switch-off switched the target's object back on.
    EXPECT_TRUE(panel->transform()->GetChild(0)->gameObject()->activeSelf());
  }
}

// A key that leaves the bindings and comes back (a card scrolled out of a list and in again) is
// hit exactly as a new binding would be: not while it is away, with its new mask once back, and
// never on the rectangle it left when it comes back on another one, however many keys are away.
TEST_F(RayInputTest, AKeyThatLeavesAndComesBackIsHitAsANewOne) {
  // Near stands 0.1 m in front of Far on the same line, so Far is reported only when app:near is
  // out of the way. Aside is 0.8 m to the right, where neither ray reaches it.
  const auto near = Panel("Near", {0, 1.5F, 0.9F});
  const auto far = Panel("Far", {0, 1.5F, 1.0F});
  const auto aside = Panel("Aside", {0.8F, 1.5F, 0.9F});
  Binding leftOnly = Bind("app:near", near);
  // Bit 0 of the mask is the left hand, so the right ray has to pass through this target to Far.
  leftOnly.sideMask = 1;
  std::vector<Binding> crowd{Bind("app:near", near), Bind("app:far", far)};
  // Twenty more keys, all on Aside. They raise the number of entries that come and go without
  // changing what the rays hit.
  for (int i = 0; i < 20; ++i) crowd.push_back(Bind("app:extra-" + std::to_string(i), aside));
  struct Case {
    const char* name;
    std::vector<Binding> bindings;
    const char* left;
    const char* right;
  };
  // In the row "near back beside the rays" the key returns on Aside. If its old place on Near
  // could still be hit, the reads would give app:near instead of app:far.
  const Case cases[] = {
      {"both bound", {Bind("app:near", near), Bind("app:far", far)}, "app:near", "app:near"},
      {"near left", {Bind("app:far", far)}, "app:far", "app:far"},
      {"near back for the left hand only", {Bind("app:far", far), leftOnly}, "app:near", "app:far"},
      {"near left again", {Bind("app:far", far)}, "app:far", "app:far"},
      {"near back beside the rays", {Bind("app:far", far), Bind("app:near", aside)}, "app:far", "app:far"},
      {"near back on its own rectangle", {Bind("app:far", far), Bind("app:near", near)}, "app:near", "app:near"},
      {"a crowd", crowd, "app:near", "app:near"},
      {"the crowd left", {Bind("app:far", far)}, "app:far", "app:far"},
      {"the crowd back", crowd, "app:near", "app:near"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input_->RefreshSurfaces(c.bindings);
    Step();
    // No row repeats a key and all regions can be formed, so the surface count equals the number
    // of bindings, 22 for the crowd.
    EXPECT_EQ(input_->Report().finiteSurfaces, static_cast<std::int32_t>(c.bindings.size()));
    const RayObservation left = Read(0);
    const RayObservation right = Read(1);
    // Valid means the ray could be read, not that it hit something, so the keys are compared
    // separately.
    ASSERT_TRUE(left.valid && right.valid) << left.reason << " / " << right.reason;
    EXPECT_EQ(left.targetKey, c.left);
    EXPECT_EQ(right.targetKey, c.right);
  }
}

// More keys leave their rectangles in one refresh than can wait parked: the oldest parked
// entries are destroyed while the same keys are bound anew.
TEST_F(RayInputTest, ACrowdMovingToOtherRectanglesAtOnceIsBoundAnew) {
  const auto aside = Panel("Aside", {0.8F, 1.5F, 1.0F});
  const auto front = Panel("Front", {0, 1.5F, 1.0F});
  std::vector<Binding> before;
  std::vector<Binding> after;
  for (int i = 0; i < 20; ++i) {
    const std::string key = "app:crowd-" + std::to_string(i);
    before.push_back(Bind(key, aside));
    after.push_back(Bind(key, front));
  }
  input_->RefreshSurfaces(before);
  Step();
  // All twenty start out of reach, which proves that the hits further down come from the second
  // list.
  EXPECT_TRUE(Read(0).targetKey.empty());
  input_->RefreshSurfaces(after);
  Step();
  // Twenty and not forty: an entry left behind on Aside no longer counts once its key is bound to
  // Front.
  EXPECT_EQ(input_->SurfaceCount(), 20U);
  // The twenty targets lie at the same distance, so the test leaves open which of them wins and
  // checks only the prefix.
  EXPECT_TRUE(Read(0).targetKey.starts_with("app:crowd-"));
  EXPECT_TRUE(Read(1).targetKey.starts_with("app:crowd-"));
}

TEST_F(RayInputTest, TheFirstBindingOfAKeyIsTheOneHit) {
  const auto front = Panel("Front", {0, 1.5F, 1.0F});
  // Key and rectangle are the same for both, so the third argument is what shows in the
  // observation which binding was kept.
  Binding first = Bind("app:a", front, "first");
  Binding second = Bind("app:a", front, "second");
  input_->RefreshSurfaces({first, second});
  Step();
  const RayObservation observation = Read(0);
  ASSERT_TRUE(observation.valid) << observation.reason;
  EXPECT_TRUE(observation.hasTarget);
  EXPECT_EQ(observation.targetIdentity, "first");
  EXPECT_EQ(observation.targetContext, "workspace/first");
}

// Which ray hits what: side masks, projection-only targets, blockers, inactive and unformable targets.
TEST_F(RayInputTest, SideMasksProjectionOnlyAndBlockersDecideWhatEachRayHits) {
  struct Case {
    const char* name;
    // Bit 0 stands for the left hand and bit 1 for the right, so 3 admits both and 0 neither.
    int sideMask;
    bool projectionOnly;
    bool active;
    std::string identity;
    bool left;
    bool right;
    // Compared only in rows where the left ray hits; in the others its value has no effect.
    bool hasTarget;
  };
  const Case cases[] = {
      {"both hands", 3, false, true, "app:a", true, true, true},
      {"side mask 1: left only", 1, false, true, "app:a", true, false, true},
      {"side mask 2: right only", 2, false, true, "app:a", false, true, true},
      {"side mask 0: nobody", 0, false, true, "app:a", false, false, true},
      {"projection only: no tags", 3, true, true, "app:a", false, false, true},
      {"inactive", 3, false, false, "app:a", false, false, true},
      {"a blocker without identity is hit but has no target", 3, false, true, "", true, true, false},
  };
  const auto panel = Panel("Panel", {0, 1.5F, 1.0F});
  for (const Case& c : cases) {
    // Key and panel stay the same in all rows, so a refresh has to carry the new mask, flags and
    // identity over to a target that is already bound.
    Binding binding = Bind("app:a", panel, "x");
    binding.identity = c.identity;
    binding.sideMask = c.sideMask;
    binding.scrollProjectionOnly = c.projectionOnly;
    binding.active = c.active;
    // The row with an empty identity is also the one that blocks: the ray stops there and reports
    // the key, with blocked set and hasTarget clear.
    binding.blocksBehind = c.identity.empty();
    input_->RefreshSurfaces({binding});
    Step();
    const RayObservation left = Read(0);
    const RayObservation right = Read(1);
    ASSERT_TRUE(left.valid && right.valid) << c.name << ": " << left.reason << " / " << right.reason;
    EXPECT_EQ(left.targetKey == "app:a", c.left) << c.name;
    EXPECT_EQ(right.targetKey == "app:a", c.right) << c.name;
    if (c.left) {
      EXPECT_EQ(left.hasTarget, c.hasTarget) << c.name;
      EXPECT_EQ(left.blocked, !c.hasTarget) << c.name;
      EXPECT_NEAR(left.worldHit.z, 1.0F, 1e-4F) << c.name;
      // The panel faces back along the ray, so the normal points towards negative z.
      EXPECT_TRUE(left.hitNormal == Vector3(0, 0, -1)) << c.name;
    }
  }
}

// A list refreshed for one target's move stamps every binding anew. The stamp alone leaves the
// applied target as it was, while a stamp that comes with a change must apply the change.
TEST_F(RayInputTest, ARestampedBindingIsHitAsAFreshOneWouldBe) {
  const auto panel = Panel("Panel", {0, 1.5F, 1.0F});
  struct Case {
    const char* name;
    engine::Rect region;
    bool active;
    bool hit;
  };
  // Copied once, so rows that bring the whole region back use exactly the same values.
  const engine::Rect whole = panel->rect();
  const Case cases[] = {
      {"stamped only", whole, true, true},
      {"stamped with a region that leaves the aim out", {100, -150, 100, 300}, true, false},
      {"stamped only again", {100, -150, 100, 300}, true, false},
      {"stamped with the whole region back", whole, true, true},
      {"stamped inactive", whole, false, false},
      {"stamped active again", whole, true, true},
  };
  // Incremented before use, so the rows carry 2 to 7 and no two share a stamp.
  std::uint64_t generation = 1;
  for (const Case& c : cases) {
    Binding binding = Bind("app:a", panel);
    binding.generation = ++generation;
    binding.region = c.region;
    binding.active = c.active;
    const int stamp = input_->GeometryStamp();
    input_->RefreshSurfaces({binding});
    // The geometry stamp advances even in rows where only the generation differs, so it cannot be
    // used to tell whether the target itself changed.
    EXPECT_EQ(input_->GeometryStamp(), stamp + 1) << c.name << ": a new stamp is a change";
    Step();
    EXPECT_EQ(Read(0).targetKey == "app:a", c.hit) << c.name;
  }
}

TEST_F(RayInputTest, NearestTargetWinsAndEqualDistancesGoToTheHigherPriority) {
  const auto near = Panel("Near", {0, 1.5F, 0.9F});
  const auto far = Panel("Far", {0, 1.5F, 1.0F});
  const auto twin = Panel("Twin", {0, 1.5F, 0.9F});
  Binding n = Bind("app:near", near);
  Binding f = Bind("app:far", far);
  // A high priority does not make up for distance: app:far has 10 and lies at 1.0 m, yet app:near
  // at 0.9 m wins.
  f.hitPriority = 10;
  input_->RefreshSurfaces({f, n});
  Step();
  EXPECT_EQ(Read(1).targetKey, "app:near");
  Binding t = Bind("app:twin", twin);
  // Twin lies at the same 0.9 m as Near, so here the priority of 1 decides.
  t.hitPriority = 1;
  input_->RefreshSurfaces({f, n, t});
  Step();
  EXPECT_EQ(Read(1).targetKey, "app:twin");
}

TEST_F(RayInputTest, ATargetWhoseRegionCannotBeFormedStaysRegisteredButCannotBeHit) {
  const auto panel = Panel("Panel", {0, 1.5F, 1.0F});
  Binding outside = Bind("app:a", panel);
  outside.region = {500, 500, 10, 10};  // misses the rectangle entirely
  input_->RefreshSurfaces({outside});
  Step();
  EXPECT_EQ(input_->SurfaceCount(), 1U);
  EXPECT_TRUE(Read(0).targetKey.empty());
  engine::Rect bounded;
  // A width of zero, a width that is not a number and a null rectangle are each refused by the
  // return value.
  EXPECT_FALSE(Input::TryFiniteRegion(panel, {0, 0, 0, 10}, bounded));
  EXPECT_FALSE(Input::TryFiniteRegion(panel, {0, 0, std::nanf(""), 10}, bounded));
  EXPECT_FALSE(Input::TryFiniteRegion(nullptr, {0, 0, 1, 1}, bounded));
  ASSERT_TRUE(Input::TryFiniteRegion(panel, {100, 100, 400, 400}, bounded));
  // The region asks for 100 to 500 on both axes. The panel ends at x = 200 and y = 150, so 100 by
  // 50 remains.
  EXPECT_EQ(bounded, engine::Rect(100, 100, 100, 50));
}

}  // namespace
}  // namespace oxu::testing
