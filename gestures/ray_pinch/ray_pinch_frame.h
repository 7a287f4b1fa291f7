#pragma once
// One hand's far-field input for one frame, as the runtime builds it from the ray pointer's
// observation and the view: the pinch and its reliable edge, what the ray hits, the hand and head
// geometry, the grants of arbitration and the stamps of the interaction context.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "gestures/common/gesture_hand.h"
#include "gestures/common/gesture_point.h"
#include "gestures/ray_pinch/ray_pinch_phase.h"
#include "gestures/ray_pinch/ray_pinch_scroll_observation.h"

namespace oxu {

class RayPinchFrame {
 public:
  // Every field with its default; the first four have no meaningful default and must be set.
  struct Fields {
    GestureHand Hand = GestureHand::Left;
    std::uint64_t Sequence = 0;
    double Time = 0.0;
    HandTrackingReliability Reliability = HandTrackingReliability::Unavailable;
    RayPinchSelectionState SelectionState = RayPinchSelectionState::Unknown;
    RayPinchSelectionEdge SelectionEdge = RayPinchSelectionEdge::None;
    std::optional<std::string> HitTargetKey;
    std::optional<std::string> HitInstanceIdentity;
    RayPinchCapabilities HitCapabilities = RayPinchCapabilities::None;
    GesturePoint RawWrist;
    GesturePoint HeadPosition;
    std::optional<GesturePoint> HeadForward;
    std::optional<GesturePoint> HeadUp;
    std::optional<RayPinchScrollObservation> ScrollObservation;
    GesturePoint SurfaceOrigin;
    GesturePoint SurfaceAxis;
    GesturePoint ProxyPosition;
    bool SelectionObservationValid = false;
    bool RayObservationValid = false;
    bool FrameStable = true;
    bool Blocked = false;
    bool TargetGranted = false;
    bool LayoutGranted = false;
    std::optional<std::string> CurrentSourceInstanceIdentity;
    bool SourceObservationValid = false;
    std::optional<std::string> DropTargetKey;
    bool DropTargetValid = false;
    std::optional<GesturePoint> CurrentRayHitPosition;
    std::optional<double> SliderValue;
    std::uint64_t ControlSession = 0;
    bool AllowSliderGeometryChange = false;
    std::uint64_t WorkspaceRevision = 1;
    std::uint64_t CalibrationEpoch = 1;
    std::uint64_t SourceGeometryEpoch = 1;
    std::uint64_t ModalContext = 1;
  };

  // Validates hand, sequence, time and reliability like every tracking sample (ArgumentOutOfRange
  // "hand", "sequence", "timestampSeconds", "reliability"); the selection values are left for the
  // recogniser to judge. Blank keys and identities are stored as absent.
  [[nodiscard]] static RayPinchFrame Create(Fields fields);
  // The same checks as Create, but copies `fields` into this frame member by member, so a frame
  // kept from tick to tick reuses its texts' storage. On a throw the frame is left unchanged.
  void Assign(const Fields& fields);

  [[nodiscard]] GestureHand Hand() const noexcept { return f_.Hand; }
  [[nodiscard]] std::uint64_t Sequence() const noexcept { return f_.Sequence; }
  [[nodiscard]] double Time() const noexcept { return f_.Time; }
  [[nodiscard]] HandTrackingReliability Reliability() const noexcept { return f_.Reliability; }
  [[nodiscard]] RayPinchSelectionState SelectionState() const noexcept { return f_.SelectionState; }
  [[nodiscard]] RayPinchSelectionEdge SelectionEdge() const noexcept { return f_.SelectionEdge; }
  [[nodiscard]] const std::optional<std::string>& HitTargetKey() const noexcept { return f_.HitTargetKey; }
  [[nodiscard]] const std::optional<std::string>& HitInstanceIdentity() const noexcept {
    return f_.HitInstanceIdentity;
  }
  [[nodiscard]] RayPinchCapabilities HitCapabilities() const noexcept { return f_.HitCapabilities; }
  [[nodiscard]] const GesturePoint& RawWrist() const noexcept { return f_.RawWrist; }
  [[nodiscard]] const GesturePoint& HeadPosition() const noexcept { return f_.HeadPosition; }
  [[nodiscard]] const std::optional<GesturePoint>& HeadForward() const noexcept { return f_.HeadForward; }
  [[nodiscard]] const std::optional<GesturePoint>& HeadUp() const noexcept { return f_.HeadUp; }
  [[nodiscard]] const std::optional<RayPinchScrollObservation>& ScrollObservation() const noexcept {
    return f_.ScrollObservation;
  }
  [[nodiscard]] const GesturePoint& SurfaceOrigin() const noexcept { return f_.SurfaceOrigin; }
  [[nodiscard]] const GesturePoint& SurfaceAxis() const noexcept { return f_.SurfaceAxis; }
  [[nodiscard]] const GesturePoint& ProxyPosition() const noexcept { return f_.ProxyPosition; }
  [[nodiscard]] bool SelectionObservationValid() const noexcept { return f_.SelectionObservationValid; }
  [[nodiscard]] bool RayObservationValid() const noexcept { return f_.RayObservationValid; }
  [[nodiscard]] bool FrameStable() const noexcept { return f_.FrameStable; }
  [[nodiscard]] bool Blocked() const noexcept { return f_.Blocked; }
  [[nodiscard]] bool TargetGranted() const noexcept { return f_.TargetGranted; }
  [[nodiscard]] bool LayoutGranted() const noexcept { return f_.LayoutGranted; }
  [[nodiscard]] const std::optional<std::string>& CurrentSourceInstanceIdentity() const noexcept {
    return f_.CurrentSourceInstanceIdentity;
  }
  [[nodiscard]] bool SourceObservationValid() const noexcept { return f_.SourceObservationValid; }
  [[nodiscard]] const std::optional<std::string>& DropTargetKey() const noexcept { return f_.DropTargetKey; }
  [[nodiscard]] bool DropTargetValid() const noexcept { return f_.DropTargetValid; }
  [[nodiscard]] const std::optional<GesturePoint>& CurrentRayHitPosition() const noexcept {
    return f_.CurrentRayHitPosition;
  }
  [[nodiscard]] const std::optional<double>& SliderValue() const noexcept { return f_.SliderValue; }
  [[nodiscard]] std::uint64_t ControlSession() const noexcept { return f_.ControlSession; }
  [[nodiscard]] bool AllowSliderGeometryChange() const noexcept { return f_.AllowSliderGeometryChange; }
  [[nodiscard]] std::uint64_t WorkspaceRevision() const noexcept { return f_.WorkspaceRevision; }
  [[nodiscard]] std::uint64_t CalibrationEpoch() const noexcept { return f_.CalibrationEpoch; }
  [[nodiscard]] std::uint64_t SourceGeometryEpoch() const noexcept { return f_.SourceGeometryEpoch; }
  [[nodiscard]] std::uint64_t ModalContext() const noexcept { return f_.ModalContext; }

 private:
  explicit RayPinchFrame(Fields fields) : f_(std::move(fields)) {}

  Fields f_;
};

}  // namespace oxu
