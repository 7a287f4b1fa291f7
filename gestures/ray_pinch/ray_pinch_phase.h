#pragma once
// Vocabulary of the ray pinch recogniser. The numeric values are fixed: the session report writes
// them and the runtime compares them.
#include <cstdint>
#include <string_view>

namespace oxu {

// The pinch as observed in one frame.
enum class RayPinchSelectionState : std::int32_t { Unknown = 0, Released = 1, Selected = 2 };

// The reliable pinch edge that one frame carries.
enum class RayPinchSelectionEdge : std::int32_t { None = 0, Selected = 1, Unselected = 2, Cancelled = 3 };

// What the hit target allows (flags).
enum class RayPinchCapabilities : std::int32_t { None = 0, Click = 1, Scroll = 2, Grab = 4, Slider = 8 };

enum class RayPinchPhase : std::int32_t {
  Idle = 0,
  Hover = 1,
  Candidate = 2,
  AwaitSecondPinch = 3,
  Scrolling = 4,
  Held = 5,
  Frozen = 6,
  Slider = 7,
  ReleaseWait = 8,
};

enum class RayPinchEventKind : std::int32_t {
  None = 0,
  Rearmed = 1,
  CandidateStarted = 2,
  AwaitingSecondPinch = 3,
  ClickRequested = 4,
  ScrollStarted = 5,
  ScrollDelta = 6,
  ScrollEnded = 7,
  HeldStarted = 8,
  ProxyMoved = 9,
  DropTargetChanged = 10,
  DropRequested = 11,
  RolledBack = 12,
  Frozen = 13,
  Resumed = 14,
  SliderStarted = 15,
  SliderPreview = 16,
  SliderCommitRequested = 17,
  SliderRolledBack = 18,
  Cancelled = 19,
  Rejected = 20,
};

[[nodiscard]] constexpr RayPinchCapabilities operator|(RayPinchCapabilities a, RayPinchCapabilities b) noexcept {
  return static_cast<RayPinchCapabilities>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
[[nodiscard]] constexpr bool HasCapability(RayPinchCapabilities set, RayPinchCapabilities flag) noexcept {
  return (static_cast<std::int32_t>(set) & static_cast<std::int32_t>(flag)) != 0;
}

[[nodiscard]] constexpr bool IsDefined(RayPinchSelectionState state) noexcept {
  const auto v = static_cast<std::int32_t>(state);
  return v >= 0 && v <= 2;
}
[[nodiscard]] constexpr bool IsDefined(RayPinchSelectionEdge edge) noexcept {
  const auto v = static_cast<std::int32_t>(edge);
  return v >= 0 && v <= 3;
}

// Candidate through Slider: the hand owns an operation.
[[nodiscard]] constexpr bool IsOwnerPhase(RayPinchPhase phase) noexcept {
  return phase >= RayPinchPhase::Candidate && phase <= RayPinchPhase::Slider;
}
// Held and Frozen: the hand carries a card.
[[nodiscard]] constexpr bool IsHeldPhase(RayPinchPhase phase) noexcept {
  return phase == RayPinchPhase::Held || phase == RayPinchPhase::Frozen;
}
// Candidate through ReleaseWait: near-field contact of the hand is suppressed.
[[nodiscard]] constexpr bool IsContactSuppressingPhase(RayPinchPhase phase) noexcept {
  return phase >= RayPinchPhase::Candidate && phase <= RayPinchPhase::ReleaseWait;
}

[[nodiscard]] std::string_view ToString(RayPinchPhase phase) noexcept;
[[nodiscard]] std::string_view ToString(RayPinchEventKind kind) noexcept;

}  // namespace oxu
