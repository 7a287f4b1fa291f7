#pragma once
// Hand and tracking-reliability vocabulary shared by every recogniser. The numeric values are part of
// the contract: the session report writes them and the recognisers compare them.
#include <cstdint>
#include <optional>
#include <string_view>

namespace oxu {

enum class GestureHand : std::int32_t { Left = 0, Right = 1 };

enum class HandTrackingReliability : std::int32_t {
  Unavailable = 0,
  Reliable = 1,
  NotTracked = 2,
  InvalidData = 3,
  LowConfidence = 4,
  SystemGesture = 5,
};

[[nodiscard]] constexpr bool IsDefined(GestureHand hand) noexcept {
  return hand == GestureHand::Left || hand == GestureHand::Right;
}

[[nodiscard]] constexpr bool IsDefined(HandTrackingReliability reliability) noexcept {
  const auto v = static_cast<std::int32_t>(reliability);
  return v >= 0 && v <= 5;
}

// Index into the per-hand pairs (0 left, 1 right). Only valid for a defined hand.
[[nodiscard]] constexpr int HandIndex(GestureHand hand) noexcept { return static_cast<int>(hand); }

// The owner index convention: -1 means no owner.
[[nodiscard]] constexpr std::optional<GestureHand> OwnerHand(int ownerIndex) noexcept {
  if (ownerIndex == 0) return GestureHand::Left;
  if (ownerIndex == 1) return GestureHand::Right;
  return std::nullopt;
}

[[nodiscard]] constexpr std::string_view ToString(GestureHand hand) noexcept {
  return hand == GestureHand::Left ? "Left" : hand == GestureHand::Right ? "Right" : "Undefined";
}

[[nodiscard]] constexpr std::string_view ToString(HandTrackingReliability reliability) noexcept {
  switch (reliability) {
    case HandTrackingReliability::Unavailable: return "Unavailable";
    case HandTrackingReliability::Reliable: return "Reliable";
    case HandTrackingReliability::NotTracked: return "NotTracked";
    case HandTrackingReliability::InvalidData: return "InvalidData";
    case HandTrackingReliability::LowConfidence: return "LowConfidence";
    case HandTrackingReliability::SystemGesture: return "SystemGesture";
  }
  return "Undefined";
}

}  // namespace oxu
