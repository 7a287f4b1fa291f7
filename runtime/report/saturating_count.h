#pragma once
// Report counters only grow; at their limit they stay there instead of overflowing.
#include <cstdint>
#include <limits>

namespace oxu {

inline void CountUp(std::int32_t& counter) noexcept {
  if (counter < std::numeric_limits<std::int32_t>::max()) ++counter;
}

inline void CountUp(std::int64_t& counter) noexcept {
  if (counter < std::numeric_limits<std::int64_t>::max()) ++counter;
}

}  // namespace oxu
