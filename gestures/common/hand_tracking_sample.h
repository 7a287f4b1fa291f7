#pragma once
// One hand's tracking reading as the recognisers and the layout arbiter see it, and the per-hand
// view of the last reading taken.
#include <cstdint>

#include "gestures/common/gesture_hand.h"

namespace oxu {

// The checks every recogniser frame runs on its hand, sequence, time and reliability before it stores
// anything, so that no invalid frame can be built. Raises ArgumentOutOfRangeException naming the
// offending parameter ("hand", "sequence", "timestampSeconds", "reliability"), whatever the frame
// calls its own fields, so that every recogniser reports a bad frame the same way.
void ValidateTrackingFields(GestureHand hand, std::uint64_t sequence, double timeSeconds,
                            HandTrackingReliability reliability);

class HandTrackingSample {
 public:
  HandTrackingSample(GestureHand hand, std::uint64_t sequence, double timestampSeconds,
                     HandTrackingReliability reliability);

  [[nodiscard]] GestureHand Hand() const noexcept { return hand_; }
  [[nodiscard]] std::uint64_t Sequence() const noexcept { return sequence_; }
  [[nodiscard]] double TimestampSeconds() const noexcept { return timestampSeconds_; }
  [[nodiscard]] HandTrackingReliability Reliability() const noexcept { return reliability_; }
  [[nodiscard]] bool AllowsApplicationInput() const noexcept {
    return reliability_ == HandTrackingReliability::Reliable;
  }

  friend bool operator==(const HandTrackingSample&, const HandTrackingSample&) = default;

 private:
  GestureHand hand_;
  std::uint64_t sequence_;
  double timestampSeconds_;
  HandTrackingReliability reliability_;
};

class HandTrackingSnapshot {
 public:
  // No sample yet: Unavailable, sequence 0, time 0.
  explicit HandTrackingSnapshot(GestureHand hand) noexcept : hand_(hand) {}
  explicit HandTrackingSnapshot(const HandTrackingSample& sample) noexcept
      : hand_(sample.Hand()),
        hasSample_(true),
        sequence_(sample.Sequence()),
        timestampSeconds_(sample.TimestampSeconds()),
        reliability_(sample.Reliability()) {}

  [[nodiscard]] GestureHand Hand() const noexcept { return hand_; }
  [[nodiscard]] bool HasSample() const noexcept { return hasSample_; }
  [[nodiscard]] std::uint64_t Sequence() const noexcept { return sequence_; }
  [[nodiscard]] double TimestampSeconds() const noexcept { return timestampSeconds_; }
  [[nodiscard]] HandTrackingReliability Reliability() const noexcept { return reliability_; }
  [[nodiscard]] bool AllowsApplicationInput() const noexcept {
    return hasSample_ && reliability_ == HandTrackingReliability::Reliable;
  }

  friend bool operator==(const HandTrackingSnapshot&, const HandTrackingSnapshot&) = default;

 private:
  GestureHand hand_;
  bool hasSample_ = false;
  std::uint64_t sequence_ = 0;
  double timestampSeconds_ = 0.0;
  HandTrackingReliability reliability_ = HandTrackingReliability::Unavailable;
};

}  // namespace oxu
