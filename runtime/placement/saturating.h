#pragma once
// Status counters stop at their largest value instead of wrapping, so a long session never reports
// a small or negative count.
#include <cstdint>
#include <limits>

namespace oxu {

inline void SaturatingIncrement(std::int32_t& counter) noexcept {
  if (counter < std::numeric_limits<std::int32_t>::max()) {
    ++counter;
  }
}

inline void SaturatingIncrement(std::uint64_t& counter) noexcept {
  if (counter < std::numeric_limits<std::uint64_t>::max()) {
    ++counter;
  }
}

}  // namespace oxu
