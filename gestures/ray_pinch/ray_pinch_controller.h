#pragma once
// Far-field pinch recogniser: per hand, a ray hitting a workspace surface plus the thumb-index pinch
// become a click (two short pinches on one target), a grab (a pinch held on a grabbable target) and
// its drop, a ray scroll of a viewport, or a slider drag. Engine-free; one frame per hand per tick.
// The geometry that tells meant from unmeant motion is inherited from RayScrollCaptureGeometry.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gestures/common/gesture_hand.h"
#include "gestures/ray_pinch/ray_pinch_frame.h"
#include "gestures/ray_pinch/ray_pinch_hand_state.h"
#include "gestures/ray_pinch/ray_pinch_options.h"
#include "gestures/ray_pinch/ray_pinch_result.h"
#include "gestures/ray_pinch/ray_pinch_snapshot.h"
#include "gestures/ray_pinch/ray_scroll_capture_geometry.h"

namespace oxu {

class RayPinchController : public RayScrollCaptureGeometry {
 public:
  explicit RayPinchController(const RayPinchOptions& options = RayPinchOptions());

  [[nodiscard]] const RayPinchOptions& Options() const noexcept { return options_; }
  // ArgumentOutOfRangeException "hand" for an undefined hand.
  [[nodiscard]] RayPinchSnapshot SnapshotFor(GestureHand hand) const;
  // The same written over a snapshot the caller keeps: every field is overwritten, and its texts
  // reuse their storage while they stay present.
  void SnapshotFor(GestureHand hand, RayPinchSnapshot& into) const;
  // The hand's phase alone (what SnapshotFor(hand).Phase reads), without copying its texts.
  [[nodiscard]] RayPinchPhase PhaseOf(GestureHand hand) const;
  // The first hand, left before right, that holds or has frozen a grab.
  [[nodiscard]] std::optional<GestureHand> LayoutOwner() const noexcept;

  // One frame of one hand. A bad current time is answered with a Rejected result, never thrown.
  RayPinchResult Update(const RayPinchFrame& f, double now);
  // The same into a result the caller keeps, whose texts' storage it reuses frame after frame.
  void Update(const RayPinchFrame& f, double now, RayPinchResult& into);
  // Timers that ran out without a frame (left hand first). ArgumentOutOfRangeException "now" for a
  // time that is not finite, negative or before the controller's clock.
  std::vector<RayPinchResult> AdvanceTime(double now);
  // Cancels one hand or both (left first), one result per hand visited; a blank reason becomes
  // "INTERRUPTED". Same "now" check as AdvanceTime; an undefined hand throws "hand".
  std::vector<RayPinchResult> Interrupt(const std::optional<std::string>& reason, double now,
                                        std::optional<GestureHand> hand = std::nullopt);

 private:
  // Dot product with the press-time axis that still counts as the same axis.
  static constexpr double SameAxisCosine = 0.99999;

  static int IndexOf(GestureHand hand);
  [[nodiscard]] State& StateOf(GestureHand hand) { return hands_[static_cast<std::size_t>(IndexOf(hand))]; }
  [[nodiscard]] const State& Other(GestureHand hand) const {
    return hands_[static_cast<std::size_t>(1 - IndexOf(hand))];
  }
  [[nodiscard]] RayPinchSnapshot MakeSnapshot(GestureHand hand) const;
  // Overwrites every field of `snap`, so a kept snapshot reads as a fresh one.
  void FillSnapshot(GestureHand hand, RayPinchSnapshot& snap) const;
  // Results are built in a kept record per hand (its reason and texts keep their storage, which a
  // record shared by both hands would give up whenever they alternate); a step hands back that
  // record, which the public calls copy out before anything else can build another.
  const RayPinchResult& Make(GestureHand hand, RayPinchEventKind kind, std::string_view reason = {},
                             double delta = 0.0);
  const RayPinchResult& Step(const RayPinchFrame& f, double now);

  // Endings.
  const RayPinchResult& Terminal(GestureHand hand, RayPinchEventKind kind, std::string_view reason,
                                 bool reliableRelease, double now);
  const RayPinchResult& Cancel(GestureHand hand, std::string_view reason, double now);
  const RayPinchResult& Lose(GestureHand hand, std::string_view reason, double now);

  // Shared tests.
  [[nodiscard]] static bool EpochsValid(const RayPinchFrame& f) noexcept;
  [[nodiscard]] static bool SourceValid(const State& s, const RayPinchFrame& f);
  [[nodiscard]] static bool HitMatches(const State& s, const RayPinchFrame& f);
  [[nodiscard]] static bool AxisMatches(const State& s, const RayPinchFrame& f);
  [[nodiscard]] static bool CaptureMatches(const State& s, const RayPinchFrame& f, bool requirePointer);
  [[nodiscard]] static bool NormalWithinPlane(const RayPinchFrame& f, const HeadBasis& surface);
  [[nodiscard]] static bool ValidSliderValue(const std::optional<double>& value) noexcept;
  [[nodiscard]] static bool GeometryValid(const RayPinchFrame& f) noexcept;
  [[nodiscard]] double ScrollStartDistance(const State& s) const noexcept;
  [[nodiscard]] bool ContextMatches(State& s, const RayPinchFrame& f) const;
  [[nodiscard]] bool OtherOwnsSource(GestureHand hand, const std::optional<std::string>& key) const;
  [[nodiscard]] bool OtherOwnsViewport(GestureHand hand, const RayPinchScrollObservation& o) const;
  static void RecordPrevious(State& s, const RayPinchFrame& f, const HeadBasis& headBasis);
  std::uint64_t NextOperationId();
  static void ClearOperation(State& s);
  static void StartCandidate(State& s, const RayPinchFrame& f, const HeadBasis& headBasis, bool second);

  // Per-phase steps.
  const RayPinchResult& ArmingStep(const RayPinchFrame& f, double now, const HeadBasis& headBasis);
  const RayPinchResult& CandidateStep(const RayPinchFrame& f, double now, const HeadBasis& headBasis);
  const RayPinchResult& SecondPinchStep(const RayPinchFrame& f, double now, const HeadBasis& headBasis);
  const RayPinchResult& ScrollStep(const RayPinchFrame& f, double now, const HeadBasis& headBasis);
  const RayPinchResult& HeldStep(const RayPinchFrame& f, double now);
  const RayPinchResult& SliderStep(const RayPinchFrame& f, double now);

  State hands_[2];
  RayPinchResult results_[2];
  RayPinchOptions options_;
  std::uint64_t nextOperation_ = 0;
  double clock_ = 0.0;
};

}  // namespace oxu
