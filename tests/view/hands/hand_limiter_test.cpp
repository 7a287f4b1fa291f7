// The hand display limiter: its plans, its modes and their changes, the tie rule, releases in the
// late step, the surface bindings and its set-up errors.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/base/errors.h"
#include "tests/view/hands/hand_limiter_fixture.h"

namespace oxu::testing {
namespace {

using Planner = OxuHandSurfacePlanner;

TEST_F(HandLimiterTest, PalmPlanKeepsPalmAndTipsTwoMillimetresInFrontOrSaysWhyNot) {
  const OxuHandSurfaceBinding panel("content:a", AddPanel());
  const OxuHandSurfaceBinding empty("content:b", AddPanel(), engine::Rect(0, 0, 0, 10), true);
  struct Case {
    const char* name;
    OxuWorkspaceHandSample sample;
    const OxuHandSurfaceBinding* binding;
    std::string_view mode;
    std::string_view reason;
    float offset;
  };
  auto unreliable = HandSample(At(-0.035F), At(0.01F));
  unreliable.reliable = false;
  auto gesture = HandSample(At(-0.035F), At(0.01F));
  gesture.systemGesture = true;
  auto incomplete = HandSample(At(-0.035F), At(0.01F));
  incomplete.geometryComplete = false;
  auto lowMiddle = HandSample(At(0.01F), At(0.0F));
  lowMiddle.tips[2] = At(0.05F);
  lowMiddle.fingerReliable[2] = false;  // an unreliable tip deep in the panel does not push
  auto offPanelTip = HandSample(At(0.0F), At(0.0F));
  offPanelTip.tips[3] = At(0.08F, 0.4F);  // past the plane but not over the panel
  auto noIndex = HandSample(At(-0.05F), At(0.0F));
  noIndex.indexReliable = false;
  const Case cases[] = {
      {"palm 3.5 cm in front, tip 1 cm behind", HandSample(At(-0.035F), At(0.01F)), &panel, "palm", "", 0.012F},
      {"palm past 0.12", HandSample(At(-0.02F), At(0.119F)), &panel, "free", "excessive-display-depth", 0.121F},
      {"palm just too far in front", HandSample(At(-0.0351F), At(-0.001F)), &panel, "index", "", 0.0F},
      {"unreliable", unreliable, &panel, "free", "tracking-unreliable", 0.0F},
      {"system gesture", gesture, &panel, "free", "tracking-unreliable", 0.0F},
      {"geometry incomplete", incomplete, &panel, "free", "raw-geometry-incomplete", 0.0F},
      {"empty region", HandSample(At(-0.01F), At(0.0F)), &empty, "free", "surface-region-unavailable", 0.0F},
      {"unreliable tip ignored", lowMiddle, &panel, "palm", "", 0.012F},
      {"tip off the panel ignored", offPanelTip, &panel, "palm", "", 0.002F},
      {"palm off the edge", HandSample(At(0.0F, 0.5F), At(0.0F, 0.5F)), &panel, "free", "left-finite-surface-edge", 0.0F},
      {"palm over but far, no index", noIndex, &panel, "free", "left-surface-depth", 0.0F},
      {"index 4 cm in front", HandSample(At(0.0F, 0.5F), At(-0.04F)), &panel, "free", "left-surface-depth", 0.0F},
      {"index 13 cm behind", HandSample(At(0.0F, 0.5F), At(0.13F)), &panel, "free", "left-surface-depth", 0.0F},
      {"index at the surface", HandSample(At(0.0F, 0.5F), At(-0.001F)), &panel, "index", "", 0.0F},
  };
  for (const Case& c : cases) {
    const OxuHandConstraintPlan plan = Planner::PalmPlan(*c.binding, &c.sample);
    EXPECT_EQ(plan.mode, c.mode) << c.name;
    EXPECT_EQ(plan.reason, c.reason) << c.name;
    EXPECT_NEAR(plan.offset, c.offset, 1e-5F) << c.name;
    if (plan.mode == "palm") {
      EXPECT_NEAR(plan.translation.z, -c.offset, 1e-5F) << c.name;
    }
  }
  EXPECT_EQ(Planner::PalmPlan(panel, nullptr).reason, "tracking-unreliable");
}

TEST_F(HandLimiterTest, IndexPrewarmRunsFromNineCentimetresToTwoMillimetresInFront) {
  const OxuHandSurfaceBinding panel("content:a", AddPanel());
  struct Case {
    float depth;
    bool prewarm;
  };
  const Case cases[] = {{-0.091F, false}, {-0.09F, true}, {-0.05F, true}, {-0.0021F, true}, {-0.0019F, false}, {0.01F, false}};
  for (const Case& c : cases) {
    const auto sample = HandSample(At(-0.2F, 0.5F), At(c.depth));
    OxuHandConstraintPlan plan;
    EXPECT_EQ(Planner::IndexPrewarmPlan(panel, &sample, plan), c.prewarm) << c.depth;
    EXPECT_EQ(plan.mode, c.prewarm ? "index-prewarm" : "free") << c.depth;
    if (!c.prewarm) {
      EXPECT_EQ(plan.reason, "index-not-in-front-approach") << c.depth;
    }
  }
  // A palm plan of "palm" rules the prewarm out.
  const auto palm = HandSample(At(-0.02F), At(-0.05F));
  OxuHandConstraintPlan plan;
  EXPECT_FALSE(Planner::IndexPrewarmPlan(panel, &palm, plan));
}

TEST_F(HandLimiterTest, PalmModeMovesTheDisplayedWristTowardsTheUser) {
  limiter_->SetSurfaces({OxuHandSurfaceBinding("content:a", AddPanel())});
  const auto sample = HandSample(At(-0.035F), At(0.01F));
  Frame(nullptr, &sample, {}, "content:a");
  EXPECT_EQ(limiter_->Mode(1), "palm");
  EXPECT_EQ(limiter_->Key(1), "content:a");
  EXPECT_FALSE(limiter_->ReleaseReason(1).has_value());
  engine::Pose tracked;
  engine::Pose shown;
  const auto right = rig_->GetComponentsInChildren<isdk::Hand>(true)[1];
  ASSERT_TRUE(right->TryGetRootPose(tracked));
  ASSERT_TRUE(right->GetComponentInChildren<isdk::SyntheticHand>(true)->TryGetRootPose(shown));
  EXPECT_NEAR(shown.position.z - tracked.position.z, -0.012F, 1e-5F);
  EXPECT_NEAR((shown.position - tracked.position).magnitude(), 0.012F, 1e-5F);
  const auto& report = limiter_->Report();
  EXPECT_EQ(report.rightMode, "palm");
  EXPECT_EQ(report.palmModeFrames, 1);
  EXPECT_EQ(report.palmLimitedFrames, 1);
  EXPECT_NEAR(report.maxRequestedPalmOffset, 0.012F, 1e-6F);
}

TEST_F(HandLimiterTest, PrewarmedIndexSwitchesWithoutReleaseWhileDirectEntryCounts) {
  limiter_->SetSurfaces({OxuHandSurfaceBinding("content:a", AddPanel())});
  const auto far = HandSample(At(-0.2F, 0.5F), At(-0.05F));
  const auto near = HandSample(At(-0.2F, 0.5F), At(-0.001F));
  Frame(nullptr, &far);
  EXPECT_EQ(limiter_->Mode(1), "index-prewarm");
  const auto releases = limiter_->Report().releases;
  Frame(nullptr, &near);
  EXPECT_EQ(limiter_->Mode(1), "index");
  EXPECT_EQ(limiter_->Report().releases, releases);
  EXPECT_EQ(limiter_->Report().indexUnwarmedEntries, 0);
  EXPECT_EQ(limiter_->Report().indexPrewarmFrames, 1);
  EXPECT_EQ(limiter_->Report().indexModeFrames, 2);

  // The left hand touches the panel directly at 1 mm: an unwarmed entry.
  Frame(&near, &near, "content:a", {});
  EXPECT_EQ(limiter_->Mode(0), "index");
  EXPECT_EQ(limiter_->Report().indexUnwarmedEntries, 1);
  // Pulled away past 9 cm: free again, with the reason of the search that found nothing.
  const auto gone = HandSample(At(-0.2F, 0.5F), At(-0.2F));
  Frame(&gone, &gone);
  EXPECT_EQ(limiter_->Mode(0), "free");
  EXPECT_EQ(limiter_->ReleaseReason(1), "no-finite-front-approach");
  EXPECT_EQ(limiter_->Report().leftMode, "free");
}

TEST_F(HandLimiterTest, EqualIndexDistancesGoToTheCurrentKeyThenTheOrdinallySmallerKey) {
  // Two panels over the same spot; "b" sits 0.05 mm behind "a", within the tie.
  const auto a = AddPanel(0.0F, kPanelZ);
  const auto b = AddPanel(0.0F, kPanelZ + 0.00005F);
  const auto c = AddPanel(0.0F, kPanelZ - 0.001F);
  const auto sample = HandSample(At(-0.2F, 0.5F), At(-0.05F));
  limiter_->SetSurfaces({OxuHandSurfaceBinding("panel:b", b), OxuHandSurfaceBinding("panel:a", a)});
  Frame(nullptr, &sample);
  EXPECT_EQ(limiter_->Key(1), "panel:a");  // neither is current: the smaller key
  Frame(nullptr, &sample, {}, "panel:b");
  EXPECT_EQ(limiter_->Key(1), "panel:b");
  Frame(nullptr, &sample);
  EXPECT_EQ(limiter_->Key(1), "panel:b");  // current key wins the tie
  // A panel nearer by more than the tie wins a fresh search, whatever its key.
  limiter_->SetSurfaces({OxuHandSurfaceBinding("panel:b", b), OxuHandSurfaceBinding("panel:a", a),
                         OxuHandSurfaceBinding("panel:z", c)});
  Frame(nullptr, &sample);
  EXPECT_EQ(limiter_->Key(1), "panel:b");  // the held surface still plans: no search
  const auto gone = HandSample(At(-0.2F, 0.5F), At(-0.3F));
  Frame(nullptr, &gone);
  Frame(nullptr, &sample);
  EXPECT_EQ(limiter_->Key(1), "panel:z");
  EXPECT_EQ(limiter_->ReleaseReason(1), std::nullopt);
}

// The search keeps each rectangle's origin and axis while its chain stands still: after every
// change of the rectangle or of what it hangs from, it must pick the surface and the depth that
// fresh readings give. Each step moves that answer, so a kept axis that missed it shows.
TEST_F(HandLimiterTest, PrewarmSearchFollowsEveryMoveOfARectangleAndWhatItHangsFrom) {
  auto shelf = engine::GameObject::Create("Shelf");
  shelf->transform()->set_position(At(0.0F));
  auto other = engine::GameObject::Create("Other shelf");
  other->transform()->set_position(At(-0.01F));
  const auto a = AddPanel();
  a->transform()->SetParent(shelf->transform(), true);
  const auto b = AddPanel(0.0F, kPanelZ + 0.02F);
  const std::vector<OxuHandSurfaceBinding> bindings{OxuHandSurfaceBinding("panel:a", a),
                                                    OxuHandSurfaceBinding("panel:b", b)};
  limiter_->SetSurfaces(bindings);
  auto sample = HandSample(At(-0.2F, 0.5F), At(-0.05F));
  const auto gone = HandSample(At(-0.2F, 0.5F), At(-0.3F));
  const auto turn = [](float degrees) { return Quaternion::Euler(Vector3(0.0F, degrees, 0.0F)); };
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"a moved behind b", [&] { a->transform()->set_position(At(0.03F)); }},
      {"a turned", [&] { a->transform()->set_localRotation(turn(60.0F)); }},
      {"a's shelf moved", [&] { shelf->transform()->set_position(At(0.02F)); }},
      {"a's shelf shrunk", [&] { shelf->transform()->set_localScale(Vector3(0.8F, 0.8F, 0.8F)); }},
      {"a's shelf turned", [&] { shelf->transform()->set_rotation(turn(-60.0F)); }},
      {"a moved to the other shelf", [&] { a->transform()->SetParent(other->transform(), false); }},
      {"the other shelf moved", [&] { other->transform()->set_position(At(0.01F)); }},
      {"the tip moved", [&] { sample = HandSample(At(-0.2F, 0.5F), At(-0.06F, 0.01F)); }},
  };
  std::string lastKey;
  float lastDepth = 0.0F;
  const auto check = [&](const std::string& step) {
    Frame(nullptr, &gone);  // the hand is freed, so the next frame searches
    ASSERT_EQ(limiter_->Mode(1), "free") << step;
    Frame(nullptr, &sample);
    const OxuHandSurfaceBinding* best = nullptr;
    float bestDepth = 0.0F;
    for (const auto& binding : bindings) {
      OxuHandConstraintPlan plan;
      if (!Planner::IndexPrewarmPlan(binding, &sample, plan)) continue;
      if (best == nullptr || plan.indexDepth > bestDepth) {
        best = &binding;
        bestDepth = plan.indexDepth;
      }
    }
    ASSERT_NE(best, nullptr) << step;
    EXPECT_EQ(limiter_->Mode(1), "index-prewarm") << step;
    EXPECT_EQ(limiter_->Key(1), best->key) << step;
    EXPECT_EQ(limiter_->Plan(1).indexDepth, bestDepth) << step;
    EXPECT_TRUE(best->key != lastKey || bestDepth != lastDepth) << step << " leaves the answer as it was";
    lastKey = best->key;
    lastDepth = bestDepth;
  };
  check("as placed");
  for (const auto& [step, change] : steps) {
    change();
    check(step);
  }
}

TEST_F(HandLimiterTest, LateStepReleasesWhatIsStaleHiddenOrGone) {
  const auto panel = AddPanel();
  limiter_->SetSurfaces({OxuHandSurfaceBinding("content:a", panel)});
  const auto sample = HandSample(At(-0.2F, 0.5F), At(-0.05F));
  Frame(&sample, &sample);
  ASSERT_EQ(limiter_->Mode(0), "index-prewarm");
  Frame(&sample, nullptr);  // the right hand's update was skipped
  EXPECT_EQ(limiter_->Mode(1), "free");
  EXPECT_EQ(limiter_->ReleaseReason(1), "sample-not-refreshed");
  EXPECT_EQ(limiter_->Report().staleSampleReleases, 1);
  EXPECT_EQ(limiter_->Mode(0), "index-prewarm");

  panel->gameObject()->SetActive(false);
  Frame(&sample, &sample);
  EXPECT_EQ(limiter_->Mode(0), "free");
  panel->gameObject()->SetActive(true);
  Frame(&sample, &sample);
  ASSERT_EQ(limiter_->Mode(0), "index-prewarm");
  limiter_->SetSurfaces(nullptr);
  EXPECT_EQ(limiter_->ReleaseReason(0), "surface-removed");
  EXPECT_EQ(limiter_->Report().finiteSurfaces, 0);

  // A caller's reason replaces the limiter's own; holding counts.
  limiter_->SetSurfaces({OxuHandSurfaceBinding("content:a", panel)});
  Frame(&sample, &sample);
  driver_->step = [&] { limiter_->UpdateHand(0, &sample, {}, true, OxuMockHandSurfaceVisual::HoldingReleaseReason); };
  engine_.Step(1.0 / 72.0);
  EXPECT_EQ(limiter_->ReleaseReason(0), "holding-or-dragging");
  EXPECT_EQ(limiter_->Report().holdingReleases, 1);
  EXPECT_EQ(limiter_->Report().holdingObservationSessions, 1);
  auto unreliable = sample;
  unreliable.reliable = false;
  Frame(&sample, &sample);
  Frame(&unreliable, &sample);
  EXPECT_EQ(limiter_->ReleaseReason(0), "tracking-unreliable");
  EXPECT_EQ(limiter_->Report().qualityLossReleases, 1);
}

// The runtime binds again whenever the view's surfaces may have changed: the same list changes
// nothing, while a panel that shrinks from under a tip or a region that leaves it frees the hand.
TEST_F(HandLimiterTest, RebindingTheSameSurfacesKeepsTheirHandsAndAChangedRegionReplansThem) {
  const auto panel = AddPanel();
  const std::vector<OxuHandSurfaceBinding> bindings{OxuHandSurfaceBinding("content:a", panel)};
  limiter_->SetSurfaces(bindings);
  const auto sample = HandSample(At(-0.2F, 0.5F), At(-0.05F, 0.1F));  // 10 cm right of the centre
  Frame(&sample, nullptr);
  ASSERT_EQ(limiter_->Mode(0), "index-prewarm");
  const auto rows = limiter_->Report().samplesWritten;
  for (int i = 0; i < 3; ++i) {
    limiter_->SetSurfaces(bindings);
    Frame(&sample, nullptr);
  }
  EXPECT_EQ(limiter_->Mode(0), "index-prewarm");
  EXPECT_EQ(limiter_->Report().releases, 0);
  EXPECT_EQ(limiter_->Report().samplesWritten, rows) << "nothing changed, so no row is due";

  panel->set_sizeDelta(engine::Vector2(100.0F, 200.0F));  // the tip is now past the edge
  limiter_->LateStep();
  EXPECT_EQ(limiter_->Mode(0), "free");
  EXPECT_EQ(limiter_->ReleaseReason(0), "visible-region-or-contact-changed");

  panel->set_sizeDelta(engine::Vector2(300.0F, 200.0F));
  Frame(&sample, nullptr);
  ASSERT_EQ(limiter_->Mode(0), "index-prewarm");
  limiter_->SetSurfaces({OxuHandSurfaceBinding("content:a", panel, engine::Rect(-150.0F, -100.0F, 100.0F, 200.0F))});
  EXPECT_EQ(limiter_->Mode(0), "free") << "a visible region that leaves the tip out";
  EXPECT_EQ(limiter_->ReleaseReason(0), "visible-region-or-contact-changed");
}

// A binding is tried first against the surface bound at its place last time: a list reordered,
// keys that trade rectangles and a region changed in place each still bind as a fresh look-up would.
TEST_F(HandLimiterTest, RebindingInAnotherOrderKeepsEveryKeyOnItsOwnRectangle) {
  const auto a = AddPanel();
  const auto b = AddPanel(0.4F);
  using Binding = OxuHandSurfaceBinding;
  limiter_->SetSurfaces({Binding("content:a", a), Binding("content:b", b)});
  const auto sample = HandSample(At(-0.2F, 0.5F), At(-0.05F));
  Frame(&sample, nullptr);
  ASSERT_EQ(limiter_->Mode(0), "index-prewarm");
  ASSERT_EQ(limiter_->Key(0), "content:a");

  limiter_->SetSurfaces({Binding("content:b", b), Binding("content:a", a)});
  Frame(&sample, nullptr);
  EXPECT_EQ(limiter_->Key(0), "content:a");
  EXPECT_EQ(limiter_->Report().releases, 0);

  // In the same order, the keys trade rectangles: each place holds its key on another one.
  limiter_->SetSurfaces({Binding("content:b", a), Binding("content:a", b)});
  EXPECT_EQ(limiter_->ReleaseReason(0), "surface-replaced");
  Frame(&sample, nullptr);
  EXPECT_EQ(limiter_->Key(0), "content:b") << "the key now on the touched rectangle";

  limiter_->SetSurfaces({Binding("content:b", a, engine::Rect(-150.0F, -100.0F, 100.0F, 200.0F)), Binding("content:a", b)});
  EXPECT_EQ(limiter_->ReleaseReason(0), "visible-region-or-contact-changed");
  EXPECT_EQ(limiter_->SurfaceCount(), 2U);

  // The second entry's place held the same key last time: still a duplicate.
  EXPECT_THROW(limiter_->SetSurfaces({Binding("content:a", b), Binding("content:a", b)}), engine::ArgumentException);
}

TEST_F(HandLimiterTest, DuplicateKeyThrowsAfterApplyingTheBindingsBeforeIt) {
  limiter_->SetSurfaces({OxuHandSurfaceBinding("content:old", AddPanel())});
  const auto a = AddPanel();
  const auto b = AddPanel(0.4F);
  const std::vector<OxuHandSurfaceBinding> bindings{OxuHandSurfaceBinding("content:a", a),
                                                    OxuHandSurfaceBinding("content:b", b),
                                                    OxuHandSurfaceBinding("content:a", b)};
  try {
    limiter_->SetSurfaces(bindings);
    FAIL() << "no error";
  } catch (const engine::ArgumentException& error) {
    EXPECT_STREQ(error.what(), "Duplicate display surface key.");
  }
  EXPECT_EQ(limiter_->SurfaceCount(), 3U);  // a and b bound, nothing removed
  EXPECT_THROW(limiter_->SetSurfaces({OxuHandSurfaceBinding("", a)}), engine::ArgumentException);
  EXPECT_THROW(limiter_->SetSurfaces({OxuHandSurfaceBinding("content:c", nullptr)}), engine::ArgumentException);
}

TEST_F(HandLimiterTest, SetUpErrorsCarryTheirCodes) {
  const auto expectCode = [](auto&& call, const char* code) {
    try {
      call();
      ADD_FAILURE() << code;
    } catch (const engine::InvalidOperationException& error) {
      EXPECT_STREQ(error.what(), code);
    }
  };
  expectCode([&] { limiter_->Configure(rig_); }, "MOCK_HAND_SURFACE_ALREADY_CONFIGURED");
  auto fresh = engine::GameObject::Create("Fresh")->AddComponent<OxuMockHandSurfaceVisual>();
  const auto sample = HandSample(At(0), At(0));
  expectCode([&] { fresh->UpdateHand(0, &sample, {}, false, std::nullopt); }, "MOCK_HAND_SURFACE_NOT_CONFIGURED");
  expectCode([&] { fresh->UpdatePetHand(0, &sample, false, std::nullopt); }, "MOCK_HAND_SURFACE_NOT_CONFIGURED");
  EXPECT_THROW(fresh->Configure(nullptr), engine::ArgumentNullException);
  EXPECT_THROW(limiter_->UpdateHand(2, &sample, {}, false, std::nullopt), engine::ArgumentOutOfRangeException);
  EXPECT_THROW(limiter_->UpdatePetHand(-1, &sample, false, std::nullopt), engine::ArgumentOutOfRangeException);

  // A rig with one hand, and one whose hand lacks its poke-limiter visual.
  auto oneHand = engine::Object::Instantiate(isdk::MakeTouchVisualRigPrefab());
  engine::Object::DestroyImmediate(oneHand->transform()->Find("RightHand")->gameObject());
  expectCode([&] { engine::GameObject::Create("A")->AddComponent<OxuMockHandSurfaceVisual>()->Configure(oneHand); },
             "MOCK_SURFACE_TWO_HANDS_REQUIRED");
  auto bare = engine::Object::Instantiate(isdk::MakeTouchVisualRigPrefab());
  engine::Object::DestroyImmediate(bare->GetComponentInChildren<isdk::HandPokeLimiterVisual>(true)->gameObject());
  expectCode([&] { engine::GameObject::Create("B")->AddComponent<OxuMockHandSurfaceVisual>()->Configure(bare); },
             "MOCK_SURFACE_OFFICIAL_VISUAL_COMPONENT_MISSING");
}

}  // namespace
}  // namespace oxu::testing
