#pragma once
// What one step of the ray pinch recogniser reports for one hand.
#include <cstdint>
#include <optional>
#include <string>

#include "gestures/ray_pinch/ray_pinch_snapshot.h"

namespace oxu {

struct RayPinchResult {
  RayPinchEventKind Kind = RayPinchEventKind::None;
  // Upper snake case; empty when the event needs no reason.
  std::string Reason;
  RayPinchSnapshot Snapshot;
  // Scroll distance of ScrollStarted and ScrollDelta, else 0.
  double DeltaMetres = 0.0;

  [[nodiscard]] GestureHand Hand() const noexcept { return Snapshot.Hand; }
  [[nodiscard]] std::uint64_t OperationId() const noexcept { return Snapshot.OperationId; }
  [[nodiscard]] const std::optional<std::string>& Source() const noexcept { return Snapshot.Source; }
  [[nodiscard]] const std::optional<std::string>& InstanceIdentity() const noexcept {
    return Snapshot.InstanceIdentity;
  }
  [[nodiscard]] const std::optional<std::string>& ScrollViewportKey() const noexcept {
    return Snapshot.ScrollViewportKey;
  }
  [[nodiscard]] const std::optional<std::string>& ScrollInstanceIdentity() const noexcept {
    return Snapshot.ScrollInstanceIdentity;
  }
  [[nodiscard]] const std::optional<std::string>& Target() const noexcept { return Snapshot.Target; }
  [[nodiscard]] const std::optional<double>& SliderValue() const noexcept { return Snapshot.SliderValue; }
  // A hand in an operation or waiting out its release takes no near-field input of any kind.
  [[nodiscard]] bool SuppressContact() const noexcept { return Snapshot.SuppressContact; }
  [[nodiscard]] bool SuppressTap() const noexcept { return Snapshot.SuppressContact; }
  [[nodiscard]] bool SuppressAttach() const noexcept { return Snapshot.SuppressContact; }
  [[nodiscard]] bool SuppressScroll() const noexcept { return Snapshot.SuppressContact; }
  [[nodiscard]] bool DidClick() const noexcept { return Kind == RayPinchEventKind::ClickRequested; }
  [[nodiscard]] bool DidHold() const noexcept { return Kind == RayPinchEventKind::HeldStarted; }
  [[nodiscard]] bool DidDrop() const noexcept { return Kind == RayPinchEventKind::DropRequested; }
  friend bool operator==(const RayPinchResult&, const RayPinchResult&) = default;
};

}  // namespace oxu
