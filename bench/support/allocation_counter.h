#pragma once
// Counts heap allocations made through the global operator new, for benchmarks that measure
// allocations per frame. Linking oxu_bench_support replaces the global operators.
#include <cstdint>

namespace oxu::bench {

// Allocations made so far by this process (relaxed; read it around the measured code).
[[nodiscard]] std::int64_t AllocationCount() noexcept;

}  // namespace oxu::bench
