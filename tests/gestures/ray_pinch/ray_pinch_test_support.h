/*
 * Scripts pinch sequences for a RayPinchController and checks what comes back. The step builders
 * pair one input with the result expected of it, and Script::Run plays a list in order, sending a
 * frame to Update or a time to AdvanceTime and then comparing kind, reason, phase and, on request,
 * movement. Every frame is built afresh from Base() and then changed by the step's tweak, so a
 * tweak describes the whole situation at that moment and not a change from the step before. Script
 * carries the frame numbers from one step to the next.
 */
#pragma once
// Frames and scripted steps for the ray pinch recogniser tests.
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gestures/ray_pinch/ray_pinch_controller.h"

namespace oxu::ray_pinch_test {

using S = RayPinchSelectionState;
using E = RayPinchSelectionEdge;
using K = RayPinchEventKind;
using P = RayPinchPhase;
using C = RayPinchCapabilities;
using Tweak = std::function<void(RayPinchFrame::Fields&)>;

// NaN marks a step whose movement is not checked. Zero could not serve, because zero is a movement
// a step may want to expect.
inline constexpr double kNoDelta = std::numeric_limits<double>::quiet_NaN();

// A reliable left-hand frame whose ray rests on a clickable, grabbable card 1 m ahead of the head.
inline RayPinchFrame::Fields Base() {
  RayPinchFrame::Fields f;
  f.Hand = GestureHand::Left;
  f.Reliability = HandTrackingReliability::Reliable;
  f.SelectionState = S::Released;
  f.HitTargetKey = "slot:a";
  f.HitInstanceIdentity = "card-a";
  f.HitCapabilities = C::Click | C::Grab;
  f.RawWrist = {0, -0.3, 0.4};
  f.HeadPosition = {0, 0, 0};
  f.HeadForward = GesturePoint{0, 0, 1};
  f.HeadUp = GesturePoint{0, 1, 0};
  f.SurfaceOrigin = {0, 0, 1};
  f.SurfaceAxis = {0, 1, 0};
  f.ProxyPosition = {0, 0, 1};
  f.SelectionObservationValid = true;
  f.RayObservationValid = true;
  f.TargetGranted = true;
  f.LayoutGranted = true;
  // Matches HitInstanceIdentity above, so the frame reports the card under the ray as its own
  // source; Slider() replaces both together for the same reason.
  f.CurrentSourceInstanceIdentity = "card-a";
  f.SourceObservationValid = true;
  f.CurrentRayHitPosition = GesturePoint{0, 0, 1};
  return f;
}

// One scripted step: a frame at time t (also the current time), or AdvanceTime(t), and what it gives.
struct Step {
  double t = 0.0;
  S selection = S::Released;
  E edge = E::None;
  K kind = K::None;
  // Compared exactly for frames, so a step left with an empty reason expects the result's reason
  // to be empty too.
  std::string reason;
  P phase = P::Idle;
  Tweak tweak;
  bool advance = false;
  double delta = kNoDelta;

  // Returns a changed copy and replaces any tweak already there; join two with Both() to keep
  // them.
  Step With(Tweak change) const {
    Step s = *this;
    s.tweak = std::move(change);
    return s;
  }
  Step Delta(double metres) const {
    Step s = *this;
    s.delta = metres;
    return s;
  }
};

inline Step MakeStep(double t, S selection, E edge, K kind, P phase, std::string reason) {
  Step s;
  s.t = t;
  s.selection = selection;
  s.edge = edge;
  s.kind = kind;
  s.reason = std::move(reason);
  s.phase = phase;
  return s;
}
inline Step Open(double t, K kind, P phase, std::string reason = {}) {
  return MakeStep(t, S::Released, E::None, kind, phase, std::move(reason));
}
inline Step Pinch(double t, K kind, P phase, std::string reason = {}) {
  return MakeStep(t, S::Selected, E::Selected, kind, phase, std::move(reason));
}
inline Step Hold(double t, K kind, P phase, std::string reason = {}) {
  return MakeStep(t, S::Selected, E::None, kind, phase, std::move(reason));
}
inline Step Release(double t, K kind, P phase, std::string reason = {}) {
  return MakeStep(t, S::Released, E::Unselected, kind, phase, std::move(reason));
}
// AdvanceTime(t); kind None with no reason means no result is expected.
inline Step Tick(double t, K kind = K::None, P phase = P::Idle, std::string reason = {}) {
  Step s = MakeStep(t, S::Released, E::None, kind, phase, std::move(reason));
  s.advance = true;
  return s;
}
// Holds from `from` to `to` (inclusive) every 0.1 s, each giving None in the candidate.
inline std::vector<Step> HoldsUntil(double from, double to, const Tweak& tweak = {}) {
  std::vector<Step> steps;
  // The small margin keeps the last hold despite rounding: from 0.1 to 0.3 the third value of t is
  // 0.30000000000000004, which a plain t <= to would drop.
  for (double t = from; t <= to + 1e-12; t += 0.1) steps.push_back(Hold(t, K::None, P::Candidate).With(tweak));
  return steps;
}

// Tweaks.
inline Tweak Untracked() {
  return [](RayPinchFrame::Fields& f) { f.Reliability = HandTrackingReliability::NotTracked; };
}
inline Tweak NoHit() {
  return [](RayPinchFrame::Fields& f) {
    f.HitTargetKey.reset();
    f.HitInstanceIdentity.reset();
    f.CurrentRayHitPosition.reset();
  };
}
inline Tweak Caps(RayPinchCapabilities caps) {
  return [caps](RayPinchFrame::Fields& f) { f.HitCapabilities = caps; };
}
// The offset counts from the wrist height in Base(), -0.3. Two steps in a row with WristUp(0.02)
// both put the wrist at -0.28, so it does not move between them.
inline Tweak WristUp(double metres, RayPinchCapabilities caps = C::Click | C::Scroll) {
  return [metres, caps](RayPinchFrame::Fields& f) {
    f.RawWrist.Y += metres;
    f.HitCapabilities = caps;
  };
}
inline Tweak DropOn(std::string key, GesturePoint proxy = {0, 0, 1}) {
  return [key, proxy](RayPinchFrame::Fields& f) {
    f.DropTargetKey = key;
    f.DropTargetValid = true;
    f.ProxyPosition = proxy;
  };
}
inline Tweak Slider(double value, std::uint64_t session = 5) {
  return [value, session](RayPinchFrame::Fields& f) {
    f.HitTargetKey = "settings:slider:scale";
    f.HitInstanceIdentity = "slider";
    f.CurrentSourceInstanceIdentity = "slider";
    f.HitCapabilities = C::Slider;
    f.SliderValue = value;
    f.ControlSession = session;
  };
}
// A list viewport 1 m ahead, facing the user, captured under the ray: its raw pointer at `pointer`
// and, when given, its filtered pointer at `stable` (viewport-local metres); the wrist moves `wristY`.
inline Tweak OnViewport(double wristY, GesturePoint pointer, std::optional<GesturePoint> stable = {},
                        std::string key = "background:list", RayPinchCapabilities caps = C::Click | C::Scroll) {
  // Captures by copy because the tweak runs after the arguments of OnViewport are gone.
  return [=](RayPinchFrame::Fields& f) {
    f.HitCapabilities = caps;
    f.RawWrist.Y += wristY;
    RayPinchScrollObservation::Fields o;
    o.ViewportKey = key;
    o.InstanceIdentity = "list-1";
    o.SourceValid = true;
    o.SurfaceOrigin = {0, 0, 1};
    o.SurfaceRight = {1, 0, 0};
    o.SurfaceUp = {0, 1, 0};
    o.PointerLocalPosition = pointer;
    o.StablePointerLocalPosition = stable;
    f.ScrollObservation = RayPinchScrollObservation(o);
  };
}
// Runs a before b, so b wins where both assign a field, while offsets to the wrist add up. Neither
// may be empty, since calling an empty std::function throws.
inline Tweak Both(Tweak a, Tweak b) {
  return [a, b](RayPinchFrame::Fields& f) {
    a(f);
    b(f);
  };
}

// Feeds steps to one controller, numbering frames per hand.
class Script {
 public:
  // Keeps a reference, so the controller must outlive the script.
  explicit Script(RayPinchController& controller) : controller_(controller) {}

  RayPinchResult Frame(double t, S selection, E edge, const Tweak& tweak = {}, std::optional<double> now = {}) {
    auto fields = Base();
    if (tweak) tweak(fields);
    // Time, selection, edge and sequence are written after the tweak, so a tweak cannot change
    // them. The hand is read after it too, so a tweak that switches hands draws from the other
    // hand's counter.
    fields.Time = t;
    fields.SelectionState = selection;
    fields.SelectionEdge = edge;
    fields.Sequence = ++sequences_[HandIndex(fields.Hand)];
    return controller_.Update(RayPinchFrame::Create(fields), now.value_or(t));
  }

  void Run(const std::string& name, const std::vector<Step>& steps) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
      const Step& step = steps[i];
      SCOPED_TRACE(name + ", step " + std::to_string(i) + " at t=" + std::to_string(step.t));
      RayPinchResult r;
      if (step.advance) {
        const auto results = controller_.AdvanceTime(step.t);
        // The phase given to such a tick is not checked, as there is no result to read it from.
        if (step.kind == K::None && step.reason.empty()) {
          EXPECT_TRUE(results.empty());
          continue;
        }
        // An assertion, not an expectation: it leaves Run before front() could be called on an
        // empty list, and the remaining steps are skipped.
        ASSERT_EQ(results.size(), 1u);
        r = results.front();
      } else {
        r = Frame(step.t, step.selection, step.edge, step.tweak);
      }
      EXPECT_EQ(ToString(r.Kind), ToString(step.kind));
      EXPECT_EQ(r.Reason, step.reason);
      EXPECT_EQ(ToString(r.Snapshot.Phase), ToString(step.phase));
      if (!std::isnan(step.delta)) {
        EXPECT_NEAR(r.DeltaMetres, step.delta, 1e-9);
      }
    }
  }

 private:
  RayPinchController& controller_;
  // Incremented before use, so the first frame of a hand has number 1. AdvanceTime steps use up no
  // number.
  std::uint64_t sequences_[2] = {0, 0};
};

inline std::vector<Step> Concat(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace oxu::ray_pinch_test
