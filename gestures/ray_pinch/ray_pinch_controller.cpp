#include "gestures/ray_pinch/ray_pinch_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "gestures/common/gesture_tolerances.h"
#include "gestures/common/gesture_validation.h"
#include "platform/engine/base/errors.h"

namespace oxu {

namespace {
using Kind = RayPinchEventKind;
using Phase = RayPinchPhase;
constexpr double kSlack = GestureTolerances::LimitSlack;
}  // namespace

RayPinchController::RayPinchController(const RayPinchOptions& options) : options_(options) {}

int RayPinchController::IndexOf(GestureHand hand) {
  if (!IsDefined(hand)) throw engine::ArgumentOutOfRangeException("hand");
  return HandIndex(hand);
}

RayPinchSnapshot RayPinchController::SnapshotFor(GestureHand hand) const {
  IndexOf(hand);
  return MakeSnapshot(hand);
}

void RayPinchController::SnapshotFor(GestureHand hand, RayPinchSnapshot& into) const {
  IndexOf(hand);
  FillSnapshot(hand, into);
}

RayPinchPhase RayPinchController::PhaseOf(GestureHand hand) const {
  return hands_[static_cast<std::size_t>(IndexOf(hand))].Phase;
}

std::optional<GestureHand> RayPinchController::LayoutOwner() const noexcept {
  for (int i = 0; i < 2; ++i) {
    if (IsHeldPhase(hands_[i].Phase)) return OwnerHand(i);
  }
  return std::nullopt;
}

RayPinchSnapshot RayPinchController::MakeSnapshot(GestureHand hand) const {
  RayPinchSnapshot snap;
  FillSnapshot(hand, snap);
  return snap;
}

void RayPinchController::FillSnapshot(GestureHand hand, RayPinchSnapshot& snap) const {
  const State& s = hands_[static_cast<std::size_t>(HandIndex(hand))];
  snap.Hand = hand;
  snap.Owner = IsOwnerPhase(s.Phase) ? std::optional<GestureHand>(hand) : std::nullopt;
  snap.OperationId = s.Operation;
  snap.Phase = s.Phase;
  snap.Source = s.Source;
  snap.InstanceIdentity = s.Instance;
  snap.ScrollViewportKey = s.ScrollViewport;
  snap.ScrollInstanceIdentity = s.ScrollInstance;
  if (s.ScrollStart) {
    snap.ScrollStartPointerLocalPosition = s.ScrollStart->PointerLocalPosition();
    snap.ScrollStartStablePointerLocalPosition = s.ScrollStart->StablePointerLocalPosition();
  } else {
    snap.ScrollStartPointerLocalPosition.reset();
    snap.ScrollStartStablePointerLocalPosition.reset();
  }
  if (s.ScrollPrevious) {
    snap.ScrollCurrentPointerLocalPosition = s.ScrollPrevious->PointerLocalPosition();
    snap.ScrollCurrentStablePointerLocalPosition = s.ScrollPrevious->StablePointerLocalPosition();
  } else {
    snap.ScrollCurrentPointerLocalPosition.reset();
    snap.ScrollCurrentStablePointerLocalPosition.reset();
  }
  snap.Target = s.Target;
  snap.ProxyPosition = s.Proxy;
  if (s.Phase == Phase::Candidate) {
    snap.HoldProgress = std::clamp((s.Time - s.Started) / options_.HoldSeconds(), 0.0, 1.0);
  } else if (IsHeldPhase(s.Phase)) {
    snap.HoldProgress = 1.0;
  } else {
    snap.HoldProgress = 0.0;
  }
  snap.SliderValue = s.Slider;
  snap.ControlSession = s.ControlSession;
  snap.WorkspaceRevision = s.Revision;
  snap.CalibrationEpoch = s.Calibration;
  snap.SourceGeometryEpoch = s.Geometry;
  snap.ModalContext = s.Modal;
  snap.FreezeDeadline = s.Phase == Phase::Frozen ? std::optional<double>(s.FreezeDeadline) : std::nullopt;
  snap.IsArmed = s.Armed;
  snap.SuppressContact = IsContactSuppressingPhase(s.Phase);
}

const RayPinchResult& RayPinchController::Make(GestureHand hand, RayPinchEventKind kind, std::string_view reason,
                                               double delta) {
  RayPinchResult& result = results_[static_cast<std::size_t>(HandIndex(hand))];
  result.Kind = kind;
  result.Reason.assign(reason);
  FillSnapshot(hand, result.Snapshot);
  result.DeltaMetres = delta;
  return result;
}

const RayPinchResult& RayPinchController::Terminal(GestureHand hand, RayPinchEventKind kind,
                                                   std::string_view reason, bool reliableRelease, double now) {
  State& s = StateOf(hand);
  s.Phase = Phase::ReleaseWait;
  s.Armed = reliableRelease;
  s.CooldownUntil = now + options_.CooldownSeconds();
  return Make(hand, kind, reason);
}

const RayPinchResult& RayPinchController::Cancel(GestureHand hand, std::string_view reason, double now) {
  State& s = StateOf(hand);
  if (IsOwnerPhase(s.Phase)) {
    const Kind kind = IsHeldPhase(s.Phase)          ? Kind::RolledBack
                      : s.Phase == Phase::Slider ? Kind::SliderRolledBack
                                                 : Kind::Cancelled;
    return Terminal(hand, kind, reason, false, now);
  }
  s.Armed = false;
  if (s.Phase != Phase::ReleaseWait) {
    ClearOperation(s);
    s.Phase = Phase::Idle;
  }
  return Make(hand, Kind::None, reason);
}

const RayPinchResult& RayPinchController::Lose(GestureHand hand, std::string_view reason, double now) {
  State& s = StateOf(hand);
  if (s.Phase == Phase::Frozen) {
    if (now >= s.FreezeDeadline) return Cancel(hand, "TRACKING_LOSS_TIMEOUT", now);
    return Make(hand, Kind::None, reason);
  }
  if (s.Phase == Phase::Held) {
    s.Target.reset();
    s.Phase = Phase::Frozen;
    // A loss found late still counts from the last reliable frame plus the tolerated gap.
    s.FreezeDeadline =
        std::min(now, s.LastReliable + options_.MaximumFrameGapSeconds()) + options_.TrackingFreezeSeconds();
    if (now >= s.FreezeDeadline) return Cancel(hand, "TRACKING_LOSS_TIMEOUT", now);
    return Make(hand, Kind::Frozen, reason);
  }
  return Cancel(hand, reason, now);
}

bool RayPinchController::EpochsValid(const RayPinchFrame& f) noexcept {
  return f.WorkspaceRevision() != 0 && f.CalibrationEpoch() != 0 && f.SourceGeometryEpoch() != 0 &&
         f.ModalContext() != 0;
}

bool RayPinchController::ContextMatches(State& s, const RayPinchFrame& f) const {
  if (!EpochsValid(f) || s.Revision != f.WorkspaceRevision() || s.Modal != f.ModalContext()) return false;
  if (s.Calibration == f.CalibrationEpoch() && s.Geometry == f.SourceGeometryEpoch()) return true;
  // A slider drag may outlive a re-layout of its own control within one control session.
  if (s.Phase == Phase::Slider && f.AllowSliderGeometryChange() && s.ControlSession != 0 &&
      s.ControlSession == f.ControlSession()) {
    s.Calibration = f.CalibrationEpoch();
    s.Geometry = f.SourceGeometryEpoch();
    return true;
  }
  return false;
}

bool RayPinchController::SourceValid(const State& s, const RayPinchFrame& f) {
  return f.SourceObservationValid() && s.Instance == f.CurrentSourceInstanceIdentity();
}

bool RayPinchController::HitMatches(const State& s, const RayPinchFrame& f) {
  return s.Source == f.HitTargetKey() && s.Instance == f.HitInstanceIdentity() && f.CurrentRayHitPosition() &&
         f.CurrentRayHitPosition()->IsFinite();
}

bool RayPinchController::NormalWithinPlane(const RayPinchFrame& f, const HeadBasis& surface) {
  return std::abs(surface.Local(Unit(f.SurfaceAxis())).Z) <= PerpendicularTolerance;
}

bool RayPinchController::AxisMatches(const State& s, const RayPinchFrame& f) {
  const GesturePoint axis = Unit(f.SurfaceAxis());
  if (!s.ScrollViewport) return Dot(s.Axis, axis) >= SameAxisCosine;
  HeadBasis surface, wrist;
  if (!ScrollObservationValid(f.ScrollObservation(), false, surface, wrist)) return false;
  const GesturePoint local = surface.Local(axis);
  return std::abs(local.Z) <= PerpendicularTolerance && Dot(local, s.ScrollAxisLocal) >= SameAxisCosine;
}

bool RayPinchController::CaptureMatches(const State& s, const RayPinchFrame& f, bool requirePointer) {
  HeadBasis surface, wrist;
  const auto& o = f.ScrollObservation();
  if (!ScrollObservationValid(o, requirePointer, surface, wrist)) return false;
  if (o->ViewportKey() != s.ScrollViewport || o->InstanceIdentity() != s.ScrollInstance) return false;
  if (!s.ScrollStart || o->CompensateRigidSurfaceMotion() != s.ScrollStart->CompensateRigidSurfaceMotion()) {
    return false;
  }
  return !requirePointer ||
         o->StablePointerLocalPosition().has_value() == s.ScrollStart->StablePointerLocalPosition().has_value();
}

bool RayPinchController::ValidSliderValue(const std::optional<double>& value) noexcept {
  return value && std::isfinite(*value) && *value >= 0.0 && *value <= 1.0;
}

bool RayPinchController::GeometryValid(const RayPinchFrame& f) noexcept {
  return PointWithFiniteLength(f.RawWrist()) && PointWithFiniteLength(f.HeadPosition()) &&
         PointWithFiniteLength(f.SurfaceOrigin()) && PointWithFiniteLength(f.ProxyPosition()) &&
         DirectionValid(f.SurfaceAxis());
}

double RayPinchController::ScrollStartDistance(const State& s) const noexcept {
  const auto picker = [](const std::optional<std::string>& key) {
    return key && key->rfind("picker:", 0) == 0;
  };
  const bool onPicker = s.ScrollViewport ? picker(s.ScrollViewport) : picker(s.Source);
  return onPicker ? options_.MoveDistanceMetres() : options_.ScrollStartDistanceMetres();
}

bool RayPinchController::OtherOwnsSource(GestureHand hand, const std::optional<std::string>& key) const {
  const State& other = Other(hand);
  return IsOwnerPhase(other.Phase) && other.Source == key;
}

bool RayPinchController::OtherOwnsViewport(GestureHand hand, const RayPinchScrollObservation& o) const {
  const State& other = Other(hand);
  const bool capturing = other.Phase == Phase::Candidate || other.Phase == Phase::AwaitSecondPinch ||
                         other.Phase == Phase::Scrolling || other.Phase == Phase::Slider;
  return capturing && other.ScrollViewport == o.ViewportKey() && other.ScrollInstance == o.InstanceIdentity();
}

void RayPinchController::RecordPrevious(State& s, const RayPinchFrame& f, const HeadBasis& headBasis) {
  s.PreviousWrist = f.RawWrist();
  s.PreviousHead = f.HeadPosition();
  s.PreviousSurface = f.SurfaceOrigin();
  s.PreviousHeadBasis = headBasis;
  s.ScrollPrevious = f.ScrollObservation();
}

std::uint64_t RayPinchController::NextOperationId() {
  if (nextOperation_ == std::numeric_limits<std::uint64_t>::max()) {
    throw engine::InvalidOperationException("PINCH_OPERATION_ID_EXHAUSTED");
  }
  return ++nextOperation_;
}

void RayPinchController::ClearOperation(State& s) {
  s.Operation = 0;
  s.Source.reset();
  s.Instance.reset();
  s.Target.reset();
  s.ControlSession = 0;
  s.Second = false;
  s.ScrollViewport.reset();
  s.ScrollInstance.reset();
  s.ScrollStart.reset();
  s.ScrollPrevious.reset();
  s.Slider.reset();
  s.ScrollRawActive = {};
  s.ScrollVisibleActive = {};
}

RayPinchResult RayPinchController::Update(const RayPinchFrame& f, double now) { return Step(f, now); }

void RayPinchController::Update(const RayPinchFrame& f, double now, RayPinchResult& into) { into = Step(f, now); }

const RayPinchResult& RayPinchController::Step(const RayPinchFrame& f, double now) {
  const GestureHand hand = f.Hand();
  State& s = StateOf(hand);

  if (!IsValidTime(now) || now < clock_) return Make(hand, Kind::Rejected, "TIME_REGRESSION");
  if (now < f.Time() || now - f.Time() > options_.MaximumSampleAgeSeconds() + kSlack) {
    return Make(hand, Kind::Rejected, "STALE_SAMPLE");
  }
  if (s.HasSample && (f.Sequence() <= s.Sequence || f.Time() < s.Time)) {
    return Make(hand, Kind::Rejected, "REPEATED_OR_OLD_SAMPLE");
  }

  clock_ = now;
  const double gap = s.HasSample ? f.Time() - s.Time : 0.0;
  s.HasSample = true;
  s.Sequence = f.Sequence();
  s.Time = f.Time();

  if (!IsDefined(f.SelectionState()) || !IsDefined(f.SelectionEdge())) return Cancel(hand, "INVALID_SELECTION", now);
  if (f.Blocked() || f.Reliability() == HandTrackingReliability::SystemGesture || !f.FrameStable() ||
      f.SelectionEdge() == RayPinchSelectionEdge::Cancelled) {
    return Cancel(hand, "INPUT_INTERRUPTED", now);
  }
  const bool owner = IsOwnerPhase(s.Phase);
  if (owner && !ContextMatches(s, f)) return Cancel(hand, "CONTEXT_CHANGED", now);

  HeadBasis headBasis;
  if (!TryDirectionBasis(f.HeadForward(), f.HeadUp(), headBasis)) {
    if (owner) return Cancel(hand, "INVALID_HEAD_BASIS", now);
    s.Armed = false;
    return Make(hand, Kind::Rejected, "INVALID_HEAD_BASIS");
  }

  const bool gapped = gap > options_.MaximumFrameGapSeconds() + kSlack;
  if (f.Reliability() != HandTrackingReliability::Reliable || !f.SelectionObservationValid() ||
      !f.RayObservationValid() || f.SelectionState() == RayPinchSelectionState::Unknown || !GeometryValid(f) ||
      (owner && gapped)) {
    return Lose(hand, gapped ? "OBSERVATION_GAP" : "UNRELIABLE_INPUT", now);
  }

  const bool selected = f.SelectionState() == RayPinchSelectionState::Selected;
  if ((selected && f.SelectionEdge() == RayPinchSelectionEdge::Unselected) ||
      (!selected && f.SelectionEdge() == RayPinchSelectionEdge::Selected)) {
    return Cancel(hand, "CONTRADICTORY_SELECTION", now);
  }
  s.LastReliable = f.Time();

  if (s.Phase == Phase::Frozen) {
    if (!selected || now >= s.FreezeDeadline) return Cancel(hand, "RECOVERY_RELEASED_OR_EXPIRED", now);
    if (SourceValid(s, f) && f.TargetGranted() && f.LayoutGranted()) {
      s.Phase = Phase::Held;
      s.Target.reset();
      s.Proxy = f.ProxyPosition();
      RecordPrevious(s, f, headBasis);
      return Make(hand, Kind::Resumed);
    }
    return Cancel(hand, "SOURCE_OR_PERMISSION_CHANGED", now);
  }
  if (owner && (!SourceValid(s, f) || !f.TargetGranted())) return Cancel(hand, "SOURCE_OR_PERMISSION_CHANGED", now);

  if (s.Phase == Phase::Slider) return SliderStep(f, now);
  if (s.Phase == Phase::Held) return HeldStep(f, now);

  if (owner && s.ScrollViewport) {
    const bool releasedWhileWaitingOrScrolling =
        !selected && (s.Phase == Phase::AwaitSecondPinch || s.Phase == Phase::Scrolling);
    if (!CaptureMatches(s, f, !releasedWhileWaitingOrScrolling)) return Cancel(hand, "SCROLL_CAPTURE_INVALID", now);
  }

  switch (s.Phase) {
    case Phase::Candidate: return CandidateStep(f, now, headBasis);
    case Phase::AwaitSecondPinch: return SecondPinchStep(f, now, headBasis);
    case Phase::Scrolling: return ScrollStep(f, now, headBasis);
    default: return ArmingStep(f, now, headBasis);
  }
}

std::vector<RayPinchResult> RayPinchController::AdvanceTime(double now) {
  if (!IsValidTime(now) || now < clock_) throw engine::ArgumentOutOfRangeException("now");
  clock_ = now;
  std::vector<RayPinchResult> results;
  for (GestureHand hand : {GestureHand::Left, GestureHand::Right}) {
    const State& s = StateOf(hand);
    if (s.Phase == Phase::Frozen && now >= s.FreezeDeadline) {
      results.push_back(Cancel(hand, "TRACKING_LOSS_TIMEOUT", now));
    } else if (IsOwnerPhase(s.Phase) && now - s.Time > options_.MaximumFrameGapSeconds() + kSlack) {
      results.push_back(Lose(hand, "OBSERVATION_GAP", now));
    } else if (s.Phase == Phase::AwaitSecondPinch &&
               now - s.FirstRelease > options_.DoublePinchGapSeconds() + kSlack) {
      results.push_back(Cancel(hand, "SINGLE_SHORT_PINCH_EXPIRED", now));
    }
  }
  return results;
}

std::vector<RayPinchResult> RayPinchController::Interrupt(const std::optional<std::string>& reason, double now,
                                                          std::optional<GestureHand> hand) {
  if (!IsValidTime(now) || now < clock_) throw engine::ArgumentOutOfRangeException("now");
  if (hand) IndexOf(*hand);
  clock_ = now;
  const std::string why = IsBlankKey(reason) ? std::string("INTERRUPTED") : *reason;
  std::vector<RayPinchResult> results;
  for (GestureHand h : {GestureHand::Left, GestureHand::Right}) {
    if (!hand || *hand == h) results.push_back(Cancel(h, why, now));
  }
  return results;
}

}  // namespace oxu
