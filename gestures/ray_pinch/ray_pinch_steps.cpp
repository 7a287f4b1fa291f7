// The per-phase steps of RayPinchController::Update, after the frame has passed the shared checks.
#include <cmath>

#include "gestures/common/gesture_tolerances.h"
#include "gestures/ray_pinch/ray_pinch_controller.h"

namespace oxu {

namespace {
using Kind = RayPinchEventKind;
using Phase = RayPinchPhase;
using Edge = RayPinchSelectionEdge;
// Loosens the distance and duration limits below in the hand's favour, so a value that should
// equal a limit but is off by rounding still meets it. Cooldown checks go without it.
constexpr double kSlack = GestureTolerances::LimitSlack;

bool IsSelected(const RayPinchFrame& f) { return f.SelectionState() == RayPinchSelectionState::Selected; }

const GesturePoint kLocalX{1.0, 0.0, 0.0};
const GesturePoint kLocalY{0.0, 1.0, 0.0};
}  // namespace

// Fixes the reference that the travel of this press is measured from. It serves the first and the
// second pinch; Operation, Source and the epochs stay as ArmingStep set them, so both pinches of a
// click belong to one operation.
void RayPinchController::StartCandidate(State& s, const RayPinchFrame& f, const HeadBasis& headBasis, bool second) {
  s.Phase = Phase::Candidate;
  s.Second = second;
  s.Started = f.Time();
  s.WristStart = f.RawWrist();
  s.HeadStart = f.HeadPosition();
  s.SurfaceStart = f.SurfaceOrigin();
  s.StartHeadBasis = headBasis;
  s.Axis = Unit(f.SurfaceAxis());
  s.Proxy = f.ProxyPosition();
  if (const auto& o = f.ScrollObservation()) {
    HeadBasis surface, wrist;
    // Called for the basis it leaves in surface, needed below to express the axis in viewport
    // coordinates. For a first pinch ArmingStep has already validated the same observation with a
    // pointer required.
    ScrollObservationValid(o, false, surface, wrist);
    s.ScrollViewport = o->ViewportKey();
    s.ScrollInstance = o->InstanceIdentity();
    s.ScrollAxisLocal = surface.Local(s.Axis);
    s.ScrollStart = o;
    s.ScrollRawActive = {};
    s.ScrollVisibleActive = {};
    // A viewport under the ray makes the press scrollable even when the hit did not offer Scroll
    // itself; CandidateStep tests this bit.
    s.Capabilities = s.Capabilities | RayPinchCapabilities::Scroll;
  }
  RecordPrevious(s, f, headBasis);
}

// Waits for a press. An open hand is armed; a closed one must pass the gates in order, and
// operation fields are written only after the last rejection, so a rejected press never takes over
// a source or viewport.
const RayPinchResult& RayPinchController::ArmingStep(const RayPinchFrame& f, double now, const HeadBasis& headBasis) {
  const GestureHand hand = f.Hand();
  State& s = StateOf(hand);
  if (!IsSelected(f)) {
    // Opening arms the hand even during the cooldown, but a press is still rejected until the
    // cooldown has run out.
    s.Armed = true;
    if (now < s.CooldownUntil) return Make(hand, Kind::None, "COOLDOWN");
    // Read before the phase is overwritten, because the event depends on the phase being left:
    // Idle and ReleaseWait report Rearmed, others None.
    const Phase before = s.Phase;
    ClearOperation(s);
    s.Phase = f.HitTargetKey() ? Phase::Hover : Phase::Idle;
    const bool rearmed = before == Phase::Idle || before == Phase::ReleaseWait;
    return Make(hand, rearmed ? Kind::Rearmed : Kind::None);
  }

  // A pinch that was already closed, that came too soon, or whose closing was not seen reliably
  // must open first.
  if (!s.Armed || now < s.CooldownUntil || f.SelectionEdge() != Edge::Selected) {
    return Terminal(hand, Kind::Rejected, "RELIABLE_RELEASE_REQUIRED", false, now);
  }
  const auto& hit = f.CurrentRayHitPosition();
  if (!f.TargetGranted() || !f.HitTargetKey() || !f.HitInstanceIdentity() || !hit || !hit->IsFinite() ||
      f.HitCapabilities() == RayPinchCapabilities::None || !EpochsValid(f)) {
    return Terminal(hand, Kind::Rejected, "NO_GRANTED_FINITE_TARGET", false, now);
  }
  if (OtherOwnsSource(hand, f.HitTargetKey())) return Terminal(hand, Kind::Rejected, "TARGET_BUSY", false, now);
  // A slider skips these checks, so a malformed or busy viewport around it does not stop it from
  // being taken.
  if (!HasCapability(f.HitCapabilities(), RayPinchCapabilities::Slider) && f.ScrollObservation()) {
    HeadBasis surface, wrist;
    if (!ScrollObservationValid(f.ScrollObservation(), true, surface, wrist) || !NormalWithinPlane(f, surface)) {
      return Terminal(hand, Kind::Rejected, "INVALID_SCROLL_OBSERVATION", false, now);
    }
    if (OtherOwnsViewport(hand, *f.ScrollObservation())) {
      return Terminal(hand, Kind::Rejected, "SCROLL_VIEWPORT_BUSY", false, now);
    }
  }

  // From here an operation exists, so a failure goes through Cancel instead of a Rejected result.
  s.Operation = NextOperationId();
  s.Source = f.HitTargetKey();
  s.Instance = f.HitInstanceIdentity();
  // StartCandidate fills these only when the frame has an observation. A viewport left from an
  // earlier press would make CandidateStep treat this one as a capture and read a ScrollPrevious
  // that is not there.
  s.ScrollViewport.reset();
  s.ScrollInstance.reset();
  s.ScrollStart.reset();
  s.ScrollPrevious.reset();
  s.ScrollRawActive = {};
  s.ScrollVisibleActive = {};
  s.Capabilities = f.HitCapabilities();
  s.Revision = f.WorkspaceRevision();
  s.Calibration = f.CalibrationEpoch();
  s.Geometry = f.SourceGeometryEpoch();
  s.Modal = f.ModalContext();
  s.Armed = false;

  // Slider wins over the other capabilities: such a press never becomes a candidate, so it cannot
  // click, hold or scroll.
  if (HasCapability(f.HitCapabilities(), RayPinchCapabilities::Slider)) {
    if (f.ControlSession() == 0 || !ValidSliderValue(f.SliderValue())) {
      return Cancel(hand, "INVALID_SLIDER_CONTROL", now);
    }
    s.ControlSession = f.ControlSession();
    s.Slider = f.SliderValue();
    s.Phase = Phase::Slider;
    return Make(hand, Kind::SliderStarted);
  }
  StartCandidate(s, f, headBasis, false);
  return Make(hand, Kind::CandidateStarted);
}

// Decides what the press becomes, in a fixed order: scroll, cancel for moving, click on release,
// hold after time. Movement comes before release, so a press that moved too far cannot end as a
// click.
const RayPinchResult& RayPinchController::CandidateStep(const RayPinchFrame& f, double now, const HeadBasis& headBasis) {
  const GestureHand hand = f.Hand();
  State& s = StateOf(hand);
  const bool capture = s.ScrollViewport.has_value();
  // A captured press may drift off its source, since the viewport is what it follows. The click
  // and the hold below test the hit again because they do need the source.
  if ((!capture && !HitMatches(s, f)) || !AxisMatches(s, f)) return Cancel(hand, "CANDIDATE_TARGET_CHANGED", now);
  if (FrameJump(s, f, options_.MaximumFrameTravelMetres())) return Cancel(hand, "RAW_MOVEMENT_DISCONTINUITY", now);
  if (capture && PointerJump(s.ScrollPrevious, f.ScrollObservation(), options_.MaximumFrameTravelMetres())) {
    return Cancel(hand, "SCROLL_POINTER_DISCONTINUITY", now);
  }

  double travel;
  double activeDistance = ActiveDistance(s, f);
  if (capture) {
    const double rawX = CaptureMotion(s, f, true, kLocalX, false);
    const double rawY = CaptureMotion(s, f, true, kLocalY, false);
    const auto& previous = *s.ScrollPrevious;
    // Both observations must be present for a captured press. PointerJump does not ensure that: it
    // answers false when either is absent.
    const auto& current = *f.ScrollObservation();
    // Raw sums what the hand meant, Visible the part the pointer on show has followed. Visible
    // decides when a scroll starts, Raw whether the press has moved too far.
    s.ScrollRawActive = Add(s.ScrollRawActive, {rawX, rawY, 0.0});
    s.ScrollVisibleActive = Add(s.ScrollVisibleActive, {VisibleMotion(previous, current, kLocalX, rawX),
                                                        VisibleMotion(previous, current, kLocalY, rawY), 0.0});
    // Turning the wrist can sweep the pointer while the wrist itself hardly travels, which
    // ActiveDistance would miss and the summed pointer motion catches.
    activeDistance = std::max(activeDistance, std::sqrt(Dot(s.ScrollRawActive, s.ScrollRawActive)));
    travel = Dot(s.ScrollVisibleActive, s.ScrollAxisLocal);
  } else {
    travel = Travel(s, f, s.Axis);
  }
  // Must follow the jump and motion calls, which read the previous frame; done earlier, it would
  // leave them nothing to measure.
  RecordPrevious(s, f, headBasis);
  const double startDistance = ScrollStartDistance(s);
  const bool selected = IsSelected(f);
  const bool scrollable = HasCapability(s.Capabilities, RayPinchCapabilities::Scroll);

  if (selected && scrollable && std::abs(travel) >= startDistance - kSlack) {
    s.Second = false;
    s.Phase = Phase::Scrolling;
    // Only the part past the threshold is reported, so content does not jump when the scroll
    // begins. With a start distance of 0.020 and a travel of -0.025, the delta is -0.005.
    const double beyond = std::max(0.0, std::abs(travel) - startDistance);
    return Make(hand, Kind::ScrollStarted, {}, travel < 0.0 ? -beyond : beyond);
  }
  if (activeDistance >= options_.MoveDistanceMetres() - kSlack) {
    // Matters when the press goes on waiting: should the motion shrink below the limit again, a
    // short release counts as a first pinch, not as the end of a double.
    s.Second = false;
    // The hand has travelled far enough but the pointer the user sees lags behind: keep waiting
    // rather than cancel a scroll that is about to show.
    if (capture && selected && scrollable &&
        std::abs(Dot(s.ScrollRawActive, s.ScrollAxisLocal)) >= startDistance - kSlack) {
      return Make(hand, Kind::None, "WAITING_VISIBLE_POINTER");
    }
    return Cancel(hand, "MOVED_BEFORE_HOLD", now);
  }
  if (!selected) {
    // An open hand without the Unselected edge did not show its release in this frame, so it
    // cancels rather than clicks.
    if (f.SelectionEdge() != Edge::Unselected) return Cancel(hand, "RELEASE_EVIDENCE_MISSING", now);
    const bool shortPinch = f.Time() - s.Started <= options_.ShortPinchSeconds() + kSlack &&
                            HasCapability(s.Capabilities, RayPinchCapabilities::Click) && HitMatches(s, f);
    if (!shortPinch) return Cancel(hand, "NOT_A_SHORT_CLICK", now);
    // A click takes two short pinches: the first only opens the wait for the second.
    if (s.Second) return Terminal(hand, Kind::ClickRequested, {}, true, now);
    s.FirstRelease = f.Time();
    s.Phase = Phase::AwaitSecondPinch;
    return Make(hand, Kind::AwaitingSecondPinch);
  }
  if (f.Time() - s.Started < options_.HoldSeconds() - kSlack) return Make(hand, Kind::None);
  s.Second = false;
  if (!HitMatches(s, f)) return Cancel(hand, "NO_FINITE_GRAB_HIT", now);
  const auto layoutOwner = LayoutOwner();
  if (HasCapability(s.Capabilities, RayPinchCapabilities::Grab) && f.LayoutGranted() &&
      (!layoutOwner || *layoutOwner == hand)) {
    s.Phase = Phase::Held;
    s.Target.reset();
    s.Proxy = f.ProxyPosition();
    return Make(hand, Kind::HeldStarted);
  }
  return Cancel(hand, "LAYOUT_NOT_GRANTED", now);
}

// Runs between the two pinches. The gap is also tested while the hand stays open, so a lone short
// pinch ends by itself as a cancel.
const RayPinchResult& RayPinchController::SecondPinchStep(const RayPinchFrame& f, double now, const HeadBasis& headBasis) {
  const GestureHand hand = f.Hand();
  State& s = StateOf(hand);
  if (!s.ScrollViewport && f.ScrollObservation()) return Cancel(hand, "SCROLL_CAPTURE_CHANGED", now);
  if (f.Time() - s.FirstRelease > options_.DoublePinchGapSeconds() + kSlack) {
    return Cancel(hand, "SINGLE_SHORT_PINCH_EXPIRED", now);
  }
  if (!HitMatches(s, f) || !AxisMatches(s, f)) return Cancel(hand, "DOUBLE_TARGET_CHANGED", now);
  if (!IsSelected(f)) return Make(hand, Kind::None);
  if (f.SelectionEdge() != Edge::Selected) return Cancel(hand, "SELECT_EVIDENCE_MISSING", now);
  // Measures the second pinch from its own start. It is a full candidate, so it may still turn
  // into a scroll or a hold instead of a click.
  StartCandidate(s, f, headBasis, true);
  return Make(hand, Kind::CandidateStarted, "SECOND_PINCH");
}

const RayPinchResult& RayPinchController::ScrollStep(const RayPinchFrame& f, double now, const HeadBasis& headBasis) {
  const GestureHand hand = f.Hand();
  State& s = StateOf(hand);
  // The hit is not compared, because scrolling may carry the source out from under the ray.
  if (!AxisMatches(s, f) || FrameJump(s, f, options_.MaximumFrameTravelMetres())) {
    return Cancel(hand, "SCROLL_REFERENCE_CHANGED", now);
  }
  // Tested before any pointer motion, so a pointer jump in the release frame cannot turn a
  // finished scroll into a cancel.
  if (!IsSelected(f)) {
    if (f.SelectionEdge() == Edge::Unselected) return Terminal(hand, Kind::ScrollEnded, {}, true, now);
    return Cancel(hand, "RELEASE_EVIDENCE_MISSING", now);
  }
  const bool capture = s.ScrollViewport.has_value();
  if (capture && PointerJump(s.ScrollPrevious, f.ScrollObservation(), options_.MaximumFrameTravelMetres())) {
    return Cancel(hand, "SCROLL_POINTER_DISCONTINUITY", now);
  }
  const double delta = capture ? CaptureMotion(s, f, true, s.ScrollAxisLocal, true)
                               : ProjectedMovement(s.PreviousWrist, s.PreviousHead, s.PreviousSurface,
                                                   s.PreviousHeadBasis, f, s.Axis);
  RecordPrevious(s, f, headBasis);
  const Kind kind = std::abs(delta) < GestureTolerances::DeltaEpsilon ? Kind::None : Kind::ScrollDelta;
  return Make(hand, kind, {}, delta);
}

const RayPinchResult& RayPinchController::HeldStep(const RayPinchFrame& f, double now) {
  const GestureHand hand = f.Hand();
  State& s = StateOf(hand);
  if (!f.LayoutGranted()) return Cancel(hand, "LAYOUT_PERMISSION_REVOKED", now);
  const auto& hit = f.CurrentRayHitPosition();
  std::optional<std::string> candidate;
  // An invalid target or a hit that is missing or not finite counts as no target, which clears
  // Target and restarts its clock. With a stable time of 0.2, a target held since 5.0 drops on
  // release at 5.2; if it is lost for one frame and back at 5.1, it needs until 5.3.
  if (f.DropTargetValid() && f.DropTargetKey() && hit && hit->IsFinite()) candidate = f.DropTargetKey();
  const bool targetChanged = candidate != s.Target;
  if (targetChanged) {
    s.Target = candidate;
    s.TargetSince = f.Time();
  }
  const GesturePoint previousProxy = s.Proxy;
  s.Proxy = f.ProxyPosition();
  if (IsSelected(f)) {
    // One event is reported per frame, and a new target takes precedence over a moved proxy.
    if (targetChanged) return Make(hand, Kind::DropTargetChanged);
    const bool proxyMoved = previousProxy.DistanceSquared(s.Proxy) > GestureTolerances::DirectionSquaredEpsilon;
    return Make(hand, proxyMoved ? Kind::ProxyMoved : Kind::None);
  }
  if (f.SelectionEdge() != Edge::Unselected) return Cancel(hand, "RELEASE_EVIDENCE_MISSING", now);
  if (!s.Target || f.Time() - s.TargetSince < options_.TargetStableSeconds() - kSlack) {
    return Cancel(hand, "NO_STABLE_FINITE_DROP_TARGET", now);
  }
  return Terminal(hand, Kind::DropRequested, {}, true, now);
}

const RayPinchResult& RayPinchController::SliderStep(const RayPinchFrame& f, double now) {
  const GestureHand hand = f.Hand();
  State& s = StateOf(hand);
  if (!HitMatches(s, f) || f.ControlSession() != s.ControlSession || !ValidSliderValue(f.SliderValue())) {
    return Cancel(hand, "SLIDER_CONTROL_INVALID", now);
  }
  const std::optional<double> previous = s.Slider;
  // Stored before the release test, so the state holds the release frame's value when the commit
  // is requested.
  s.Slider = f.SliderValue();
  if (IsSelected(f)) return Make(hand, previous != s.Slider ? Kind::SliderPreview : Kind::None);
  if (f.SelectionEdge() == Edge::Unselected) return Terminal(hand, Kind::SliderCommitRequested, {}, true, now);
  return Cancel(hand, "RELEASE_EVIDENCE_MISSING", now);
}

}  // namespace oxu
