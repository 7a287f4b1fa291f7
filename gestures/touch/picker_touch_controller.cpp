/*
 * Turns a stream of fingertip frames into taps, reported through ReleasedKey when the finger
 * leaves the key it first touched. Update first filters out frames by time and quality, then
 * handles a hand waiting to leave the surface, then starts, cancels, holds or releases a touch. A
 * cancelled touch stays locked with RequiresExit set until a good frame shows the same finger off
 * the keys. Touch state is kept per hand, while the clock is shared by both.
 */
#include "gestures/touch/picker_touch_controller.h"

#include "gestures/common/gesture_tolerances.h"
#include "gestures/common/gesture_validation.h"
#include "gestures/common/hand_tracking_sample.h"
#include "platform/engine/base/errors.h"

namespace oxu {

PickerTouchFrame::PickerTouchFrame(Fields fields) {
  Check(fields);
  f_ = std::move(fields);
  Normalize();
}

void PickerTouchFrame::Assign(const Fields& fields) {
  Check(fields);
  f_ = fields;
  Normalize();
}

void PickerTouchFrame::Check(const Fields& fields) {
  ValidateTrackingFields(fields.Hand, fields.Sequence, fields.Time, fields.Reliability);
  // Fingers run from 0 to 4; snapshots use -1 for no finger, which a frame may not carry.
  if (fields.Finger < 0 || fields.Finger > 4) throw engine::ArgumentOutOfRangeException("finger");
}

void PickerTouchFrame::Normalize() {
  f_.ContactKey = NormalizeKey(std::move(f_.ContactKey));
  f_.ContextToken = NormalizeKey(std::move(f_.ContextToken));
}

void PickerTouchController::SnapshotOf(const HandState& hand, PickerTouchSnapshot& s) {
  s.Active = hand.Locked;
  s.HasCandidate = hand.Candidate;
  s.RequiresExit = hand.RequiresExit;
  s.IsSliding = hand.Sliding;
  // Clear leaves hand.Finger at its old value, so the lock decides whether it is shown. The other
  // branch must reset these fields because the record may be a reused one.
  if (hand.Locked) {
    s.CurrentFinger = hand.Finger;
    s.ContactKey = hand.Key;
    s.ContextToken = hand.Context;
  } else {
    s.CurrentFinger = -1;
    s.ContactKey.reset();
    s.ContextToken.reset();
  }
}

PickerTouchSnapshot PickerTouchController::Snapshot(GestureHand hand) const {
  PickerTouchSnapshot s;
  Snapshot(hand, s);
  return s;
}

void PickerTouchController::Snapshot(GestureHand hand, PickerTouchSnapshot& snapshot) const {
  if (!IsDefined(hand)) throw engine::ArgumentOutOfRangeException("hand");
  SnapshotOf(hands_[HandIndex(hand)], snapshot);
}

void PickerTouchController::Report(const HandState& hand, std::string_view reason, PickerTouchResult& result) {
  // Results are reused by callers, so a key left from an earlier tap would otherwise be reported
  // again.
  result.ReleasedKey.reset();
  result.Reason.assign(reason);
  SnapshotOf(hand, result.Snapshot);
}

void PickerTouchController::Lock(HandState& hand, const PickerTouchFrame& frame) {
  hand.Locked = true;
  hand.Finger = frame.Finger();
  hand.Key = frame.ContactKey();
  hand.Context = frame.ContextToken();
}

// Sequence, Time and HasSample are left alone on purpose of the checks in Update: stale frames and
// gaps are judged across touches, not within one.
void PickerTouchController::Clear(HandState& hand) {
  hand.Locked = hand.Candidate = hand.RequiresExit = hand.Sliding = false;
  hand.Key.reset();
  hand.Context.reset();
  hand.Origin = hand.LastContactPoint = GesturePoint();
  hand.Started = 0.0;
}

void PickerTouchController::CancelHand(HandState& hand, const PickerTouchFrame& frame, std::string_view reason,
                                       PickerTouchResult& result) {
  // An unlocked hand with no key has nothing to leave, so it only gets the reason. A locked hand
  // keeps its finger and key, and cancelling it again changes nothing but the reported reason.
  if (!hand.Locked) {
    if (!frame.ContactKey()) return Report(hand, reason, result);
    // A finger that arrives on a key while the tap is not allowed must leave before it can tap.
    Lock(hand, frame);
  }
  hand.Candidate = false;
  hand.RequiresExit = true;
  Report(hand, reason, result);
}

PickerTouchResult PickerTouchController::Update(const PickerTouchFrame& frame, double now) {
  PickerTouchResult result;
  Update(frame, now, result);
  return result;
}

void PickerTouchController::Update(const PickerTouchFrame& frame, double now, PickerTouchResult& result) {
  if (!IsValidTime(now)) throw engine::ArgumentOutOfRangeException("now");
  HandState& hand = hands_[HandIndex(frame.Hand())];
  // An equal time is accepted, so both hands can be updated with the same now. A regressed one
  // leaves the hand's touch as it was.
  if (now < clock_) return Report(hand, "CLOCK_REGRESSED", result);
  clock_ = now;
  if (IsStaleFrame(hand.HasSample, hand.Sequence, hand.Time, frame.Sequence(), frame.Time())) {
    return Report(hand, "STALE_TRACKING_SAMPLE", result);
  }
  // This returns before the sample is recorded, so the next gap is still measured from the last
  // frame that got past this check.
  if (IsExpiredFrame(frame.Time(), now, MaximumSampleAgeSeconds)) {
    return CancelHand(hand, frame, "EXPIRED_FRAME", result);
  }
  // Must be worked out before hand.Time is overwritten, or the frame would be compared with
  // itself. A gap cancels a locked touch only; an idle hand may start one after a pause.
  const bool gap = IsObservationGap(hand.HasSample, hand.Time, frame.Time(), MaximumObservationGapSeconds);
  hand.Sequence = frame.Sequence();
  hand.Time = frame.Time();
  hand.HasSample = true;
  if (gap && hand.Locked) return CancelHand(hand, frame, "OBSERVATION_GAP", result);
  if (frame.Reliability() != HandTrackingReliability::Reliable) {
    return CancelHand(hand, frame, "TRACKING_UNRELIABLE", result);
  }
  if (!frame.PoseValid()) return CancelHand(hand, frame, "POSE_INVALID", result);
  // A NaN coordinate would make the slide comparison below false and pass as no movement, so it is
  // stopped here.
  if (!frame.Point().IsFinite()) return CancelHand(hand, frame, "POINT_INVALID", result);
  if (frame.Suppressed()) return CancelHand(hand, frame, "INPUT_SUPPRESSED", result);

  // Comes after the quality checks so that lost tracking does not count as leaving. If finger 1
  // was cancelled, a frame for finger 2 without a key keeps the hand waiting; finger 1 without a
  // key clears it.
  if (hand.RequiresExit) {
    if (frame.Finger() == hand.Finger && !frame.ContactKey()) {
      Clear(hand);
      return Report(hand, "REARMED_AFTER_RELIABLE_EXIT", result);
    }
    return Report(hand, "WAIT_FOR_RELIABLE_SURFACE_EXIT", result);
  }
  if (!hand.Locked) {
    if (!frame.ContactKey()) return Report(hand, "NO_CONTACT", result);
    Lock(hand, frame);
    hand.Candidate = true;
    hand.RequiresExit = hand.Sliding = false;
    hand.Origin = hand.LastContactPoint = frame.Point();
    hand.Started = frame.Time();
    return Report(hand, "CONTACT_CANDIDATE", result);
  }
  // These checks run before the release test, so a finger that lifts too late or too far from its
  // origin is cancelled instead of tapping.
  if (frame.Finger() != hand.Finger) return CancelHand(hand, frame, "FINGER_CHANGED", result);
  if (frame.ContextToken() != hand.Context) return CancelHand(hand, frame, "CONTEXT_CHANGED", result);
  // Started is a frame time and now is the caller's clock, so both need the same time base. A
  // first frame stamped 10.00 and handled at 10.03 has already used 0.03 s of the limit.
  if (!GestureTolerances::WithinUpper(now - hand.Started, MaximumContactSeconds)) {
    return CancelHand(hand, frame, "CONTACT_TIMEOUT", result);
  }
  // Only motion along the surface counts: pressing deeper is not a slide.
  const double dx = frame.Point().X - hand.Origin.X;
  const double dy = frame.Point().Y - hand.Origin.Y;
  // Distance is taken from the first contact, so slow drift adds up. Squares are compared to avoid
  // a root: 3 mm in X and 4 mm in Y count as 5 mm.
  if (dx * dx + dy * dy >
      MaximumContactMotionMetres * MaximumContactMotionMetres + GestureTolerances::DirectionSquaredEpsilon) {
    // Set before CancelHand, which writes the snapshot.
    hand.Sliding = true;
    return CancelHand(hand, frame, "CONTACT_SLID", result);
  }
  if (!frame.ContactKey()) {
    // The released key is copied into the result before the hand forgets it.
    result.ReleasedKey = hand.Key;
    Clear(hand);
    // Report is bypassed because it would reset ReleasedKey. The snapshot is taken after Clear, so
    // a tap's result shows no active touch.
    result.Reason.assign("RELEASED");
    SnapshotOf(hand, result.Snapshot);
    return;
  }
  if (frame.ContactKey() == hand.Key) {
    hand.LastContactPoint = frame.Point();
    return Report(hand, "CONTACT_HELD", result);
  }
  // Sliding straight onto another key keeps the old key locked, and going back to it does not
  // revive the tap.
  CancelHand(hand, frame, "CONTACT_KEY_CHANGED", result);
}

void PickerTouchController::Interrupt() {
  for (auto& hand : hands_) {
    // With no frame to inspect, an unlocked hand has nothing to cancel and can start a touch on
    // its next good frame.
    if (!hand.Locked) continue;
    hand.Candidate = false;
    hand.RequiresExit = true;
  }
}

}  // namespace oxu
