/*
 * Carries data into and out of the scroll recogniser and holds no recognition logic. Options and
 * frames are checked when built and then read through const accessors, so code that receives one
 * can rely on the ranges and fallbacks already applied. A result pairs one event with a snapshot
 * of the state it left, and its accessors read through to that snapshot. Lengths are in metres and
 * times in seconds.
 */
#pragma once
// Records of the natural hand-sweep scroll recogniser.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gestures/common/gesture_hand.h"
#include "gestures/common/gesture_point.h"

namespace oxu {

// There is no setter: changing an option means building a new object from a Values, which runs the
// range checks again.
class GestureScrollOptions {
 public:
  static constexpr double DefaultStartDistanceMetres = 0.012;
  static constexpr double MinimumStartDistanceMetres = 0.008;
  static constexpr double MaximumStartDistanceMetres = 0.03;

  struct Values {
    double StartDistanceMetres = DefaultStartDistanceMetres;
    double ReverseDistanceMetres = 0.003;
    double PickerStartDistanceMetres = 0.025;
    double MinimumDeltaMetres = 0.00005;
    // This default and the next sit at the top of their accepted range, 0.001 to 0.1, so a caller
    // can lower them but not raise them.
    double MaximumSampleAgeSeconds = 0.1;
    double MaximumFrameGapSeconds = 0.1;
    double CooldownSeconds = 0.25;
    double ExitStableSeconds = 0.15;
    double MaximumFrameTravelMetres = 0.15;
  };

  GestureScrollOptions();
  // Each value finite, not negative and within its range, else ArgumentOutOfRangeException naming it.
  explicit GestureScrollOptions(Values values);

  [[nodiscard]] const Values& Get() const noexcept { return v_; }

 private:
  Values v_;
};

class GestureScrollFrame {
 public:
  struct Fields {
    GestureHand Hand = GestureHand::Left;
    std::uint64_t Sequence = 0;
    double Time = 0.0;
    // Starts as Reliable, unlike the validity flags below, so a caller with poor tracking has to
    // say so.
    HandTrackingReliability Reliability = HandTrackingReliability::Reliable;
    std::optional<std::string> ContactSource;
    GesturePoint RawWrist;
    std::optional<GesturePoint> RawMotionPoint;  // absent: the wrist
    // The default matches the wrist fallback above. An identity is required even when no motion
    // point is given.
    std::optional<std::string> MotionPointIdentity = "wrist";
    GesturePoint HeadPosition;
    GesturePoint SurfaceOrigin;
    GesturePoint SurfaceAxis;
    std::optional<GesturePoint> SecondarySurfaceAxis;
    std::optional<GesturePoint> HeadForward;
    std::optional<GesturePoint> HeadUp;
    std::optional<GesturePoint> SurfaceRight;
    // The validity flags start false, so an observation the caller forgets to fill in reads as not
    // valid.
    bool ContactObservationValid = false;
    bool PoseObservationValid = false;
    bool GesturePoseKnown = false;
    bool OpenPalm = false;
    bool ClosedFist = false;
    bool Blocked = false;
    bool AttachTimingOwned = false;
    bool CapturedSourceValid = false;
    bool FrameStable = false;
    std::uint64_t SourceGeometryEpoch = 0;
    std::uint64_t WorkspaceRevision = 0;
  };

  // ArgumentOutOfRangeException for bad tracking fields; ArgumentException "motionPointIdentity"
  // ("A raw motion point needs a stable identity.") for a blank identity.
  explicit GestureScrollFrame(Fields fields);
  // An empty holder for Assign.
  GestureScrollFrame() = default;
  // Refills a kept frame as the constructor would, copying into the frame's own strings (their
  // storage kept); on a throw the frame is left unchanged.
  void Assign(const Fields& fields);

  [[nodiscard]] const Fields& Get() const noexcept { return f_; }
  [[nodiscard]] GestureHand Hand() const noexcept { return f_.Hand; }
  [[nodiscard]] std::uint64_t Sequence() const noexcept { return f_.Sequence; }
  [[nodiscard]] double Time() const noexcept { return f_.Time; }
  [[nodiscard]] HandTrackingReliability Reliability() const noexcept { return f_.Reliability; }
  // Dereferences without a check. Normalize fills the point from the wrist during construction and
  // Assign, so a default-constructed frame must be assigned before this is called.
  [[nodiscard]] const GesturePoint& RawMotionPoint() const noexcept { return *f_.RawMotionPoint; }

 private:
  static void Check(const Fields& fields);
  void Normalize();

  Fields f_;
};

enum class GestureScrollPhase : std::int32_t { Idle = 0, ContactCandidate = 1, Sweeping = 2, ReturnWait = 3 };
enum class GestureScrollEventKind : std::int32_t {
  None = 0,
  Started = 1,
  Delta = 2,
  Ended = 3,
  Cancelled = 4,
  Rearmed = 5,
  Rejected = 6,
};
enum class GestureScrollTermination : std::int32_t {
  None = 0,
  ReliableSurfaceExit = 1,
  ReliableReturn = 2,
  AbnormalCancellation = 3,
};

struct GestureScrollSnapshot {
  std::optional<GestureHand> Owner;
  std::optional<std::string> Source;
  GestureScrollPhase Phase = GestureScrollPhase::Idle;
  std::int32_t DirectionLocked = 0;
  bool UsesSecondaryAxis = false;
  double TravelMetres = 0.0;
  bool SuppressTap = false;
  bool SuppressAttach = false;

  // Ownership alone decides this. A snapshot can also describe a hand that does not own the
  // scroll, so a filled Source does not mean a scroll is running.
  [[nodiscard]] bool IsActive() const noexcept { return Owner.has_value(); }
};

// Reason is a view, so copying a result does not copy its text. Code that keeps an interruption's
// result past the next interruption needs its own copy of the reason.
struct GestureScrollResult {
  GestureScrollEventKind Kind = GestureScrollEventKind::None;
  // One of the recogniser's constant codes, or the last interruption's reason (see Interrupt).
  std::string_view Reason;
  double DeltaMetres = 0.0;
  GestureScrollTermination Termination = GestureScrollTermination::None;
  bool SuppressTap = false;
  bool SuppressAttach = false;
  GestureScrollSnapshot Snapshot;

  [[nodiscard]] std::optional<GestureHand> Owner() const noexcept { return Snapshot.Owner; }
  // Returns a reference into this result, so it must not outlive the result or be held across a
  // refill of it.
  [[nodiscard]] const std::optional<std::string>& Source() const noexcept { return Snapshot.Source; }
  [[nodiscard]] GestureScrollPhase Phase() const noexcept { return Snapshot.Phase; }
  [[nodiscard]] std::int32_t DirectionLocked() const noexcept { return Snapshot.DirectionLocked; }
  [[nodiscard]] bool DidStart() const noexcept { return Kind == GestureScrollEventKind::Started; }
  // Both tests are needed, because Ended is paired with more than one termination: Ended with
  // ReliableSurfaceExit gives true, while Ended with ReliableReturn gives false, as does a
  // Cancelled event.
  [[nodiscard]] bool CanStartInertia() const noexcept {
    return Kind == GestureScrollEventKind::Ended && Termination == GestureScrollTermination::ReliableSurfaceExit;
  }
};

}  // namespace oxu
