/*
 * Carries data into and out of the swipe recognizer: tuning values and one hand's observation per
 * frame go in, and an event with suppression flags and a snapshot comes out. The two input types
 * validate in their constructors and then expose their contents through const access. The output
 * types are plain structs that start as "nothing happened": no owner, Idle, kind None, nothing
 * suppressed.
 */
#pragma once
// Records of the open-palm swipe that opens the Safari tab picker.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gestures/common/gesture_hand.h"
#include "gestures/common/gesture_point.h"

namespace oxu {

class SafariOpenGestureOptions {
 public:
  static constexpr double AttachBoundarySeconds = 3.0;  // the palm-attach timing; not settable

  // A caller can change a single number and keep the other defaults, then hand the struct to the
  // explicit constructor, which applies the range checks.
  struct Values {
    double OpenDistanceMetres = 0.1;
    double MovementWindowSeconds = 0.5;
    // The accepted ranges keep this below the open distance: its maximum of 0.03 is under that
    // option's minimum of 0.08.
    double DeadzoneMetres = 0.025;
    double ExitStableSeconds = 0.15;
    double CooldownSeconds = 0.25;
    // This default and the frame gap below it already sit at the upper end of their accepted
    // range, so both can only be tightened.
    double MaximumSampleAgeSeconds = 0.1;
    double MaximumFrameGapSeconds = 0.1;
    double ReverseDistanceMetres = 0.003;
    double MaximumFrameTravelMetres = 0.15;
  };

  SafariOpenGestureOptions();
  // Each value finite, not negative and within its range, else ArgumentOutOfRangeException naming it.
  explicit SafariOpenGestureOptions(Values values);

  [[nodiscard]] const Values& Get() const noexcept { return v_; }
  [[nodiscard]] double OpenDistanceMetres() const noexcept { return v_.OpenDistanceMetres; }
  [[nodiscard]] double MovementWindowSeconds() const noexcept { return v_.MovementWindowSeconds; }
  [[nodiscard]] double DeadzoneMetres() const noexcept { return v_.DeadzoneMetres; }
  [[nodiscard]] double ExitStableSeconds() const noexcept { return v_.ExitStableSeconds; }
  [[nodiscard]] double CooldownSeconds() const noexcept { return v_.CooldownSeconds; }
  [[nodiscard]] double MaximumSampleAgeSeconds() const noexcept { return v_.MaximumSampleAgeSeconds; }
  [[nodiscard]] double MaximumFrameGapSeconds() const noexcept { return v_.MaximumFrameGapSeconds; }
  [[nodiscard]] double ReverseDistanceMetres() const noexcept { return v_.ReverseDistanceMetres; }
  [[nodiscard]] double MaximumFrameTravelMetres() const noexcept { return v_.MaximumFrameTravelMetres; }

 private:
  Values v_;
};

class SafariOpenGestureFrame {
 public:
  // A default-constructed Fields is not a valid frame, because Revision and Epoch start at 0 and
  // the frame constructor refuses both zeros.
  struct Fields {
    GestureHand Hand = GestureHand::Left;
    std::uint64_t Sequence = 0;
    double Time = 0.0;
    HandTrackingReliability Reliability = HandTrackingReliability::Reliable;
    // The source and the two identities are normalized by the frame constructor, so values read
    // back through Get() may differ from those passed in.
    std::optional<std::string> ContactSource;
    std::optional<std::string> ContactInstanceIdentity;
    std::int32_t RequiredDirection = 0;  // -1, 0 (cannot start) or +1
    std::optional<std::string> CurrentSourceInstanceIdentity;
    // The constructor does not test the points, so a reader of the frame has to check for
    // non-finite coordinates and an unusable up axis before computing with them.
    GesturePoint RawWrist;
    GesturePoint HeadPosition;
    GesturePoint SurfaceOrigin;
    GesturePoint SurfaceUp;  // need not be unit length
    bool OpenPalm = false;
    // The observation flags start false, so a caller that leaves them unset does not claim an
    // observation it never made.
    bool PoseObservationValid = false;
    bool ContactObservationValid = false;
    bool Blocked = false;
    bool IsHolding = false;
    bool FrameStable = false;
    std::uint64_t Revision = 0;
    std::uint64_t Epoch = 0;
  };

  // ArgumentOutOfRangeException for bad tracking fields, "requiredDirection", "revision" or "epoch".
  explicit SafariOpenGestureFrame(Fields fields);

  // The reference points into this frame and must not outlive it.
  [[nodiscard]] const Fields& Get() const noexcept { return f_; }
  [[nodiscard]] GestureHand Hand() const noexcept { return f_.Hand; }
  [[nodiscard]] std::uint64_t Sequence() const noexcept { return f_.Sequence; }
  [[nodiscard]] double Time() const noexcept { return f_.Time; }
  [[nodiscard]] HandTrackingReliability Reliability() const noexcept { return f_.Reliability; }

 private:
  Fields f_;
};

enum class SafariOpenGesturePhase : std::int32_t { Idle = 0, ContactCandidate = 1, Moving = 2, Rearm = 3 };

enum class SafariOpenGestureEventKind : std::int32_t {
  None = 0,
  CandidateStarted = 1,
  MovingStarted = 2,
  Opened = 3,
  Cancelled = 4,
  BoundaryPassed = 5,
  Rearmed = 6,
  Rejected = 7,
};

struct SafariOpenGestureSnapshot {
  std::optional<std::string> Source;
  std::optional<std::string> InstanceIdentity;
  std::int32_t RequiredDirection = 0;
  std::optional<GestureHand> Owner;
  SafariOpenGesturePhase Phase = SafariOpenGesturePhase::Idle;
  double TravelMetres = 0.0;

  // Both conditions are needed: a snapshot in Moving without an owner is not active, and neither
  // is one in Rearm that names an owner.
  [[nodiscard]] bool IsActive() const noexcept {
    return Owner.has_value() &&
           (Phase == SafariOpenGesturePhase::ContactCandidate || Phase == SafariOpenGesturePhase::Moving);
  }
};

struct SafariOpenGestureResult {
  SafariOpenGestureEventKind Kind = SafariOpenGestureEventKind::None;
  bool SuppressScroll = false;
  bool SuppressAttach = false;
  // A code with static storage, or the controller's copy of an interrupt's reason (valid until
  // its next interrupt): a result is made every frame and must not allocate.
  std::string_view Reason;
  SafariOpenGestureSnapshot Snapshot;

  [[nodiscard]] bool DidOpen() const noexcept { return Kind == SafariOpenGestureEventKind::Opened; }
  [[nodiscard]] bool DidStartMoving() const noexcept { return Kind == SafariOpenGestureEventKind::MovingStarted; }
};

}  // namespace oxu
