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

SettingsSliderResult SettingsSliderController::Ordinary(SettingsSliderEvent kind, std::string_view reason) const {
  return SettingsSliderResult{kind, key_, std::string(reason), Owner(), value_};
}

SettingsSliderResult SettingsSliderController::EndOwnership(SettingsSliderEvent kind, std::string_view reason) {
  SettingsSliderResult result{kind, key_, std::string(reason), std::nullopt, value_};
  owner_ = -1;
  key_.reset();
  session_ = 0;
  return result;
}

SettingsSliderResult SettingsSliderController::Invalid(int side, std::string_view reason) {
  hands_[side].RequiresExit = true;
  if (side != owner_) return Ordinary(SettingsSliderEvent::None, reason);
  return EndOwnership(SettingsSliderEvent::Cancelled, reason);
}

SettingsSliderResult SettingsSliderController::Update(const SettingsSliderFrame& frame, double now) {
  if (!IsValidTime(now)) throw engine::ArgumentOutOfRangeException("now");
  const int side = HandIndex(frame.Hand());
  HandHistory& hand = hands_[side];
  if (now < clock_ || IsStaleFrame(hand.Seen, hand.Sequence, hand.Time, frame.Sequence(), frame.Time())) {
    return Ordinary(SettingsSliderEvent::Rejected, "STALE_OBSERVATION");
  }
  clock_ = now;
  if (IsExpiredFrame(frame.Time(), now, MaximumSampleAgeSeconds)) {
    return Invalid(side, "EXPIRED_OBSERVATION");
  }
  const bool gap = IsObservationGap(hand.Seen, hand.Time, frame.Time(), MaximumObservationGapSeconds);
  hand.Sequence = frame.Sequence();
  hand.Time = frame.Time();
  hand.Seen = true;

  if (frame.Reliability() != HandTrackingReliability::Reliable) return Invalid(side, "TRACKING_UNRELIABLE");
  if (gap && side == owner_) return Invalid(side, "OBSERVATION_GAP");
  if (hand.RequiresExit) {
    if (!frame.ReliablyOutside()) return Ordinary(SettingsSliderEvent::None, "REQUIRES_RELIABLE_EXIT");
    hand.RequiresExit = false;
    return Ordinary(SettingsSliderEvent::Rearmed, "RELIABLE_EXIT");
  }
  if (owner_ >= 0 && owner_ != side) return Ordinary(SettingsSliderEvent::None, "OTHER_HAND_OWNS_CONTROL");
  if (owner_ == side) {
    if (frame.Session() != session_) return Invalid(side, "SETTINGS_SESSION_CHANGED");
    if (frame.ReliableFrontRelease()) {
      hand.RequiresExit = true;
      return EndOwnership(SettingsSliderEvent::Committed, "RELIABLE_FRONT_RELEASE");
    }
    if (!frame.ControlObserved() || frame.SliderKey() != key_) return Invalid(side, "CONTROL_NO_LONGER_OBSERVED");
    if (!IsUnitValue(frame.NormalizedValue())) return Invalid(side, "VALUE_INVALID");
    value_ = frame.NormalizedValue();
    return Ordinary(SettingsSliderEvent::Preview, "LIVE_PREVIEW");
  }
  if (frame.ControlObserved() && frame.SliderKey() && !frame.ReliableFrontRelease()) {
    if (!IsUnitValue(frame.NormalizedValue())) return Ordinary(SettingsSliderEvent::Rejected, "VALUE_INVALID");
    owner_ = side;
    key_ = frame.SliderKey();
    session_ = frame.Session();
    value_ = frame.NormalizedValue();
    return Ordinary(SettingsSliderEvent::Acquired, "CONTROL_CONTACT_ACQUIRED");
  }
  return Ordinary(SettingsSliderEvent::None, "NO_CONTROL_CONTACT");
}

SettingsSliderResult SettingsSliderController::Interrupt(std::string_view reason) {
  for (auto& hand : hands_) hand.RequiresExit = true;
  if (owner_ < 0) {
    key_.reset();
    session_ = 0;
    return Ordinary(SettingsSliderEvent::None, reason);
  }
  return EndOwnership(SettingsSliderEvent::Cancelled, reason);
}

}  // namespace oxu
