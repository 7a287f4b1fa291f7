#pragma once
// Tap on a key of the Safari tab picker: a fingertip touches a key, stays on it without sliding and
// leaves it within 0.75 s. Each hand has its own state and locks onto one finger.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gestures/common/gesture_hand.h"
#include "gestures/common/gesture_point.h"

namespace oxu {

class PickerTouchFrame {
 public:
  struct Fields {
    GestureHand Hand = GestureHand::Left;
    std::uint64_t Sequence = 0;
    double Time = 0.0;
    HandTrackingReliability Reliability = HandTrackingReliability::Reliable;
    std::int32_t Finger = 1;  // thumb 0 … little 4
    std::optional<std::string> ContactKey;
    GesturePoint Point;  // fingertip in the picker's surface coordinates (X, Y along it), metres
    bool PoseValid = false;
    bool Suppressed = false;
    std::optional<std::string> ContextToken;
  };

  // ArgumentOutOfRangeException for bad tracking fields or a finger outside 0..4 ("finger").
  explicit PickerTouchFrame(Fields fields);
  PickerTouchFrame() = default;
  // Refills a kept frame from `fields` as the constructor would, its keys copied into the
  // frame's own strings (their storage kept); on a throw the frame is left unchanged.
  void Assign(const Fields& fields);

  [[nodiscard]] GestureHand Hand() const noexcept { return f_.Hand; }
  [[nodiscard]] std::uint64_t Sequence() const noexcept { return f_.Sequence; }
  [[nodiscard]] double Time() const noexcept { return f_.Time; }
  [[nodiscard]] HandTrackingReliability Reliability() const noexcept { return f_.Reliability; }
  [[nodiscard]] std::int32_t Finger() const noexcept { return f_.Finger; }
  [[nodiscard]] const std::optional<std::string>& ContactKey() const noexcept { return f_.ContactKey; }
  [[nodiscard]] const GesturePoint& Point() const noexcept { return f_.Point; }
  [[nodiscard]] bool PoseValid() const noexcept { return f_.PoseValid; }
  [[nodiscard]] bool Suppressed() const noexcept { return f_.Suppressed; }
  [[nodiscard]] const std::optional<std::string>& ContextToken() const noexcept { return f_.ContextToken; }

 private:
  static void Check(const Fields& fields);
  void Normalize();

  Fields f_;
};

struct PickerTouchSnapshot {
  std::int32_t CurrentFinger = -1;
  std::optional<std::string> ContactKey;
  bool Active = false;
  bool HasCandidate = false;
  bool RequiresExit = false;
  bool IsSliding = false;
  std::optional<std::string> ContextToken;
};

struct PickerTouchResult {
  std::optional<std::string> ReleasedKey;  // only on a tap
  std::string Reason;
  PickerTouchSnapshot Snapshot;

  [[nodiscard]] bool HasCandidate() const noexcept { return Snapshot.HasCandidate; }
  [[nodiscard]] bool IsSliding() const noexcept { return Snapshot.IsSliding; }
};

class PickerTouchController {
 public:
  static constexpr double MaximumContactSeconds = 0.75;
  static constexpr double MaximumObservationGapSeconds = 0.1;
  static constexpr double MaximumSampleAgeSeconds = 0.1;
  static constexpr double MaximumContactMotionMetres = 0.018;

  // ArgumentOutOfRangeException "now" for a now that is not finite or negative.
  PickerTouchResult Update(const PickerTouchFrame& frame, double now);
  // The same, written over a kept result (its strings keep their storage).
  void Update(const PickerTouchFrame& frame, double now, PickerTouchResult& result);
  // ArgumentOutOfRangeException "hand" for an undefined hand.
  [[nodiscard]] PickerTouchSnapshot Snapshot(GestureHand hand) const;
  // The same, written over a kept snapshot.
  void Snapshot(GestureHand hand, PickerTouchSnapshot& snapshot) const;
  // Every locked hand loses its candidate and must leave the keys first.
  void Interrupt();

 private:
  struct HandState {
    std::uint64_t Sequence = 0;
    double Time = 0.0;
    bool HasSample = false;
    bool Locked = false;
    bool Candidate = false;
    bool RequiresExit = false;
    bool Sliding = false;
    std::int32_t Finger = -1;
    std::optional<std::string> Key;
    std::optional<std::string> Context;
    GesturePoint Origin;
    GesturePoint LastContactPoint;
    double Started = 0.0;
  };

  static void SnapshotOf(const HandState& hand, PickerTouchSnapshot& snapshot);
  static void Report(const HandState& hand, std::string_view reason, PickerTouchResult& result);
  static void CancelHand(HandState& hand, const PickerTouchFrame& frame, std::string_view reason,
                         PickerTouchResult& result);
  static void Lock(HandState& hand, const PickerTouchFrame& frame);
  static void Clear(HandState& hand);

  std::array<HandState, 2> hands_{};
  double clock_ = 0.0;
};

}  // namespace oxu
