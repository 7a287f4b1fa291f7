// The recogniser's limits as the ray routing leans on them: pairs of frames just inside and just
// outside each limit (limits carry a 1e-9 slack), the reasons only a scroll capture reaches, late
// loss, interrupts in every owning phase and a context change while frozen.
#include <gtest/gtest.h>

#include <optional>

#include "gestures/ray_pinch/ray_pinch_controller.h"
#include "ray_pinch_test_support.h"

namespace oxu {
namespace {

using namespace ray_pinch_test;

struct Scenario {
  const char* name;
  std::vector<Step> steps;
};

void RunAll(std::initializer_list<Scenario> scenarios) {
  for (const Scenario& s : scenarios) {
    RayPinchController controller;
    Script(controller).Run(s.name, s.steps);
  }
}

constexpr double kInside = 0.5e-9;  // within the limits' slack
constexpr double kOutside = 2e-9;   // beyond it

// A captured list viewport on a grabbable card: the raw pointer at `pointerY`, the filtered one at
// `stableY` when given, the wrist moved `wristY`; the hit leaves the card when `hit` is false.
Tweak Captured(double wristY, double pointerY, std::optional<double> stableY = {}, bool hit = true) {
  std::optional<GesturePoint> stable;
  if (stableY) stable = GesturePoint{0, *stableY, 0};
  const Tweak viewport = OnViewport(wristY, {0, pointerY, 0}, stable, "background:list", C::Click | C::Scroll | C::Grab);
  return hit ? viewport : Both(viewport, NoHit());
}

std::vector<Step> PressOnList(const Tweak& start) {
  return {Open(0.0, K::Rearmed, P::Hover).With(start), Pinch(0.0, K::CandidateStarted, P::Candidate).With(start)};
}

std::vector<Step> Grab() {
  return Concat({{Open(0.0, K::Rearmed, P::Hover), Pinch(0.0, K::CandidateStarted, P::Candidate)},
                 HoldsUntil(0.1, 0.7), {Hold(0.8, K::HeldStarted, P::Held)}});
}

TEST(RayPinchLimitsTest, ReasonsOnlyAScrollCaptureReaches) {
  RunAll({
      {"the hand moved far enough but the filtered pointer has not shown it yet",
       Concat({PressOnList(Captured(0, 0, 0)),
               {Hold(0.05, K::None, P::Candidate, "WAITING_VISIBLE_POINTER").With(Captured(0.026, 0.026, 0.0))}})},
      {"just under the move distance it is an ordinary wait",
       Concat({PressOnList(Captured(0, 0, 0)),
               {Hold(0.05, K::None, P::Candidate).With(Captured(0.024, 0.024, 0.0))}})},
      {"a captured candidate held to the hold time with the ray off the card",
       Concat({PressOnList(Captured(0, 0)), HoldsUntil(0.1, 0.7, Captured(0, 0)),
               {Hold(0.8, K::Cancelled, P::ReleaseWait, "NO_FINITE_GRAB_HIT").With(Captured(0, 0, {}, false))}})},
      {"the captured pointer jumping more than 0.15 m in one frame",
       Concat({PressOnList(Captured(0, 0)),
               {Hold(0.05, K::Cancelled, P::ReleaseWait, "SCROLL_POINTER_DISCONTINUITY").With(Captured(0, 0.151))}})},
      {"a pointer step just under the limit",
       Concat({PressOnList(Captured(0, 0)), {Hold(0.05, K::None, P::Candidate).With(Captured(0, 0.149))}})},
      {"the pointer jumping while scrolling",
       Concat({PressOnList(Captured(0, 0)),
               {Hold(0.05, K::None, P::Candidate).With(Captured(0.005, 0.005)),
                Hold(0.1, K::None, P::Candidate).With(Captured(0.01, 0.01)),
                Hold(0.15, K::ScrollStarted, P::Scrolling).With(Captured(0.015, 0.015)),
                Hold(0.2, K::Cancelled, P::ReleaseWait, "SCROLL_POINTER_DISCONTINUITY").With(Captured(0.015, 0.2))}})},
  });
}

TEST(RayPinchLimitsTest, ShortPinchDoublePinchGapAndDropStabilityLimits) {
  // Pressed at 0.05 and released at `release`.
  const auto firstShort = [](double release, K kind = K::AwaitingSecondPinch, P phase = P::AwaitSecondPinch,
                             const char* reason = "") {
    return std::vector<Step>{Open(0.0, K::Rearmed, P::Hover), Pinch(0.05, K::CandidateStarted, P::Candidate),
                             Hold(0.15, K::None, P::Candidate), Hold(0.25, K::None, P::Candidate),
                             MakeStep(release, S::Released, E::Unselected, kind, phase, reason)};
  };
  const auto waitFrom = [](double release) {
    return std::vector<Step>{Open(release + 0.1, K::None, P::AwaitSecondPinch),
                             Open(release + 0.2, K::None, P::AwaitSecondPinch),
                             Open(release + 0.3, K::None, P::AwaitSecondPinch)};
  };
  const auto settle = [](double release, K kind, const char* reason) {
    return Concat({Grab(),
                   {Hold(0.85, K::DropTargetChanged, P::Held).With(DropOn("slot:b")),
                    Hold(0.9, K::None, P::Held).With(DropOn("slot:b")),
                    MakeStep(release, S::Released, E::Unselected, kind, P::ReleaseWait, reason).With(DropOn("slot:b"))}});
  };
  RunAll({
      {"released just inside the short pinch", firstShort(0.3 + kInside)},
      {"released just outside the short pinch",
       firstShort(0.3 + kOutside, K::Cancelled, P::ReleaseWait, "NOT_A_SHORT_CLICK")},
      {"second press just inside the double-pinch gap",
       Concat({firstShort(0.3), waitFrom(0.3),
               {Pinch(0.65 + kInside, K::CandidateStarted, P::Candidate, "SECOND_PINCH")}})},
      {"second press just outside the double-pinch gap",
       Concat({firstShort(0.3), waitFrom(0.3),
               {Pinch(0.65 + kOutside, K::Cancelled, P::ReleaseWait, "SINGLE_SHORT_PINCH_EXPIRED")}})},
      {"released just after the drop target settled", settle(0.93 - kInside, K::DropRequested, "")},
      {"released just before the drop target settled",
       settle(0.93 - kOutside, K::RolledBack, "NO_STABLE_FINITE_DROP_TARGET")},
  });
}

TEST(RayPinchLimitsTest, LossesFoundLateCountFromTheLastReliableFrame) {
  RunAll({
      // Held at 0.8; the clock finds the gap at 1.19: the freeze runs from 0.8 + 0.1 to 1.2.
      {"a gap found before its own freeze deadline freezes",
       Concat({Grab(), {Tick(1.19, K::Frozen, P::Frozen, "OBSERVATION_GAP"),
                        Tick(1.2, K::RolledBack, P::ReleaseWait, "TRACKING_LOSS_TIMEOUT")}})},
      {"a gap found past its own freeze deadline rolls back at once",
       Concat({Grab(), {Tick(1.25, K::RolledBack, P::ReleaseWait, "TRACKING_LOSS_TIMEOUT")}})},
      {"an unreliable frame arriving past the deadline rolls back at once",
       Concat({Grab(), {Hold(1.25, K::RolledBack, P::ReleaseWait, "TRACKING_LOSS_TIMEOUT").With(Untracked())}})},
      {"a context change while frozen rolls back even on an unreliable frame",
       Concat({Grab(), {Hold(0.85, K::Frozen, P::Frozen, "UNRELIABLE_INPUT").With(Untracked()),
                        Hold(0.9, K::RolledBack, P::ReleaseWait, "CONTEXT_CHANGED").With(Both(Untracked(), [](auto& f) {
                          f.WorkspaceRevision = 2;
                        }))}})},
      {"a modal context change while frozen",
       Concat({Grab(), {Hold(0.85, K::Frozen, P::Frozen, "UNRELIABLE_INPUT").With(Untracked()),
                        Hold(0.9, K::RolledBack, P::ReleaseWait, "CONTEXT_CHANGED").With([](auto& f) {
                          f.ModalContext = 1001;
                        })}})},
  });
}

// An interrupt ends whatever the hand owns with the phase's own ending; outside an operation it only
// disarms, so the next pinch must first be seen open.
TEST(RayPinchLimitsTest, InterruptsInEachOwningPhase) {
  struct Case {
    const char* name;
    std::vector<Step> lead;
    double at;
    K kind;
    P phase;
  };
  const std::vector<Case> cases = {
      {"held", Grab(), 0.85, K::RolledBack, P::ReleaseWait},
      {"slider",
       {Open(0.0, K::Rearmed, P::Hover).With(Slider(0.2)), Pinch(0.05, K::SliderStarted, P::Slider).With(Slider(0.2))},
       0.1, K::SliderRolledBack, P::ReleaseWait},
      {"frozen", Concat({Grab(), {Hold(0.85, K::Frozen, P::Frozen, "UNRELIABLE_INPUT").With(Untracked())}}), 0.9,
       K::RolledBack, P::ReleaseWait},
      {"release wait",
       {Open(0.0, K::Rearmed, P::Hover), Pinch(0.05, K::CandidateStarted, P::Candidate),
        Release(0.1, K::AwaitingSecondPinch, P::AwaitSecondPinch), Pinch(0.2, K::CandidateStarted, P::Candidate, "SECOND_PINCH"),
        Release(0.25, K::ClickRequested, P::ReleaseWait)},
       0.6, K::None, P::ReleaseWait},
  };
  for (const Case& c : cases) {
    RayPinchController controller;
    Script script(controller);
    script.Run(c.name, c.lead);
    const auto results = controller.Interrupt("RAY_TEST_RESET", c.at, GestureHand::Left);
    ASSERT_EQ(results.size(), 1u) << c.name;
    EXPECT_EQ(ToString(results[0].Kind), ToString(c.kind)) << c.name;
    EXPECT_EQ(results[0].Reason, "RAY_TEST_RESET") << c.name;
    EXPECT_EQ(ToString(results[0].Snapshot.Phase), ToString(c.phase)) << c.name;
    EXPECT_FALSE(results[0].Snapshot.IsArmed) << c.name;
    // Past any cooldown, a pinch straight after the interrupt is refused until the hand opens.
    EXPECT_EQ(script.Frame(c.at + 0.3, S::Selected, E::Selected).Reason, "RELIABLE_RELEASE_REQUIRED") << c.name;
  }
}

}  // namespace
}  // namespace oxu
