// Cost of one touch-model step with both hands on the pet (one stroking the head, one resting on
// the body), and the heap allocations a steady step makes (the design goal is none).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "bench/support/allocation_counter.h"
#include "pet/touch/character_touch_state.h"

namespace {

using namespace oxu;

constexpr double kFrame = 1.0 / 72.0;

// Frame k of a fingertip sweeping 4 cm to and fro over the head at 0.1 m/s, the other hand on the body.
CharacterTouchFrame Frame(std::int64_t k) {
  const double travel = std::fmod(0.1 * static_cast<double>(k) * kFrame, 0.08);
  const double x = travel < 0.04 ? travel : 0.08 - travel;
  CharacterTouchFrame frame;
  frame.Sequence = k;
  frame.SampledAt = static_cast<double>(k) * kFrame;
  frame.Available = true;
  frame.Left = {true, true, true, false, {x, 0.0, 0.0}};
  frame.Right = {true, true, false, true, {0.0, -0.1, 0.0}};
  return frame;
}

void TouchStepBothHands(benchmark::State& state) {
  CharacterTouchState touch;
  std::int64_t k = 0;
  // Warm up into the steady stroke.
  for (; k < 72; ++k) touch.Consume(Frame(k), static_cast<double>(k) * kFrame);
  if (touch.Reaction() != CharacterTouchReaction::HeadStroke) state.SkipWithError("no steady stroke");

  const auto before = oxu::bench::ThreadAllocationCount();
  std::int64_t steps = 0;
  for (auto _ : state) {
    const CharacterTouchFrame frame = Frame(k);
    benchmark::DoNotOptimize(touch.Consume(frame, frame.SampledAt));
    ++k;
    ++steps;
  }
  state.counters["allocations_per_step"] =
      steps > 0 ? static_cast<double>(oxu::bench::ThreadAllocationCount() - before) / static_cast<double>(steps) : 0.0;
  if (touch.Reaction() != CharacterTouchReaction::HeadStroke) state.SkipWithError("the stroke did not hold");
}
BENCHMARK(TouchStepBothHands);

}  // namespace

BENCHMARK_MAIN();
