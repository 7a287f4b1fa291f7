#include "platform/xr/tracking_source.h"

#include <utility>

#include "platform/engine/base/errors.h"

namespace oxu::xr {

namespace {
std::size_t Slot(Handedness hand) {
  if (hand != Handedness::Left && hand != Handedness::Right) throw engine::ArgumentOutOfRangeException("hand");
  return static_cast<std::size_t>(HandIndexOf(hand));
}
}  // namespace

const HandState& ManualTrackingSource::Hand(Handedness hand) const { return hands_[Slot(hand)]; }

void ManualTrackingSource::SetHand(Handedness hand, const HandState& state) { hands_[Slot(hand)] = state; }

std::vector<TrackingEvent> ManualTrackingSource::TakeEvents() { return std::exchange(events_, {}); }

}  // namespace oxu::xr
