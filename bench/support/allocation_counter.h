#pragma once
// Counts heap allocations made through the global operator new, for benchmarks that measure
// allocations per frame. Linking oxu_bench_support replaces the global operators.
#include <cstdint>

namespace oxu::bench {

// Allocations made so far by this process (relaxed; read it around the measured code).
[[nodiscard]] std::int64_t AllocationCount() noexcept;
// Allocations made so far by the calling thread: what a step makes itself, without the
// background threads (the report writer) that happen to allocate while it runs.
[[nodiscard]] std::int64_t ThreadAllocationCount() noexcept;

}  // namespace oxu::bench
