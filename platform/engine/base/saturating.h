#pragma once
// Counters in reports and status records only grow; at their limit they stay there instead of
// wrapping, so a long session never reports a small or negative count.
#include <concepts>
#include <limits>

namespace oxu::engine {

template <std::integral T>
constexpr void SaturatingIncrement(T& counter) noexcept {
  if (counter < std::numeric_limits<T>::max()) ++counter;
}

}  // namespace oxu::engine
