/*
 * Carries one hand's state as plain values that own their text, so a snapshot stays valid after
 * the live state moves on. The defaulted equality compares member by member, and a NaN in a number
 * makes two snapshots unequal.
 */
#pragma once
// An immutable copy of one hand's ray pinch state, taken for every result and on request.
#include <cstdint>
#include <optional>
#include <string>

#include "gestures/common/gesture_hand.h"
#include "gestures/common/gesture_point.h"
#include "gestures/ray_pinch/ray_pinch_phase.h"

namespace oxu {

struct RayPinchSnapshot {
  GestureHand Hand = GestureHand::Left;
  // The hand itself while it owns an operation.
  std::optional<GestureHand> Owner;
  std::uint64_t OperationId = 0;
  RayPinchPhase Phase = RayPinchPhase::Idle;
  std::optional<std::string> Source;
  std::optional<std::string> InstanceIdentity;
  std::optional<std::string> ScrollViewportKey;
  std::optional<std::string> ScrollInstanceIdentity;
  std::optional<GesturePoint> ScrollStartPointerLocalPosition;
  std::optional<GesturePoint> ScrollCurrentPointerLocalPosition;
  std::optional<GesturePoint> ScrollStartStablePointerLocalPosition;
  std::optional<GesturePoint> ScrollCurrentStablePointerLocalPosition;
  std::optional<std::string> Target;
  GesturePoint ProxyPosition;
  double HoldProgress = 0.0;
  std::optional<double> SliderValue;
  // ArmingStep refuses to start a slider for session 0, which leaves 0 free to mean that no
  // control is held.
  std::uint64_t ControlSession = 0;
  std::uint64_t WorkspaceRevision = 0;
  std::uint64_t CalibrationEpoch = 0;
  std::uint64_t SourceGeometryEpoch = 0;
  std::uint64_t ModalContext = 0;
  std::optional<double> FreezeDeadline;
  bool IsArmed = false;
  // The four Suppress accessors of RayPinchResult read this one flag, so they cannot differ from
  // each other.
  bool SuppressContact = false;

  // Activity follows from Owner alone; Phase is not consulted.
  [[nodiscard]] bool IsActive() const noexcept { return Owner.has_value(); }
  friend bool operator==(const RayPinchSnapshot&, const RayPinchSnapshot&) = default;
};

}  // namespace oxu
