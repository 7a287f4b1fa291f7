#pragma once
// Hand vocabulary of the headset layer: which hand, which finger, and how sure the tracker is.
#include <cstdint>
#include <string_view>

namespace oxu::xr {

enum class Handedness : std::int32_t { Left = 0, Right = 1 };

// Finger numbers as the tracker reports them: thumb 0 .. little 4.
enum class HandFinger : std::int32_t { Thumb = 0, Index = 1, Middle = 2, Ring = 3, Little = 4 };
inline constexpr int kFingerCount = 5;

enum class TrackingConfidence : std::int32_t { Low = 0, High = 1 };

[[nodiscard]] constexpr int HandIndexOf(Handedness hand) noexcept { return static_cast<int>(hand); }
[[nodiscard]] constexpr std::string_view HandednessName(Handedness hand) noexcept {
  return hand == Handedness::Left ? "Left" : "Right";
}
// "Low" or "High", the names callers store in their readings.
[[nodiscard]] constexpr std::string_view TrackingConfidenceName(TrackingConfidence confidence) noexcept {
  return confidence == TrackingConfidence::High ? "High" : "Low";
}

}  // namespace oxu::xr
