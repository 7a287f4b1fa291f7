/*
 * Runs the ray component inside the playing engine and checks what a read, its feedback and its
 * scroll projection report. Most tests follow one cycle: bind surfaces, aim, Step, then Read once
 * per side. The read fixes the gate result, the pinch edge and the hit for that frame, and
 * RefreshCurrentFeedback and TryProjectScrollViewport build on it. A further Step makes that read
 * out of date, so both refuse until the side is read again. Report collects the counters and the
 * last reason per hand, which the tests use to tell apart outcomes that look alike from outside.
 */
#include <gtest/gtest.h>

#include "tests/gestures/ray_pointer/ray_input_fixture.h"

namespace oxu::testing {
namespace {

using engine::Vector3;

TEST_F(RayInputTest, AReadPassesTheGateWithFreshDataAndACurrentPointer) {
  const RayObservation observation = Read(1);
  EXPECT_TRUE(observation.valid) << observation.reason;
  EXPECT_TRUE(observation.dataFresh);
  EXPECT_TRUE(observation.pointerValid);
  // Both numbers come from the SetContext(1, 1, ...) call in the fixture's constructor.
  EXPECT_EQ(observation.workspaceRevision, 1U);
  EXPECT_EQ(observation.calibrationEpoch, 1U);
  EXPECT_TRUE(observation.rawPointerOrigin == Origin(1));
  // The version stamped by the update callback equals the version of the data just read, so the
  // read used what this frame delivered.
  EXPECT_EQ(observation.sdkUpdateVersion, observation.dataVersion);
}

TEST_F(RayInputTest, ClosedGatesNameTheirCauseInOrder) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    bool available;
    const char* reason;
  };
  // The rows run on one component, one after the other, and each leaves a single condition unmet.
  // The last two share a reason text although one spoils the raw sample and the other the SDK hand
  // state: both sources have to be good, and the text does not tell which one failed.
  const Case cases[] = {
      {"input not available", [] {}, false, "input-unavailable"},
      {"pointer pose lags the SDK pose by more than 0.2 mm",
       [this] {
         // The lag is set before the new aim, so after the Step the hand data is new while the
         // pointer pose still belongs to the old aim.
         input_->PointerPose(1)->set_updateLag(1);
         Aim(1, {0.01F, 1.5F, 1.0F});
         Step();
       },
       true, "pointer-not-current"},
      {"an unreliable raw sample",
       [this] { samples_[1].fingerReliable[1] = false; }, true, "raw-confidence-system-or-context-gate"},
      {"a low-confidence thumb at the SDK",
       [this] {
         // Only the SDK state is lowered here; the raw sample still calls every finger reliable.
         HandStateOf(1).fingerConfidence[0] = xr::TrackingConfidence::Low;
         SetHandState(1, HandStateOf(1));
         Step();
       },
       true, "raw-confidence-system-or-context-gate"},
  };
  for (const Case& c : cases) {
    c.arrange();
    const RayObservation observation = Read(1, c.available);
    EXPECT_FALSE(observation.valid) << c.name;
    EXPECT_EQ(observation.reason, c.reason) << c.name;
    // Back to a good hand for the next case.
    input_->PointerPose(1)->set_updateLag(0);
    samples_[1] = ReliableSample();
    Aim(1, {0, 1.5F, 1.0F});
    Step();
    Step();
  }
}

TEST_F(RayInputTest, AReadWithoutAnUpdateInThisFrameIsNotCurrent) {
  Step();
  (void)Read(0);
  // The headset stops updating the hand: its manager is gone, the hand keeps its old data version.
  engine::Object::DestroyImmediate(manager_->gameObject());
  Step();
  // The engine frame has advanced without an update for the hand, so the old data is refused even
  // though it was good one frame earlier.
  const RayObservation observation = Read(0);
  EXPECT_FALSE(observation.dataFresh);
  EXPECT_EQ(observation.reason, "no-current-sdk-frame");
}

TEST_F(RayInputTest, AReadBeforeTheSdkStartedIsRefused) {
  // Created and configured but never stepped. It is refused although the sample and the hand rig
  // are the ones that work for input_.
  auto late = engine::GameObject::Create("Late")->AddComponent<Input>();
  late->Configure(&hands_);
  RayObservation observation;
  EXPECT_FALSE(late->TryRead(0, &samples_[0], true, observation));
  EXPECT_EQ(observation.reason, "await-sdk-start");
}

TEST_F(RayInputTest, TwoReadsInAFrameShareOneObservationAndOnlyTheFirstCarriesTheEdge) {
  const auto panel = Panel("Panel", {0, 1.5F, 1.0F});
  input_->RefreshSurfaces({Bind("app:a", panel)});
  Step();
  // The open read arms the hand; without it the pinch below would not be accepted as a select.
  EXPECT_EQ(Read(0).reason, "rearmed-unpinched");
  Aim(0, {0, 1.5F, 1.0F}, true);
  Step();
  const RayObservation first = Read(0);
  // Repeats the observation of the same frame but drops the edge flag, so two callers polling in
  // one frame cannot both act on one select. The sequence number stays at 1 and still tells a late
  // caller that a select took place.
  const RayObservation second = Read(0);
  EXPECT_TRUE(first.selectedThisRead) << first.reason;
  EXPECT_EQ(first.reason, "sdk-selected");
  EXPECT_FALSE(second.selectedThisRead);
  EXPECT_EQ(second.frame, first.frame);
  EXPECT_EQ(second.selectSequence, 1U);
  // Taken after two reads, so a third read in the same frame must leave it unchanged.
  const int drives = input_->Report().drives;
  (void)Read(0);
  EXPECT_EQ(input_->Report().drives, drives) << "one interactor update per side and frame";
  Aim(0, {0, 1.5F, 1.0F}, false);
  Step();
  EXPECT_TRUE(Read(0).unselectedThisRead);
  EXPECT_EQ(input_->Report().reliableSelects, 1);
  EXPECT_EQ(input_->Report().reliableUnselects, 1);
  // The repeated reads have not inflated the count: one pinch gives one native and one reliable
  // select.
  EXPECT_EQ(input_->Report().nativeSelects, 1);
}

TEST_F(RayInputTest, ContextChangesInterruptBothHandsAndUnchangedContextsNothing) {
  (void)Read(0);
  (void)Read(1);
  // Counts from here, so interruptions caused while the fixture was set up do not matter.
  const int before = input_->Report().interruptions;
  struct Case {
    const char* name;
    std::uint64_t revision;
    std::uint64_t epoch;
    const char* context;
    int interruptions;
  };
  // The rows build on each other, as each is compared with the context the previous row left. A
  // change adds 2, one interruption per hand, and a repeat adds 0, which lets a caller set the
  // context again without ending a held pinch.
  const Case cases[] = {
      {"the same values", 1, 1, "workspace", 0},
      {"only the context string", 1, 1, "settings:2", 2},
      {"the same again", 1, 1, "settings:2", 0},
      {"the revision", 2, 1, "settings:2", 2},
      {"the epoch", 2, 3, "settings:2", 2},
  };
  int expected = before;
  for (const Case& c : cases) {
    input_->SetContext(c.revision, c.epoch, c.context);
    expected += c.interruptions;
    EXPECT_EQ(input_->Report().interruptions, expected) << c.name;
  }
  EXPECT_EQ(input_->Report().left.reason, "input-context-changed");
  EXPECT_EQ(input_->Report().right.reason, "input-context-changed");
  // The stamp joins revision, epoch and context with colons. The context may contain a colon
  // itself, as it does here.
  EXPECT_EQ(input_->ContextStamp(), "2:3:settings:2");
  input_->InterruptHand(0, {});
  EXPECT_EQ(input_->Report().left.reason, "interrupted");
}

TEST_F(RayInputTest, TheCastRayStaysWithinTheBoundOfTheRawPointerWhileTheHandSweeps) {
  float worstOffset = 0;
  float worstAngle = 0;
  for (int frame = 0; frame < 90; ++frame) {
    const float t = static_cast<float>(frame) / 72.0F;
    // A quick sweep with a tremor: 0.5 m/s across, 3 cm shake.
    Aim(1, {0.5F * t + 0.03F * std::sin(40.0F * t), 1.5F + 0.03F * std::cos(33.0F * t), 1.0F});
    Step();
    const RayObservation observation = Read(1);
    ASSERT_TRUE(observation.valid) << observation.reason;
    worstOffset = std::max(worstOffset, observation.pointerPositionOffsetMetres);
    worstAngle = std::max(worstAngle, observation.pointerDirectionOffsetDegrees);
  }
  // These are the default bounds of PointerStability, 0.012 m and 1.5 degrees, with a little room
  // for float rounding.
  EXPECT_LE(worstOffset, 0.012F + 1e-6F);
  EXPECT_LE(worstAngle, 1.5F + 1e-3F);
  EXPECT_GT(worstAngle, 0.5F) << "the filter smooths at all";
}

TEST_F(RayInputTest, ACapturedScrollPointerIsUsedUnfiltered) {
  input_->SetCapturedScrollPointer(1, "settings:slider:x", true);  // not a responsive viewport
  Aim(1, {0.1F, 1.5F, 1.0F});
  Step();
  EXPECT_FALSE(Read(1).activeCapturePointer);
  // Both prefixes count as responsive, unlike the settings slider above. The second key takes over
  // directly from the first, with no release in between.
  for (const char* key : {"background:list", "content:notes"}) {
    for (int i = 0; i < 3; ++i) {
      // Set again before every frame, ahead of the Step and the Read that use it.
      input_->SetCapturedScrollPointer(1, key, true);
      Aim(1, {0.1F * static_cast<float>(i), 1.5F, 1.0F});
      Step();
      const RayObservation observation = Read(1);
      EXPECT_TRUE(observation.activeCapturePointer) << key;
      EXPECT_EQ(observation.pointerStabilityReason, "captured-current-system-pointer") << key;
      EXPECT_FALSE(observation.pointerSmoothed) << key;
    }
  }
  input_->SetCapturedScrollPointer(1, "background:list", false);
  Step();
  // The filter starts again from the present pose, so the pointer is not pulled towards one from
  // before the capture.
  EXPECT_EQ(Read(1).pointerStabilityReason, "current-pointer-reset") << "leaving the capture resets";
}

TEST_F(RayInputTest, FeedbackShowsTheLineAndAReticleThatGrowsWhilePinched) {
  const auto panel = Panel("Panel", {0, 1.5F, 1.0F});
  input_->RefreshSurfaces({Bind("app:a", panel)});
  Step();
  (void)Read(1);
  // Runs after the read of the same frame, which lets it draw the hit already found instead of
  // casting a second time.
  input_->RefreshCurrentFeedback();
  const auto line = input_->Line(1);
  const auto reticle = input_->Reticle(1);
  ASSERT_TRUE(line->enabled());
  ASSERT_TRUE(reticle->enabled());
  // The reticle's points lie around its own centre, so the length of one of them is the radius: 3
  // mm here and 3.5 mm while pinched.
  EXPECT_NEAR(reticle->GetPosition(0).magnitude(), 0.003F, 1e-6F);
  EXPECT_TRUE(*line->propertyBlock().GetColor("_Color") == engine::Color(0.45F, 0.83F, 1.0F, 0.85F));
  // The segment sits between hand and hit, at most 0.32 m long.
  EXPECT_LE(Vector3::Distance(line->GetPosition(0), line->GetPosition(11)), 0.32F + 1e-5F);
  EXPECT_EQ(input_->Report().rightFeedback.reason, "sdk-current-primary-query-reused");
  // Geometry that changes after the read invalidates its hit; the feedback queries anew.
  panel->transform()->set_position({0.0F, 1.5F, 1.01F});
  // Called without bindings, it keeps the present ones and looks at their geometry again. The
  // panel has moved back by 1 cm, so the hit at z = 1.0 no longer holds and the hand's target is
  // dropped.
  input_->RefreshSurfaces();
  EXPECT_EQ(input_->Report().rightFeedback.reason, "feedback-geometry-invalidated");
  EXPECT_FALSE(input_->Report().right.hasTarget);
  input_->RefreshCurrentFeedback();
  EXPECT_EQ(input_->Report().rightFeedback.reason, "sdk-current-finite-feedback-only");
  // The hit now lies on the moved panel, which shows that the feedback did not fall back on the
  // earlier result.
  EXPECT_NEAR(input_->Report().rightFeedback.worldHit.z, 1.01F, 1e-4F);

  Aim(1, {0, 1.5F, 1.0F}, true);
  Step();
  (void)Read(1);
  input_->RefreshCurrentFeedback();
  EXPECT_NEAR(reticle->GetPosition(0).magnitude(), 0.0035F, 1e-6F);
  EXPECT_TRUE(*line->propertyBlock().GetColor("_Color") == engine::Color(0.38F, 1.0F, 0.64F, 0.95F));

  Step();  // not read in this frame
  // Without a read in this frame the line is hidden, so a ray from an older pose does not linger.
  input_->RefreshCurrentFeedback();
  EXPECT_FALSE(line->enabled());
  EXPECT_EQ(input_->Report().rightFeedback.reason, "feedback-source-not-current");
}

TEST_F(RayInputTest, FeedbackReadsATargetsRegionAfreshOnceItsRectangleChangedAfterTheRefresh) {
  const auto panel = Panel("Panel", {0, 1.5F, 1.0F});
  // Stands 0.8 m to the side, outside the aim. It is there only to be removed, which changes the
  // set of surfaces without touching the target.
  const auto aside = Panel("Aside", {0.8F, 1.5F, 1.0F});
  input_->RefreshSurfaces({Bind("app:a", panel), Bind("app:b", aside)});
  Step();
  ASSERT_EQ(Read(1).targetKey, "app:a");
  input_->RefreshSurfaces({Bind("app:a", panel)});  // a new stamp: the feedback queries anew
  // The rectangle collapses after the refresh; its clipper still spans the old region.
  panel->set_sizeDelta({0, 300});
  input_->RefreshCurrentFeedback();
  EXPECT_EQ(input_->Report().rightFeedback.reason, "sdk-current-no-finite-feedback");
  EXPECT_FALSE(input_->Report().rightFeedback.hasTarget);
}

class RayInputWithoutShaderTest : public RayInputTest {
 protected:
  // Leaves the feedback shader unregistered, while everything else is set up as usual.
  RayInputWithoutShaderTest() : RayInputTest(false) {}
};

TEST_F(RayInputWithoutShaderTest, NoFeedbackIsEverShownAndReadsStillWork) {
  const auto panel = Panel("Panel", {0, 1.5F, 1.0F});
  input_->RefreshSurfaces({Bind("app:a", panel)});
  Step();
  const RayObservation observation = Read(1);
  EXPECT_TRUE(observation.valid);
  // The hit test does not depend on the feedback: the target is found even though nothing can be
  // drawn.
  EXPECT_EQ(observation.targetKey, "app:a");
  input_->RefreshCurrentFeedback();
  EXPECT_FALSE(input_->Line(1)->enabled());
  EXPECT_FALSE(input_->Reticle(1)->enabled());
}

// Scroll projection: which targets project, and the gates that refuse i
TEST_F(RayInputTest, ScrollProjectionFollowsTheUnboundedPlaneOfScrollTargetsOnly) {
  const auto panel = Panel("List", {0, 1.5F, 1.0F});
  struct Case {
    const char* name;
    std::string key;
    std::string identity;
    bool continuation;
    bool projects;
  };
  // All rows use the same panel and the same good aim, so only the key, the identity and the flag
  // decide. The flag is needed but not enough: a button with the flag set is still refused. A
  // settings identity is refused even under a content key, so both names are checked.
  const Case cases[] = {
      {"a list", "background:list", "background:list", true, true},
      {"no scroll continuation", "background:list", "background:list", false, false},
      {"a button", "button:recenter", "button:recenter", true, false},
      {"a settings key", "settings:row", "settings:row", true, false},
      {"a settings identity", "content:a", "settings:a", true, false},
      {"the settings surface", "surface:settings", "surface:settings", true, false},
      {"a drop surface", "raydrop:slot:0", "slot:0", true, false},
  };
  for (const Case& c : cases) {
    Binding binding = Bind(c.key, panel, c.identity);
    binding.allowScrollContinuation = c.continuation;
    input_->RefreshSurfaces({binding});
    Aim(1, {0, 1.5F, 1.0F});
    Step();
    Step();
    ASSERT_TRUE(Read(1).valid);
    Input::ScrollProjection projection;
    // The 1 is the generation that Bind gives every binding.
    EXPECT_EQ(input_->TryProjectScrollViewport(1, c.key, c.identity, 1, projection), c.projects) << c.name;
  }

  Binding list = Bind("background:list", panel);
  list.allowScrollContinuation = true;
  input_->RefreshSurfaces({list});
  Aim(1, {0.0F, 1.9F, 1.0F});  // 0.4 m above the panel's centre: outside its 0.3 m height
  Step();
  Step();
  ASSERT_TRUE(Read(1).valid);
  Input::ScrollProjection projection;
  // The panel ends 0.15 m above its centre, so a hit limited to the rectangle would fail. The
  // projection uses the whole plane and reports through withinFinite that the point lies outside,
  // which lets a captured scroll go on past the edge.
  ASSERT_TRUE(input_->TryProjectScrollViewport(1, "background:list", "background:list", 1, projection));
  EXPECT_FALSE(projection.withinFinite);
  EXPECT_EQ(projection.reason, "sdk-secondary-captured-scroll-overshoot-only");
  EXPECT_TRUE(projection.rawProjectionValid);
  // Target height 1.9 minus centre height 1.5 gives 0.4 m, in metres and not in the panel's own
  // units.
  EXPECT_NEAR(projection.rawLocalPointMetres.y, 0.4F, 2e-3F);
  EXPECT_GT(projection.localPointMetres.y, 0.15F) << "the filtered ray lags within its bound, still outside";

  struct Refusal {
    const char* name;
    std::function<void()> arrange;
  };
  const Refusal refusals[] = {
      {"a context token of another context", [this] { input_->SetContext(1, 1, "picker:run/1"); }},
      {"a read of an earlier frame", [this] { Step(); }},
  };
  for (const Refusal& r : refusals) {
    // Every row starts from a new frame with a valid read, so the refusal can only come from what
    // arrange does next.
    Step();
    ASSERT_TRUE(Read(1).valid) << r.name;
    r.arrange();
    EXPECT_FALSE(input_->TryProjectScrollViewport(1, "background:list", "background:list", 1, projection)) << r.name;
    // The projection object still holds the earlier success, so this also checks that a refusal
    // writes its own reason.
    EXPECT_EQ(projection.reason, "captured-scroll-source-not-current") << r.name;
    // Restores the context for the next row; after the second row it changes nothing and
    // interrupts nobody.
    input_->SetContext(1, 1, "workspace");
  }
}

}  // namespace
}  // namespace oxu::testing

namespace oxu::testing {
namespace {

// A pinch held while tracking drops for one frame comes back without a new select edge, once.
TEST_F(RayInputTest, AHeldPinchInterruptedForAFrameIsResumedWithoutANewSelect) {
  const auto panel = Panel("Panel", {0, 1.5F, 1.0F});
  input_->RefreshSurfaces({Bind("app:a", panel)});
  Step();
  EXPECT_EQ(Read(0).reason, "rearmed-unpinched");
  // Refused, but counted: this is the first of the two rejections checked further down.
  EXPECT_FALSE(input_->ResumeExistingHeldSelection(0)) << "nothing to resume";
  Aim(0, {0, 1.5F, 1.0F}, true);
  Step();
  ASSERT_TRUE(Read(0).selectedThisRead);
  Step();
  // Set after the Step, since the sample is handed over at the read. The gap lasts one frame of
  // 1/72 s, far below the limits for taking up a lost pinch.
  samples_[0].fingerReliable[1] = false;  // one unreliable frame
  EXPECT_FALSE(Read(0).valid);
  samples_[0] = ReliableSample();
  Step();
  const RayObservation back = Read(0);
  EXPECT_TRUE(back.valid);
  // The observation is valid again, but the pinch alone does not restore the selection. The resume
  // has to be asked for in the frame of this read.
  EXPECT_EQ(back.reason, "await-reliable-unpinched");
  ASSERT_TRUE(input_->ResumeExistingHeldSelection(0));
  EXPECT_EQ(input_->Report().left.reason, "existing-frozen-selection-resumed-no-new-select");
  EXPECT_TRUE(input_->Report().left.resumedExistingSelection);
  EXPECT_EQ(input_->Report().resumedSelections, 1);
  // The pinch is already held again and no interruption is left to resume, so this is the second
  // rejection.
  EXPECT_FALSE(input_->ResumeExistingHeldSelection(0)) << "a resumed pinch is not resumed twice";
  EXPECT_EQ(input_->Report().continuationRejected, 2);
  // The release that follows is an ordinary reliable unselect.
  Aim(0, {0, 1.5F, 1.0F}, false);
  Step();
  EXPECT_TRUE(Read(0).unselectedThisRead);
}

}  // namespace
}  // namespace oxu::testing

namespace oxu::testing {
namespace {

TEST_F(RayInputTest, DisablingInterruptsBothHandsAndEnablingResumesReading) {
  const auto panel = Panel("Panel", {0, 1.5F, 1.0F});
  input_->RefreshSurfaces({Bind("app:a", panel)});
  Step();
  ASSERT_TRUE(Read(0).valid);
  input_->set_enabled(false);
  // The reason is there at once, without a Step or a Read in between.
  EXPECT_EQ(input_->Report().left.reason, "component-disabled");
  EXPECT_EQ(input_->Report().right.reason, "component-disabled");
  Step();
  // With the component disabled, a new frame and a good sample are not enough for a valid read.
  EXPECT_FALSE(Read(0).valid);
  input_->set_enabled(true);
  Step();
  const RayObservation observation = Read(0);
  EXPECT_TRUE(observation.valid) << observation.reason;
  // The surfaces were bound once, before the component was disabled, and the hit is found without
  // another RefreshSurfaces call.
  EXPECT_EQ(observation.targetKey, "app:a") << "targets are applied again";
}

}  // namespace
}  // namespace oxu::testing
