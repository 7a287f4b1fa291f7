/*
 * Turns a stream of per-hand tracking frames into one travel gesture at a time, which ends as
 * opened, cancelled or handed over to palm attach. Update passes each frame through ordered gates,
 * and the first that fails decides the result; frames of the owning hand that pass them all go on
 * to UpdateOwner. Owner, phase, travel and the start points are shared by both hands, while sample
 * history, rearm and cooldown are kept per hand. A gesture finishes only through End, which leaves
 * its hand in rearm until the exit test in Update passes.
 */
#include "gestures/safari_open/safari_open_gesture_controller.h"

#include <algorithm>
#include <cmath>

#include "gestures/common/gesture_tolerances.h"
#include "gestures/common/gesture_validation.h"
#include "gestures/common/gesture_vector.h"
#include "platform/engine/base/errors.h"

namespace oxu {

namespace {
// Added on the side that favours reaching a limit, so rounding does not keep a travel that lands
// on it from counting.
constexpr double kSlack = GestureTolerances::LimitSlack;
constexpr double kAxisAgreement = 0.99999;
}  // namespace

SafariOpenGestureController::SafariOpenGestureController(std::optional<SafariOpenGestureOptions> options)
    : options_(options.value_or(SafariOpenGestureOptions())) {}

SafariOpenGestureSnapshot SafariOpenGestureController::Snapshot() const {
  SafariOpenGestureSnapshot s;
  // With no owner, the hand of the last recorded sample is shown; its source and instance remain
  // readable through rearm, until the exit clears them.
  const int shown = owner_ >= 0 ? owner_ : lastHand_;
  const HandState& hand = hands_[shown];
  s.Source = hand.Source;
  s.InstanceIdentity = hand.Instance;
  s.RequiredDirection = hand.Direction;
  if (owner_ >= 0) {
    s.Owner = OwnerHand(owner_);
    s.Phase = phase_;
    s.TravelMetres = travel_;
  } else {
    s.Phase = hand.Rearm ? SafariOpenGesturePhase::Rearm : SafariOpenGesturePhase::Idle;
  }
  return s;
}

SafariOpenGestureResult SafariOpenGestureController::Ordinary(int hand, Kind kind, std::string_view reason,
                                                              Forced forced) const {
  const HandState& h = hands_[hand];
  const bool owned = owner_ >= 0;
  SafariOpenGestureResult r;
  r.Kind = kind;
  r.Reason = reason;
  // An owned gesture suppresses scroll for both hands, not just the owner's.
  r.SuppressScroll = forced.Scroll || owned || h.Rearm;
  // A contact candidate leaves palm attach free on its own hand until the palm starts moving.
  r.SuppressAttach = forced.Attach || (h.Rearm && h.RearmSuppressAttach) ||
                     (owned && (hand != owner_ || phase_ == SafariOpenGesturePhase::Moving));
  r.Snapshot = Snapshot();
  return r;
}

// Requires an owner, since owner_ indexes hands_ here. attachAllowed decides attach suppression
// both for this result and for the whole rearm that follows.
SafariOpenGestureResult SafariOpenGestureController::End(Kind kind, std::string_view reason, bool attachAllowed) {
  HandState& h = hands_[owner_];
  SafariOpenGestureResult r;
  r.Kind = kind;
  r.Reason = reason;
  r.SuppressScroll = true;
  r.SuppressAttach = !attachAllowed;
  // Taken before the reset below, so the result still carries the owner and the final travel; only
  // the phase is replaced.
  r.Snapshot = Snapshot();
  r.Snapshot.Phase = SafariOpenGesturePhase::Rearm;
  h.Rearm = true;
  h.RearmSuppressAttach = !attachAllowed;
  h.ExitStarted.reset();
  h.CooldownUntil = clock_ + options_.CooldownSeconds();
  phase_ = SafariOpenGesturePhase::Idle;
  owner_ = -1;
  travel_ = peak_ = 0.0;
  return r;
}

// For the owning hand a bad frame ends the gesture, and kind and forced are ignored because End
// sets its own. For the other hand it only reports, leaving the running gesture alone. Either way
// the exit timing starts over.
SafariOpenGestureResult SafariOpenGestureController::Invalid(int hand, Kind kind, std::string_view reason,
                                                             Forced forced, bool attachAllowed) {
  hands_[hand].ExitStarted.reset();
  if (hand == owner_) return End(Kind::Cancelled, reason, attachAllowed);
  return Ordinary(hand, kind, reason, forced);
}

SafariOpenGestureResult SafariOpenGestureController::Update(const SafariOpenGestureFrame& frame) {
  return Update(frame, frame.Time());
}

SafariOpenGestureResult SafariOpenGestureController::Update(const SafariOpenGestureFrame& frame, double now) {
  if (!IsValidTime(now)) throw engine::ArgumentOutOfRangeException("now");
  const auto& f = frame.Get();
  const int index = HandIndex(f.Hand);
  HandState& hand = hands_[index];
  // Rejected before any state changes, so a late call cannot move the clock back or end a gesture.
  if (now < clock_) return Ordinary(index, Kind::Rejected, "CLOCK_REGRESSED");
  clock_ = now;
  if (IsStaleFrame(hand.HasSample, hand.Sequence, hand.Time, f.Sequence, f.Time)) {
    return Ordinary(index, Kind::Rejected, "STALE_TRACKING_SAMPLE");
  }
  if (IsExpiredFrame(f.Time, now, options_.MaximumSampleAgeSeconds())) {
    return Invalid(index, Kind::Rejected, "EXPIRED_FRAME", {}, false);
  }
  // Must be computed before hand.Time is overwritten below, or the gap would be measured from the
  // frame to itself.
  const bool gap = IsObservationGap(hand.HasSample, hand.Time, f.Time, options_.MaximumFrameGapSeconds());
  hand.HasSample = true;
  hand.Sequence = f.Sequence;
  hand.Time = f.Time;
  lastHand_ = index;

  // Zero means no revision has been adopted yet. Later, a change seen by either hand interrupts
  // the gesture whichever hand owns it, and the frame that brought it is used for nothing else.
  if (revision_ == 0) {
    revision_ = f.Revision;
    epoch_ = f.Epoch;
  } else if (f.Revision != revision_ || f.Epoch != epoch_) {
    const bool epochChanged = f.Epoch != epoch_;
    revision_ = f.Revision;
    epoch_ = f.Epoch;
    return Interrupt(epochChanged ? "CALIBRATION_EPOCH_CHANGED" : "WORKSPACE_REVISION_CHANGED");
  }

  const bool palmOnSource = f.OpenPalm && f.ContactSource.has_value();
  // The sample is already recorded, so the next frame is measured from this one.
  if (gap) return Invalid(index, Kind::None, "OBSERVATION_GAP", {}, false);
  if (f.Reliability != HandTrackingReliability::Reliable) {
    return Invalid(index, Kind::None, "TRACKING_UNRELIABLE", {}, false);
  }
  if (!f.PoseObservationValid) return Invalid(index, Kind::None, "POSE_NOT_OBSERVED", {palmOnSource, false}, false);
  if (!f.ContactObservationValid) {
    return Invalid(index, Kind::None, "CONTACT_NOT_OBSERVED", {palmOnSource, false}, false);
  }
  const bool geometry = f.RawWrist.IsFinite() && f.HeadPosition.IsFinite() && f.SurfaceOrigin.IsFinite() &&
                        gv::IsValidAxis(f.SurfaceUp);
  if (!geometry) return Invalid(index, Kind::Rejected, "INVALID_GEOMETRY", {}, false);
  if (!f.FrameStable) return Invalid(index, Kind::None, "REFERENCE_UNSTABLE", {}, false);
  // The one gate that ends an owned gesture with attach still allowed.
  if (f.IsHolding) return Invalid(index, Kind::None, "ALREADY_HOLDING", {true, false}, true);
  if (f.Blocked) return Invalid(index, Kind::None, "INPUT_BLOCKED", {true, true}, false);

  if (hand.Rearm) {
    // The frame that completes the exit only rearms; a new candidate needs a later frame.
    if (ExitRearmElapsed(hand.ExitStarted, palmOnSource, f.Time, options_.ExitStableSeconds(), hand.CooldownUntil)) {
      hand.Rearm = hand.RearmSuppressAttach = false;
      hand.ExitStarted.reset();
      hand.Source.reset();
      hand.Instance.reset();
      hand.Direction = 0;
      return Ordinary(index, Kind::Rearmed, "RELIABLE_TRIGGER_EXIT");
    }
    return Ordinary(index, Kind::None, "REARM_REQUIRES_POSE_OR_SURFACE_EXIT");
  }

  if (owner_ < 0) {
    if (!palmOnSource) return Ordinary(index, Kind::None, "NO_OPEN_SAFARI_CONTACT");
    // A zero direction would multiply every travel to zero, so the gesture could never progress.
    if (f.RequiredDirection == 0 || !f.ContactInstanceIdentity ||
        f.CurrentSourceInstanceIdentity != f.ContactInstanceIdentity) {
      return Ordinary(index, Kind::Rejected, "INVALID_INITIAL_SOURCE", {true, false});
    }
    owner_ = index;
    phase_ = SafariOpenGesturePhase::ContactCandidate;
    hand.Source = f.ContactSource;
    hand.Instance = f.ContactInstanceIdentity;
    hand.Direction = f.RequiredDirection;
    wristStart_ = previousWrist_ = f.RawWrist;
    headStart_ = f.HeadPosition;
    surfaceStart_ = f.SurfaceOrigin;
    up_ = *gv::Unit(f.SurfaceUp);
    travel_ = peak_ = 0.0;
    // Sample time, whereas the limits compare against now: a sample from 10.00 handled at 10.05
    // has already used 0.05 seconds.
    started_ = f.Time;
    return Ordinary(index, Kind::CandidateStarted, "OPEN_CONTACT_CANDIDATE");
  }
  if (owner_ != index) return Ordinary(index, Kind::None, "OPEN_GESTURE_OWNER_BUSY", {false, true});
  return UpdateOwner(f, now);
}

// Measures wrist displacement along the starting axis, once relative to the surface and once to
// the head. If wrist and surface both rise 0.05, the surface-relative part is 0. The direction
// factor makes travel positive the required way: an agreed -0.03 with direction -1 gives 0.03.
double SafariOpenGestureController::Travel(const SafariOpenGestureFrame::Fields& f) const {
  const GesturePoint d = gv::Sub(f.RawWrist, wristStart_);
  const double surfaceRelative = gv::Dot(gv::Sub(d, gv::Sub(f.SurfaceOrigin, surfaceStart_)), up_);
  const double headRelative = gv::Dot(gv::Sub(d, gv::Sub(f.HeadPosition, headStart_)), up_);
  return gv::Agree(surfaceRelative, headRelative) * hands_[owner_].Direction;
}

SafariOpenGestureResult SafariOpenGestureController::UpdateOwner(const SafariOpenGestureFrame::Fields& f, double now) {
  const HandState& hand = hands_[owner_];
  if (f.CurrentSourceInstanceIdentity != hand.Instance) return End(Kind::Cancelled, "SOURCE_INSTANCE_CHANGED", false);
  if (!f.OpenPalm) return End(Kind::Cancelled, "OPEN_PALM_LOST", false);
  if (gv::Dot(*gv::Unit(f.SurfaceUp), up_) < kAxisAgreement) return End(Kind::Cancelled, "SURFACE_AXIS_CHANGED", false);
  const double jump = options_.MaximumFrameTravelMetres();
  if (f.RawWrist.DistanceSquared(previousWrist_) > jump * jump) return End(Kind::Cancelled, "HAND_SAMPLE_JUMP", false);
  previousWrist_ = f.RawWrist;
  travel_ = Travel(f);

  // Tested before the opening distance, so a frame that reaches both limits does not open.
  if (now - started_ >= SafariOpenGestureOptions::AttachBoundarySeconds) {
    // A palm that never moved belongs to palm attach from here on.
    if (phase_ == SafariOpenGesturePhase::ContactCandidate) return End(Kind::BoundaryPassed, "ATTACH_BOUNDARY_REACHED", true);
    return End(Kind::Cancelled, "ATTACH_BOUNDARY_REACHED", false);
  }
  // Mirror of the deadzone test below: with a deadzone of 0.02, a travel of -0.02 already cancels.
  if (travel_ <= kSlack - options_.DeadzoneMetres()) return End(Kind::Cancelled, "WRONG_DIRECTION", false);
  bool leftCandidate = false;
  if (phase_ == SafariOpenGesturePhase::ContactCandidate) {
    if (travel_ + kSlack < options_.DeadzoneMetres()) return Ordinary(owner_, Kind::None, "BELOW_OPEN_DEADZONE");
    peak_ = travel_;
    phase_ = SafariOpenGesturePhase::Moving;
    // The movement window runs from the sample that left the deadzone, not from first contact.
    movementStarted_ = f.Time;
    leftCandidate = true;
  }
  if (now - movementStarted_ > options_.MovementWindowSeconds() + kSlack) {
    return End(Kind::Cancelled, "MOVEMENT_WINDOW_EXPIRED", false);
  }
  if (peak_ - travel_ > options_.ReverseDistanceMetres() + kSlack) return End(Kind::Cancelled, "RETURN_BEFORE_OPEN", false);
  peak_ = std::max(peak_, travel_);
  // A single frame may leave the deadzone and open; it then reports Opened and MovingStarted is
  // never sent.
  if (options_.OpenDistanceMetres() <= travel_ + kSlack) return End(Kind::Opened, "OPEN_SAFARI_PICKER", false);
  if (leftCandidate) return Ordinary(owner_, Kind::MovingStarted, "OPEN_MOVEMENT_STARTED");
  return Ordinary(owner_, Kind::None, "OPEN_MOVEMENT_CONTINUING");
}

SafariOpenGestureResult SafariOpenGestureController::Interrupt(std::optional<std::string_view> reason) {
  // Copied into a member so that the view used below does not depend on the caller's buffer; the
  // next interrupt overwrites it.
  interruptReason_.assign(reason.value_or("CONTEXT_CHANGED"));
  const std::string_view why = interruptReason_;
  if (owner_ >= 0) return End(Kind::Cancelled, why, false);
  for (auto& hand : hands_) hand.ExitStarted.reset();
  return Ordinary(lastHand_, Kind::None, why);
}

}  // namespace oxu
