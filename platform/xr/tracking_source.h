#pragma once
// TrackingSource: where the headset layer reads each frame's tracking from. The headset manager
// pulls it at the very start of every engine frame, so whoever feeds it (the session player, a
// test) sets the frame's state before stepping the engine.
#include <array>
#include <vector>

#include "platform/xr/tracking_state.h"

namespace oxu::xr {

class TrackingSource {
 public:
  virtual ~TrackingSource() = default;
  [[nodiscard]] virtual HeadsetStatus Status() const = 0;
  [[nodiscard]] virtual HeadState Head() const = 0;
  [[nodiscard]] virtual const HandState& Hand(Handedness hand) const = 0;
  // Events raised since the last call, oldest first; the caller owns them afterwards.
  virtual std::vector<TrackingEvent> TakeEvents() = 0;
};

// A source whose state is set by hand. Starts with no headset: not present, no focus, nothing
// tracked.
class ManualTrackingSource final : public TrackingSource {
 public:
  [[nodiscard]] HeadsetStatus Status() const override { return status_; }
  [[nodiscard]] HeadState Head() const override { return head_; }
  [[nodiscard]] const HandState& Hand(Handedness hand) const override;
  std::vector<TrackingEvent> TakeEvents() override;

  void SetStatus(const HeadsetStatus& status) { status_ = status; }
  void SetHead(const HeadState& head) { head_ = head; }
  void SetHand(Handedness hand, const HandState& state);
  void Push(TrackingEvent event) { events_.push_back(std::move(event)); }

 private:
  HeadsetStatus status_;
  HeadState head_;
  std::array<HandState, 2> hands_{};
  std::vector<TrackingEvent> events_;
};

}  // namespace oxu::xr
