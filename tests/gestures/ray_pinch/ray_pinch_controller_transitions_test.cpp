// The recogniser's per-hand transition table, replayed as scripted frames.
#include <gtest/gtest.h>

#include "gestures/ray_pinch/ray_pinch_controller.h"
#include "ray_pinch_test_support.h"

namespace oxu {
namespace {

using namespace ray_pinch_test;

// Replays lists of timed steps against a ray pinch controller and checks the kind, phase and,
// where given, the reason and scroll delta after a step. A Scenario pairs a name with such a list,
// and helper functions supply openings shared by several of them. Steps build on one another,
// because the controller measures holds, gaps and cooldowns from earlier ones; changing one time
// can shift the expected result of those after it. The tests group the paths by click, grab,
// scroll, slider and refused start, and give each scenario its own controller.
struct Scenario {
  const char* name;
  std::vector<Step> steps;
};

// Pressed at 0 on the card, held until the grab at 0.8 s.
std::vector<Step> GrabAtHoldTime() {
  // Pressing at 0.0 makes the time of a step equal to the time held. The last two steps pin the
  // tolerance of the hold: 2 ns short of 0.8 s is still a candidate, 1 ns short already counts as
  // held. The holds in between keep the frames close enough that no observation gap cancels the
  // candidate first.
  return Concat({{Open(0.0, K::Rearmed, P::Hover), Pinch(0.0, K::CandidateStarted, P::Candidate)},
                 HoldsUntil(0.1, 0.7),
                 {Hold(0.8 - 2e-9, K::None, P::Candidate), Hold(0.8 - 1e-9, K::HeldStarted, P::Held)}});
}

// First short pinch: pressed at 0.05, released after exactly 0.25 s.
std::vector<Step> FirstShortPinch() {
  // Released at 0.3 after a press at 0.05, the pinch lasts the full 0.25 s allowed. The wait for
  // the second pinch counts from the release, so it runs to 0.3 + 0.35 = 0.65. The open frames up
  // to 0.6 keep the hand observed during the wait.
  return {Open(0.0, K::Rearmed, P::Hover), Pinch(0.05, K::CandidateStarted, P::Candidate),
          Hold(0.15, K::None, P::Candidate), Hold(0.25, K::None, P::Candidate),
          Release(0.3, K::AwaitingSecondPinch, P::AwaitSecondPinch),
          Open(0.4, K::None, P::AwaitSecondPinch), Open(0.5, K::None, P::AwaitSecondPinch),
          Open(0.6, K::None, P::AwaitSecondPinch)};
}

TEST(RayPinchTransitionsTest, ClickPaths) {
  // Limits are met exactly on one side and just missed on the other. A second press at 0.65
  // continues the click, one at 0.66 is too late, and Tick reaches the same expiry without a
  // frame. A press from 0.05 to 0.31 lasts 0.26 s, over the 0.25 s limit. After the click at 0.7
  // the cooldown runs to 0.95, where the open frame arms the hand again. A press or release also
  // needs its edge; the selection state alone cancels.
  const Scenario scenarios[] = {
      {"resting open: Idle rearms every frame, Hover does not",
       {Open(0.0, K::Rearmed, P::Idle).With(NoHit()), Open(0.05, K::Rearmed, P::Idle).With(NoHit()),
        Open(0.1, K::Rearmed, P::Hover), Open(0.15, K::None, P::Hover), Open(0.2, K::None, P::Idle).With(NoHit())}},
      {"two short pinches click, then the cooldown, then rearm",
       Concat({FirstShortPinch(),
               {Pinch(0.65, K::CandidateStarted, P::Candidate, "SECOND_PINCH"),
                Release(0.7, K::ClickRequested, P::ReleaseWait), Open(0.8, K::None, P::ReleaseWait, "COOLDOWN"),
                Open(0.95, K::Rearmed, P::Hover), Pinch(1.0, K::CandidateStarted, P::Candidate)}})},
      {"a press longer than a short pinch is no click",
       {Open(0.0, K::Rearmed, P::Hover), Pinch(0.05, K::CandidateStarted, P::Candidate),
        Hold(0.15, K::None, P::Candidate), Hold(0.25, K::None, P::Candidate),
        Release(0.31, K::Cancelled, P::ReleaseWait, "NOT_A_SHORT_CLICK"),
        Open(0.4, K::None, P::ReleaseWait, "COOLDOWN"), Open(0.6, K::Rearmed, P::Hover)}},
      {"a short pinch without the click capability is no click",
       {Open(0.0, K::Rearmed, P::Hover), Pinch(0.05, K::CandidateStarted, P::Candidate).With(Caps(C::Grab)),
        Release(0.1, K::Cancelled, P::ReleaseWait, "NOT_A_SHORT_CLICK").With(Caps(C::Grab))}},
      {"a second press after the double-pinch gap",
       Concat({FirstShortPinch(),
               {Pinch(0.66, K::Cancelled, P::ReleaseWait, "SINGLE_SHORT_PINCH_EXPIRED")}})},
      {"a lone short pinch expires on the clock",
       Concat({FirstShortPinch(),
               {Tick(0.6), Open(0.65, K::None, P::AwaitSecondPinch), Tick(0.65),
                Tick(0.66, K::Cancelled, P::ReleaseWait, "SINGLE_SHORT_PINCH_EXPIRED")}})},
      {"the second pinch on another target",
       Concat({FirstShortPinch(), {Pinch(0.65, K::Cancelled, P::ReleaseWait, "DOUBLE_TARGET_CHANGED")
                                       .With([](auto& f) { f.HitTargetKey = "slot:b"; })}})},
      {"a pinch seen without its select edge while waiting",
       Concat({FirstShortPinch(), {Hold(0.65, K::Cancelled, P::ReleaseWait, "SELECT_EVIDENCE_MISSING")}})},
      {"a release without its unselect edge",
       {Open(0.0, K::Rearmed, P::Hover), Pinch(0.05, K::CandidateStarted, P::Candidate),
        Open(0.1, K::Cancelled, P::ReleaseWait, "RELEASE_EVIDENCE_MISSING")}},
  };
  for (const Scenario& s : scenarios) {
    // A new controller for each scenario keeps the phase, cooldown and clock of one from reaching
    // the next, so scenarios may all begin at 0.0 and be reordered freely.
    RayPinchController controller;
    Script(controller).Run(s.name, s.steps);
  }
}

TEST(RayPinchTransitionsTest, GrabAndDropPaths) {
  // A drop target first seen at 0.85 has to stay for 0.08 s: a release at 0.93 drops, one at 0.92
  // rolls back. A freeze lasts 0.3 s from the loss, so one begun at 0.85 is over at 1.15 even for
  // a reliable frame, and a second loss at 1.0 gets its own deadline of 1.3. When the clock finds
  // the gap, the first frame after it still reports the gap and only the next one resumes.
  // Releasing while frozen rolls back and does not drop.
  const Scenario scenarios[] = {
      {"held to the hold time, moved over a target and dropped once it settled",
       Concat({GrabAtHoldTime(),
               {Hold(0.85, K::DropTargetChanged, P::Held).With(DropOn("slot:b")),
                Hold(0.9, K::ProxyMoved, P::Held).With(DropOn("slot:b", {0, 0.01, 1})),
                Hold(0.91, K::None, P::Held).With(DropOn("slot:b", {0, 0.01, 1})),
                Release(0.93, K::DropRequested, P::ReleaseWait).With(DropOn("slot:b"))}})},
      {"released before the drop target was stable",
       Concat({GrabAtHoldTime(), {Hold(0.85, K::DropTargetChanged, P::Held).With(DropOn("slot:b")),
                                  Release(0.92, K::RolledBack, P::ReleaseWait, "NO_STABLE_FINITE_DROP_TARGET")
                                      .With(DropOn("slot:b"))}})},
      {"released over nothing",
       Concat({GrabAtHoldTime(), {Release(0.9, K::RolledBack, P::ReleaseWait, "NO_STABLE_FINITE_DROP_TARGET")}})},
      {"hold time reached without layout permission",
       Concat({{Open(0.0, K::Rearmed, P::Hover), Pinch(0.0, K::CandidateStarted, P::Candidate)},
               HoldsUntil(0.1, 0.7),
               {Hold(0.8, K::Cancelled, P::ReleaseWait, "LAYOUT_NOT_GRANTED").With([](auto& f) {
                 // Only the frame that reaches the hold time lacks the permission. A card without
                 // the grab capability ends with the same reason in the next scenario.
                 f.LayoutGranted = false;
               })}})},
      {"hold time reached on a card that cannot be grabbed",
       Concat({{Open(0.0, K::Rearmed, P::Hover), Pinch(0.0, K::CandidateStarted, P::Candidate).With(Caps(C::Click))},
               HoldsUntil(0.1, 0.7, Caps(C::Click)),
               {Hold(0.8, K::Cancelled, P::ReleaseWait, "LAYOUT_NOT_GRANTED").With(Caps(C::Click))}})},
      {"hold time reached with the ray off the card",
       Concat({{Open(0.0, K::Rearmed, P::Hover), Pinch(0.0, K::CandidateStarted, P::Candidate)},
               HoldsUntil(0.1, 0.7),
               {Hold(0.8, K::Cancelled, P::ReleaseWait, "CANDIDATE_TARGET_CHANGED").With(NoHit())}})},
      {"a short pinch followed by a long one grabs",
       Concat({{Open(0.0, K::Rearmed, P::Hover), Pinch(0.0, K::CandidateStarted, P::Candidate),
                Release(0.1, K::AwaitingSecondPinch, P::AwaitSecondPinch),
                Pinch(0.2, K::CandidateStarted, P::Candidate, "SECOND_PINCH")},
               HoldsUntil(0.3, 0.9), {Hold(1.0, K::HeldStarted, P::Held)}})},
      {"layout permission withdrawn while held",
       Concat({GrabAtHoldTime(), {Hold(0.85, K::RolledBack, P::ReleaseWait, "LAYOUT_PERMISSION_REVOKED")
                                      .With([](auto& f) { f.LayoutGranted = false; })}})},
      {"tracking lost and regained within the freeze",
       Concat({GrabAtHoldTime(),
               {Hold(0.85, K::Frozen, P::Frozen, "UNRELIABLE_INPUT").With(Untracked()),
                Hold(0.95, K::Resumed, P::Held), Hold(1.0, K::Frozen, P::Frozen, "UNRELIABLE_INPUT").With(Untracked()),
                Hold(1.1, K::None, P::Frozen, "UNRELIABLE_INPUT").With(Untracked()), Tick(1.2),
                Tick(1.3, K::RolledBack, P::ReleaseWait, "TRACKING_LOSS_TIMEOUT")}})},
      {"a frame gap found by the clock freezes; frames resume after it",
       Concat({GrabAtHoldTime(),
               {Tick(0.95, K::Frozen, P::Frozen, "OBSERVATION_GAP"),
                Hold(1.0, K::None, P::Frozen, "OBSERVATION_GAP"), Hold(1.05, K::Resumed, P::Held)}})},
      {"a frozen grab reached by a reliable frame after its deadline",
       Concat({GrabAtHoldTime(), {Hold(0.85, K::Frozen, P::Frozen, "UNRELIABLE_INPUT").With(Untracked()),
                                  Hold(0.95, K::None, P::Frozen, "UNRELIABLE_INPUT").With(Untracked()),
                                  Hold(1.05, K::None, P::Frozen, "UNRELIABLE_INPUT").With(Untracked()),
                                  Hold(1.15, K::RolledBack, P::ReleaseWait, "RECOVERY_RELEASED_OR_EXPIRED")}})},
      {"a frozen grab released",
       Concat({GrabAtHoldTime(), {Hold(0.85, K::Frozen, P::Frozen, "UNRELIABLE_INPUT").With(Untracked()),
                                  Release(0.9, K::RolledBack, P::ReleaseWait, "RECOVERY_RELEASED_OR_EXPIRED")}})},
      {"a frozen grab whose source went away",
       Concat({GrabAtHoldTime(), {Hold(0.85, K::Frozen, P::Frozen, "UNRELIABLE_INPUT").With(Untracked()),
                                  Hold(0.9, K::RolledBack, P::ReleaseWait, "SOURCE_OR_PERMISSION_CHANGED")
                                      .With([](auto& f) { f.CurrentSourceInstanceIdentity = "card-b"; })}})},
  };
  for (const Scenario& s : scenarios) {
    RayPinchController controller;
    Script(controller).Run(s.name, s.steps);
  }
}

TEST(RayPinchTransitionsTest, RayScrollPaths) {
  // The press is made with the same tweak as the open frame, so its wrist position is the zero
  // point for the travel in the steps that follow.
  const auto press = [](const Tweak& t) {
    return std::vector<Step>{Open(0.0, K::Rearmed, P::Hover).With(t), Pinch(0.0, K::CandidateStarted, P::Candidate).With(t)};
  };
  const Tweak picker = [](auto& f) {
    f.HitTargetKey = "picker:tab:1";
    // Without the grab capability, but able to scroll. The scenario expects this key to need 0.025
    // m of travel, so 0.024 m stays a candidate and 0.026 m starts with a delta of 0.001.
    f.HitCapabilities = C::Click | C::Scroll;
  };
  // The start delta leaves out the start distance: 0.013 - 0.012 = 0.001 upward, and -0.015 m
  // gives -0.003 downward. Later deltas are differences between frames, so going from 0.018 to
  // 0.008 yields -0.01, and no movement yields None. On a card that cannot scroll, 0.026 m is over
  // the 0.025 m move distance and cancels.
  const Scenario scenarios[] = {
      {"travel along the axis starts a scroll carrying only the travel beyond 0.012 m",
       Concat({press(WristUp(0.0)),
               {Hold(0.05, K::None, P::Candidate).With(WristUp(0.006)),
                Hold(0.1, K::ScrollStarted, P::Scrolling).With(WristUp(0.013)).Delta(0.001),
                Hold(0.15, K::ScrollDelta, P::Scrolling).With(WristUp(0.018)).Delta(0.005),
                Hold(0.2, K::None, P::Scrolling).With(WristUp(0.018)).Delta(0.0),
                Hold(0.25, K::ScrollDelta, P::Scrolling).With(WristUp(0.008)).Delta(-0.01),
                Release(0.3, K::ScrollEnded, P::ReleaseWait).With(WristUp(0.008)),
                Open(0.4, K::None, P::ReleaseWait, "COOLDOWN"), Open(0.55, K::Rearmed, P::Hover)}})},
      {"a picker target needs 0.025 m",
       Concat({press(picker),
               {Hold(0.05, K::None, P::Candidate).With(Both(picker, WristUp(0.013, C::Click | C::Scroll))),
                Hold(0.1, K::None, P::Candidate).With(Both(WristUp(0.024), picker)),
                Hold(0.15, K::ScrollStarted, P::Scrolling).With(Both(WristUp(0.026), picker)).Delta(0.001)}})},
      {"downward travel scrolls with a negative delta",
       Concat({press(WristUp(0.0)),
               {Hold(0.05, K::ScrollStarted, P::Scrolling).With(WristUp(-0.015)).Delta(-0.003)}})},
      {"moving a card that cannot scroll cancels before the hold",
       Concat({press(Caps(C::Click | C::Grab)),
               {Hold(0.05, K::Cancelled, P::ReleaseWait, "MOVED_BEFORE_HOLD").With(WristUp(0.026, C::Click | C::Grab))}})},
      {"a hand carried by the head does not scroll",
       Concat({press(WristUp(0.0)), {Hold(0.05, K::None, P::Candidate).With([](auto& f) {
                                       // Wrist and head both rise by 0.02 m, so the travel
                                       // relative to the head is zero. The wrist alone would have
                                       // passed the 0.012 m start distance.
                                       WristUp(0.02)(f);
                                       f.HeadPosition.Y += 0.02;
                                     })}})},
      {"a wrist jump of more than 0.15 m",
       Concat({press(WristUp(0.0)),
               {Hold(0.05, K::Cancelled, P::ReleaseWait, "RAW_MOVEMENT_DISCONTINUITY").With(WristUp(0.16))}})},
      {"the axis turning while scrolling",
       Concat({press(WristUp(0.0)), {Hold(0.05, K::ScrollStarted, P::Scrolling).With(WristUp(0.013)),
                                     Hold(0.1, K::Cancelled, P::ReleaseWait, "SCROLL_REFERENCE_CHANGED")
                                         .With([](auto& f) {
                                           // The wrist stays at 0.013 m, which leaves the tilted
                                           // axis as the only change. Travel is measured along
                                           // that axis, so a running scroll is cancelled.
                                           WristUp(0.013)(f);
                                           f.SurfaceAxis = {0.01, 1, 0};
                                         })}})},
  };
  for (const Scenario& s : scenarios) {
    RayPinchController controller;
    Script(controller).Run(s.name, s.steps);
  }
}

TEST(RayPinchTransitionsTest, SliderPaths) {
  // A slider starts on the press itself, without a hold. The ends 0.0 and 1.0 are valid start
  // values, while 1.2 ends the drag. The second argument of Slider is the control session: 0 means
  // there is none and refuses the start, after which the hand must open before it can pinch again,
  // and a different session during a drag rolls it back.
  const Scenario scenarios[] = {
      {"drag previews changes and commits on release",
       {Open(0.0, K::Rearmed, P::Hover).With(Slider(0.2)), Pinch(0.05, K::SliderStarted, P::Slider).With(Slider(0.2)),
        Hold(0.1, K::SliderPreview, P::Slider).With(Slider(0.3)), Hold(0.15, K::None, P::Slider).With(Slider(0.3)),
        Release(0.2, K::SliderCommitRequested, P::ReleaseWait).With(Slider(0.3))}},
      {"a value outside 0..1 rolls the drag back",
       {Open(0.0, K::Rearmed, P::Hover).With(Slider(0.2)), Pinch(0.05, K::SliderStarted, P::Slider).With(Slider(1.0)),
        Hold(0.1, K::SliderRolledBack, P::ReleaseWait, "SLIDER_CONTROL_INVALID").With(Slider(1.2))}},
      {"another control session rolls the drag back",
       {Open(0.0, K::Rearmed, P::Hover).With(Slider(0.2)), Pinch(0.05, K::SliderStarted, P::Slider).With(Slider(0.0)),
        Hold(0.1, K::SliderRolledBack, P::ReleaseWait, "SLIDER_CONTROL_INVALID").With(Slider(0.2, 6))}},
      {"a start without a control session disarms",
       {Open(0.0, K::Rearmed, P::Hover).With(Slider(0.2, 0)),
        Pinch(0.05, K::None, P::Idle, "INVALID_SLIDER_CONTROL").With(Slider(0.2, 0)),
        Hold(0.1, K::Rejected, P::ReleaseWait, "RELIABLE_RELEASE_REQUIRED").With(Slider(0.2, 0))}},
      {"its own control's geometry may change within the session",
       {Open(0.0, K::Rearmed, P::Hover).With(Slider(0.2)), Pinch(0.05, K::SliderStarted, P::Slider).With(Slider(0.2)),
        Hold(0.1, K::SliderPreview, P::Slider).With(Both(Slider(0.4), [](auto& f) {
          f.CalibrationEpoch = 2;
          f.SourceGeometryEpoch = 7;
          f.AllowSliderGeometryChange = true;
        })),
        Hold(0.15, K::None, P::Slider).With(Both(Slider(0.4), [](auto& f) {
          // The changed stamps are sent again without the permission flag and the drag goes on.
          // The frame that was allowed to change them has made them the new reference, so the flag
          // is needed only on the frame where they change.
          f.CalibrationEpoch = 2;
          f.SourceGeometryEpoch = 7;
        }))}},
      {"a geometry change that is not allowed",
       {Open(0.0, K::Rearmed, P::Hover).With(Slider(0.2)), Pinch(0.05, K::SliderStarted, P::Slider).With(Slider(0.2)),
        Hold(0.1, K::SliderRolledBack, P::ReleaseWait, "CONTEXT_CHANGED").With(Both(Slider(0.4), [](auto& f) {
          // The same geometry change as above but without the flag, so it ends the drag as a
          // changed context.
          f.SourceGeometryEpoch = 7;
        }))}},
  };
  for (const Scenario& s : scenarios) {
    RayPinchController controller;
    Script(controller).Run(s.name, s.steps);
  }
}

TEST(RayPinchTransitionsTest, PinchesThatMayNotStart) {
  // A refused pinch leaves the hand in ReleaseWait, so holding on cannot turn into a start later.
  // After the rejection at 0.05 the cooldown runs to 0.3 and the open frame at 0.31 arms the hand.
  // After the cancellation at 0.1 it runs to 0.35, so the pinch at 0.3 comes too early.
  const Scenario scenarios[] = {
      {"a hand arriving pinched is rejected until it opens; each rejection restarts the cooldown",
       {Hold(0.0, K::Rejected, P::ReleaseWait, "RELIABLE_RELEASE_REQUIRED"),
        Hold(0.05, K::Rejected, P::ReleaseWait, "RELIABLE_RELEASE_REQUIRED"),
        Open(0.1, K::None, P::ReleaseWait, "COOLDOWN"), Open(0.31, K::Rearmed, P::Hover),
        Pinch(0.35, K::CandidateStarted, P::Candidate)}},
      {"a pinch during the cooldown after a cancellation",
       {Open(0.0, K::Rearmed, P::Hover), Pinch(0.05, K::CandidateStarted, P::Candidate),
        Open(0.1, K::Cancelled, P::ReleaseWait, "RELEASE_EVIDENCE_MISSING"),
        Open(0.2, K::None, P::ReleaseWait, "COOLDOWN"),
        Pinch(0.3, K::Rejected, P::ReleaseWait, "RELIABLE_RELEASE_REQUIRED")}},
      {"a target that is not granted",
       {Open(0.0, K::Rearmed, P::Hover),
        Pinch(0.05, K::Rejected, P::ReleaseWait, "NO_GRANTED_FINITE_TARGET").With([](auto& f) {
          f.TargetGranted = false;
        })}},
      {"a target without capabilities",
       {Open(0.0, K::Rearmed, P::Hover),
        Pinch(0.05, K::Rejected, P::ReleaseWait, "NO_GRANTED_FINITE_TARGET").With(Caps(C::None))}},
      {"a hit without a finite position",
       {Open(0.0, K::Rearmed, P::Hover),
        Pinch(0.05, K::Rejected, P::ReleaseWait, "NO_GRANTED_FINITE_TARGET").With([](auto& f) {
          // The position is given but one coordinate is not a number, so having a hit is not
          // enough to start.
          f.CurrentRayHitPosition = GesturePoint{std::nan(""), 0, 1};
        })}},
      {"a zero context stamp",
       {Open(0.0, K::Rearmed, P::Hover),
        Pinch(0.05, K::Rejected, P::ReleaseWait, "NO_GRANTED_FINITE_TARGET").With([](auto& f) {
          // Zero does not count as a valid context, so the pinch is refused although the target
          // itself is granted.
          f.ModalContext = 0;
        })}},
  };
  for (const Scenario& s : scenarios) {
    RayPinchController controller;
    Script(controller).Run(s.name, s.steps);
  }
}

}  // namespace
}  // namespace oxu
