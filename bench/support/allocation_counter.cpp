#include "bench/support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The replacements live in their own translation unit so the compiler never inlines a pairing of
// the counting operator new with free() at a call site (which GCC reports as mismatched).
namespace {
std::atomic<std::int64_t> allocations{0};
// Constant-initialised, so counting from inside operator new never allocates itself.
thread_local std::int64_t threadAllocations = 0;

void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  ++threadAllocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace oxu::bench {
std::int64_t AllocationCount() noexcept { return allocations.load(std::memory_order_relaxed); }
std::int64_t ThreadAllocationCount() noexcept { return threadAllocations; }
}  // namespace oxu::bench
