// The bundled tour played by the mock program, every frame timed from the first Update to the
// last LateUpdate (every system component's frame work, the pet and the hand display limiter
// included; the scripted headset's own sampling before the engine step is not): median,
// 99th-percentile and largest frame over the whole tour, and the heap allocations the frame makes
// on its own thread, per frame over the steady stretches (frames that add no report row, no
// limiter observation and no save).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "apps/mock_workspace/mock_workspace_app.h"
#include "apps/mock_workspace/pet_zone_resolver.h"
#include "bench/support/allocation_counter.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/mono_behaviour.h"
#include "runtime/workspace/gesture_workspace_runtime.h"
#include "view/hands/hand_surface_visual.h"

namespace {

using namespace oxu;
using Clock = std::chrono::steady_clock;

// What a frame added to the report, seen as the lengths and last rows of its lists.
class ReportRowWatch {
 public:
  void Take(const OxuGestureWorkspaceRuntime& runtime) {
    const auto& report = runtime.SessionReport();
    const auto limiter = runtime.HandSurfaceVisual();
    marks_.clear();
    marks_.push_back(static_cast<std::uintptr_t>(report.diagnostics.snapshots));
    marks_.push_back(limiter ? static_cast<std::uintptr_t>(limiter->Report().samplesWritten +
                                                           limiter->Report().holdingObservations)
                             : 0U);
    marks_.push_back(report.diagnostics.frames.size());
    Mark(report.events);
    Mark(report.movementObservations);
    Mark(report.startupObservations);
    Mark(report.contactObservations);
    Mark(report.holdingObservations);
    Mark(report.rayObservations);
    Mark(report.rayTransitions);
    Mark(report.scrollObservations);
    Mark(report.pickerObservations);
    Mark(report.settingsObservations);
  }
  [[nodiscard]] bool operator==(const ReportRowWatch& other) const = default;

 private:
  // A capped list keeps its length while it rolls: its last row tells a new one apart.
  template <class Rows>
  void Mark(const Rows& rows) {
    marks_.push_back(rows.size());
    marks_.push_back(rows.empty() ? 0U : reinterpret_cast<std::uintptr_t>(rows.back().get()));
  }
  std::vector<std::uintptr_t> marks_;
};

struct FrameSamples {
  std::vector<double> milliseconds;
  std::vector<double> steadyMilliseconds;
  long long allocations = 0;
  long long steadyFrames = 0;
  long long steadyAllocations = 0;
  // The frame in flight.
  Clock::time_point started;
  std::int64_t allocationsAtStart = 0;
  ReportRowWatch before;
  engine::Ref<OxuGestureWorkspaceRuntime> runtime;
};

class FrameStart final : public engine::MonoBehaviour {
 public:
  static constexpr int DefaultExecutionOrder = INT_MIN;
  FrameSamples* samples = nullptr;

 protected:
  void Update() override {
    if (samples->runtime) samples->before.Take(*samples->runtime);
    samples->allocationsAtStart = bench::ThreadAllocationCount();
    samples->started = Clock::now();
  }
};

class FrameEnd final : public engine::MonoBehaviour {
 public:
  static constexpr int DefaultExecutionOrder = INT_MAX;
  FrameSamples* samples = nullptr;

 protected:
  void LateUpdate() override {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - samples->started).count();
    const std::int64_t made = bench::ThreadAllocationCount() - samples->allocationsAtStart;
    samples->milliseconds.push_back(ms);
    samples->allocations += made;
    if (!samples->runtime) return;
    ReportRowWatch after;
    after.Take(*samples->runtime);
    if (after == samples->before) {
      ++samples->steadyFrames;
      samples->steadyAllocations += made;
      samples->steadyMilliseconds.push_back(ms);
    }
  }
};

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
  return values[std::min(index, values.size() - 1)];
}

void TourFrameStep(benchmark::State& state) {
  const std::string root = OXU_SOURCE_DIR;
  const std::filesystem::path out = std::filesystem::temp_directory_path() / ("oxu-bench-tour-" + std::to_string(::getpid()));
  FrameSamples samples;
  for (auto _ : state) {
    samples = {};
    std::filesystem::remove_all(out);
    MockWorkspaceOptions options{root + "/sessions/tour.json", root + "/assets", out.string(), {}};
    options.petModel = OXU_PET_MODEL_DIR;
    options.resolvers.push_back(std::make_shared<PetZoneResolver>());
    options.beforeFirstFrame = [&samples] {
      samples.runtime = engine::Object::FindObjectOfType<OxuGestureWorkspaceRuntime>(true);
      auto probes = engine::GameObject::Create("tour frame probes");
      engine::Object::DontDestroyOnLoad(probes);
      probes->AddComponent<FrameStart>()->samples = &samples;
      probes->AddComponent<FrameEnd>()->samples = &samples;
    };
    std::ostringstream printed;
    std::ostringstream problems;
    const int status = RunMockWorkspace({}, options, printed, problems);
    if (status != 0) {
      state.SkipWithError(("the tour did not play: " + problems.str()).c_str());
      break;
    }
    double total = 0;
    for (const double ms : samples.milliseconds) total += ms;
    state.SetIterationTime(total / 1000.0);
  }
  std::filesystem::remove_all(out);
  const auto& ms = samples.milliseconds;
  state.counters["frames"] = static_cast<double>(ms.size());
  state.counters["median_ms"] = Percentile(ms, 0.5);
  state.counters["p99_ms"] = Percentile(ms, 0.99);
  state.counters["max_ms"] = ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end());
  state.counters["steady_frames"] = static_cast<double>(samples.steadyFrames);
  state.counters["steady_p99_ms"] = Percentile(samples.steadyMilliseconds, 0.99);
  state.counters["allocations_per_frame"] =
      ms.empty() ? 0.0 : static_cast<double>(samples.allocations) / static_cast<double>(ms.size());
  state.counters["allocations_per_steady_frame"] =
      samples.steadyFrames > 0 ? static_cast<double>(samples.steadyAllocations) / static_cast<double>(samples.steadyFrames)
                               : 0.0;
}

BENCHMARK(TourFrameStep)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
