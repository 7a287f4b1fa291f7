/*
 * Carries one hand's observation into the recogniser and the outcome back out. A caller fills the
 * plain Fields or Values struct, and the constructor of the frame or options checks it and keeps
 * it behind getters without setters. The answer travels as a GestureAttachEvent, which pairs what
 * happened with a snapshot of the resulting state.
 */
#pragma once
// Records of the palm attach recogniser: options, the per-hand frame, the snapshot and the event.
#include <cstdint>
#include <optional>
#include <string>

#include "gestures/attach/gesture_directive.h"
#include "gestures/common/gesture_hand.h"
#include "gestures/common/gesture_point.h"

namespace oxu {

class GestureAttachOptions {
 public:
  // Not settable: the palm must rest this long before the card attaches.
  static constexpr double AttachSeconds = 3.0;

  // Plain aggregate, so a caller can start from the defaults and change a single value before
  // passing it on. Nothing is checked until the options are constructed.
  struct Values {
    double MaximumTimingMotionMetres = 0.035;
    double FistStableSeconds = 0.12;
    double TargetStableSeconds = 0.08;
    double TrackingFreezeSeconds = 0.3;
    double CooldownSeconds = 0.25;
    double MaximumSampleAgeSeconds = 0.1;
    double SourceExitRearmSeconds = 0.15;
  };

  // Every value finite and greater than 0, else ArgumentOutOfRangeException naming the field.
  GestureAttachOptions();
  explicit GestureAttachOptions(Values values);

  [[nodiscard]] double MaximumTimingMotionMetres() const noexcept { return v_.MaximumTimingMotionMetres; }
  [[nodiscard]] double FistStableSeconds() const noexcept { return v_.FistStableSeconds; }
  [[nodiscard]] double TargetStableSeconds() const noexcept { return v_.TargetStableSeconds; }
  [[nodiscard]] double TrackingFreezeSeconds() const noexcept { return v_.TrackingFreezeSeconds; }
  [[nodiscard]] double CooldownSeconds() const noexcept { return v_.CooldownSeconds; }
  [[nodiscard]] double MaximumSampleAgeSeconds() const noexcept { return v_.MaximumSampleAgeSeconds; }
  [[nodiscard]] double SourceExitRearmSeconds() const noexcept { return v_.SourceExitRearmSeconds; }

 private:
  // Written only by the constructor and exposed through getters alone, so the checks made there
  // keep holding.
  Values v_;
};

class GestureAttachFrame {
 public:
  // Raw input, unchecked until the frame is built. The arbiter refuses an expected sequence of 0,
  // so that default has to be replaced before a sample can back a transaction.
  struct Fields {
    GestureHand Hand = GestureHand::Left;
    std::uint64_t Sequence = 0;
    double Time = 0.0;
    HandTrackingReliability Reliability = HandTrackingReliability::Reliable;
    std::optional<std::string> ContactSource;
    bool OpenPalm = false;
    bool ClosedFist = false;
    GesturePoint ProxyPosition;
    std::optional<GesturePoint> TimingContactPosition;  // absent: the proxy position
    std::optional<std::string> DropTarget;
    // Contact and pose are vouched for separately, and both start false: a caller that forgets to
    // set them reports no valid observation.
    bool ContactObservationValid = false;
    bool PoseObservationValid = false;
  };

  // Validates hand, sequence, time and reliability (ArgumentOutOfRangeException); blank keys become absent.
  explicit GestureAttachFrame(Fields fields);

  [[nodiscard]] GestureHand Hand() const noexcept { return f_.Hand; }
  [[nodiscard]] std::uint64_t Sequence() const noexcept { return f_.Sequence; }
  [[nodiscard]] double Time() const noexcept { return f_.Time; }
  [[nodiscard]] double TimeSeconds() const noexcept { return f_.Time; }
  [[nodiscard]] HandTrackingReliability Reliability() const noexcept { return f_.Reliability; }
  [[nodiscard]] const std::optional<std::string>& ContactSource() const noexcept { return f_.ContactSource; }
  [[nodiscard]] bool OpenPalm() const noexcept { return f_.OpenPalm; }
  [[nodiscard]] bool ClosedFist() const noexcept { return f_.ClosedFist; }
  [[nodiscard]] const GesturePoint& ProxyPosition() const noexcept { return f_.ProxyPosition; }
  // The dereference relies on the constructor, which stores the proxy position when the caller
  // gave none.
  [[nodiscard]] const GesturePoint& TimingContactPosition() const noexcept { return *f_.TimingContactPosition; }
  // Tells a supplied position from the fallback even when the two points are equal.
  [[nodiscard]] bool HasExplicitTimingContactPosition() const noexcept { return hasExplicitTiming_; }
  [[nodiscard]] const std::optional<std::string>& DropTarget() const noexcept { return f_.DropTarget; }
  [[nodiscard]] bool ContactObservationValid() const noexcept { return f_.ContactObservationValid; }
  [[nodiscard]] bool PoseObservationValid() const noexcept { return f_.PoseObservationValid; }

 private:
  Fields f_;
  bool hasExplicitTiming_ = false;
};

// The arbiter's transaction code works with the phases from AttachTiming to Frozen; Idle and
// Cooldown do not occur there.
enum class GestureAttachPhase : std::int32_t {
  Idle = 0,
  AttachTiming = 1,
  Holding = 2,
  TargetPreview = 3,
  Frozen = 4,
  Cooldown = 5,
};

enum class GestureAttachEventKind : std::int32_t {
  None = 0,
  TimingStarted = 1,
  TimingCancelled = 2,
  Attached = 3,
  TargetChanged = 4,
  Frozen = 5,
  Resumed = 6,
  Committed = 7,
  RolledBack = 8,
  Rejected = 9,
};

// A default snapshot describes the idle state with no owner. Revision and epoch start at 1 because
// the arbiter rejects 0 for either of them.
struct GestureAttachSnapshot {
  GestureAttachPhase Phase = GestureAttachPhase::Idle;
  std::optional<GestureHand> Owner;
  std::optional<std::string> Source;
  std::optional<std::string> Target;
  double Progress = 0.0;
  GesturePoint ProxyPosition;
  std::uint64_t TransactionId = 0;
  std::uint64_t WorkspaceRevision = 1;
  std::uint64_t CalibrationEpoch = 1;

  // While a transaction runs no other content input may use the hands.
  [[nodiscard]] bool SuppressesContentInput() const noexcept { return Owner.has_value(); }
};

// The snapshot is held by value, so an event stays readable after the controller has moved on.
// CancellationReason remains None unless a cause is filled in.
struct GestureAttachEvent {
  GestureAttachEventKind Kind = GestureAttachEventKind::None;
  std::string Reason;
  GestureCancellationReason CancellationReason = GestureCancellationReason::None;
  GestureAttachSnapshot Snapshot;
};

}  // namespace oxu
