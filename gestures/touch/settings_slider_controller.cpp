/*
 * Turns per-hand fingertip frames into slider events: a hand acquires a slider key, previews its
 * value, then commits or is cancelled. Update runs its checks in a fixed order (time, reliability,
 * exit requirement, ownership), and the first that applies writes the result and returns. Both
 * hands share the owner, key, session and value, while each has its own history and exit flag.
 * After a commit, a cancellation or an interrupt, a hand must report ReliablyOutside before it can
 * acquire again.
 */
#include "gestures/touch/settings_slider_controller.h"

#include <cmath>

#include "gestures/common/gesture_validation.h"
#include "gestures/common/hand_tracking_sample.h"
#include "platform/engine/base/errors.h"

namespace oxu {

namespace {
bool IsUnitValue(double v) { return std::isfinite(v) && v >= 0.0 && v <= 1.0; }
}  // namespace

SettingsSliderFrame::SettingsSliderFrame(Fields fields) {
  ValidateTrackingFields(fields.Hand, fields.Sequence, fields.Time, fields.Reliability);
  f_ = std::move(fields);
  f_.SliderKey = NormalizeKey(std::move(f_.SliderKey));
}

void SettingsSliderFrame::Assign(const Fields& fields) {
  ValidateTrackingFields(fields.Hand, fields.Sequence, fields.Time, fields.Reliability);
  f_ = fields;
  // A blank key becomes absent, so the controller only has to test whether a key is present.
  if (IsBlankKey(f_.SliderKey)) f_.SliderKey.reset();
}

void SettingsSliderController::Ordinary(SettingsSliderEvent kind, std::string_view reason,
                                        SettingsSliderResult& result) const {
  result.Kind = kind;
  result.Key = key_;  // an engaged key is assigned over, keeping its storage
  result.Reason.assign(reason);
  result.Owner = Owner();
  result.Value = value_;
}

void SettingsSliderController::EndOwnership(SettingsSliderEvent kind, std::string_view reason,
                                            SettingsSliderResult& result) {
  // Fill the result before clearing the fields, so that it still carries the key and last value;
  // its owner is then emptied because no hand holds the slider any more.
  Ordinary(kind, reason, result);
  result.Owner.reset();
  owner_ = -1;
  key_.reset();
  session_ = 0;
}

void SettingsSliderController::Invalid(int side, std::string_view reason, SettingsSliderResult& result) {
  // The exit flag is set even for a hand that owns nothing; the other hand's ownership is left
  // alone.
  hands_[side].RequiresExit = true;
  if (side != owner_) return Ordinary(SettingsSliderEvent::None, reason, result);
  EndOwnership(SettingsSliderEvent::Cancelled, reason, result);
}

SettingsSliderResult SettingsSliderController::Update(const SettingsSliderFrame& frame, double now) {
  SettingsSliderResult result;
  Update(frame, now, result);
  return result;
}

void SettingsSliderController::Update(const SettingsSliderFrame& frame, double now, SettingsSliderResult& result) {
  if (!IsValidTime(now)) throw engine::ArgumentOutOfRangeException("now");
  const int side = HandIndex(frame.Hand());
  HandHistory& hand = hands_[side];
  // Rejected before any state changes, so a late or repeated frame cannot cost the owner its
  // slider. clock_ is shared by both hands, and a now equal to it is accepted.
  if (now < clock_ || IsStaleFrame(hand.Seen, hand.Sequence, hand.Time, frame.Sequence(), frame.Time())) {
    return Ordinary(SettingsSliderEvent::Rejected, "STALE_OBSERVATION", result);
  }
  clock_ = now;
  if (IsExpiredFrame(frame.Time(), now, MaximumSampleAgeSeconds)) {
    return Invalid(side, "EXPIRED_OBSERVATION", result);
  }
  // Must be computed before hand.Time is overwritten below.
  const bool gap = IsObservationGap(hand.Seen, hand.Time, frame.Time(), MaximumObservationGapSeconds);
  hand.Sequence = frame.Sequence();
  hand.Time = frame.Time();
  hand.Seen = true;

  if (frame.Reliability() != HandTrackingReliability::Reliable) return Invalid(side, "TRACKING_UNRELIABLE", result);
  if (gap && side == owner_) return Invalid(side, "OBSERVATION_GAP", result);
  if (hand.RequiresExit) {
    if (!frame.ReliablyOutside()) return Ordinary(SettingsSliderEvent::None, "REQUIRES_RELIABLE_EXIT", result);
    // This frame only rearms the hand; contact can be acquired from the next one at the earliest.
    hand.RequiresExit = false;
    return Ordinary(SettingsSliderEvent::Rearmed, "RELIABLE_EXIT", result);
  }
  if (owner_ >= 0 && owner_ != side) return Ordinary(SettingsSliderEvent::None, "OTHER_HAND_OWNS_CONTROL", result);
  if (owner_ == side) {
    if (frame.Session() != session_) return Invalid(side, "SETTINGS_SESSION_CHANGED", result);
    // Tested before the contact checks, since a releasing finger may no longer observe the
    // control. The commit carries the last previewed value, not this frame's: after previews of
    // 0.40 and 0.55, a release frame holding 0.90 commits 0.55.
    if (frame.ReliableFrontRelease()) {
      hand.RequiresExit = true;
      return EndOwnership(SettingsSliderEvent::Committed, "RELIABLE_FRONT_RELEASE", result);
    }
    if (!frame.ControlObserved() || frame.SliderKey() != key_) {
      return Invalid(side, "CONTROL_NO_LONGER_OBSERVED", result);
    }
    if (!IsUnitValue(frame.NormalizedValue())) return Invalid(side, "VALUE_INVALID", result);
    value_ = frame.NormalizedValue();
    return Ordinary(SettingsSliderEvent::Preview, "LIVE_PREVIEW", result);
  }
  if (frame.ControlObserved() && frame.SliderKey() && !frame.ReliableFrontRelease()) {
    // Unlike a bad value from the owner, this sets no exit flag, so the hand's next good frame can
    // still acquire.
    if (!IsUnitValue(frame.NormalizedValue())) {
      return Ordinary(SettingsSliderEvent::Rejected, "VALUE_INVALID", result);
    }
    owner_ = side;
    key_ = frame.SliderKey();
    session_ = frame.Session();
    value_ = frame.NormalizedValue();
    return Ordinary(SettingsSliderEvent::Acquired, "CONTROL_CONTACT_ACQUIRED", result);
  }
  Ordinary(SettingsSliderEvent::None, "NO_CONTROL_CONTACT", result);
}

SettingsSliderResult SettingsSliderController::Interrupt(std::string_view reason) {
  SettingsSliderResult result;
  for (auto& hand : hands_) hand.RequiresExit = true;
  if (owner_ < 0) {
    key_.reset();
    session_ = 0;
    Ordinary(SettingsSliderEvent::None, reason, result);
  } else {
    EndOwnership(SettingsSliderEvent::Cancelled, reason, result);
  }
  return result;
}

}  // namespace oxu
