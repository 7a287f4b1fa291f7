// The workspace runtime's frame step in a calibrated session with both hands tracked and moving:
// its median and 99th-percentile time and the heap allocations it makes, per frame. Two probe
// components whose execution orders bracket the runtime's take the timestamps and the allocation
// counts (the shared counting operator new, on the frame step's own thread), so neither the view's
// and the headset's own steps nor the report writer's thread are measured; the process-wide count
// is reported beside it. Steady frames are those that write no report row and no save.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "pet/asset/pet_resources.h"
#include "pet/host/runtime_pet_host.h"
#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/services/application.h"
#include "platform/engine/services/resources.h"
#include "platform/engine/text/font.h"
#include "platform/xr/camera_rig.h"
#include "platform/xr/headset_manager.h"
#include "platform/xr/scripted/hand_shape.h"
#include "platform/xr/scripted/synthetic_hand.h"
#include "platform/xr/tracking_source.h"
#include "runtime/content_mode.h"
#include "runtime/gesture_workspace_runtime.h"
#include "runtime/workspace_hand_resources.h"
#include "view/hands/hand_surface_visual.h"
#include "view/mock_workspace_view.h"

namespace {

using namespace oxu;
using Clock = std::chrono::steady_clock;

struct Bracket {
  Clock::time_point started;
  std::int64_t allocationsAtStart = 0;
  std::int64_t processAllocationsAtStart = 0;
  double seconds = 0;
  std::int64_t allocations = 0;         // by the frame step's own thread
  std::int64_t processAllocations = 0;  // by every thread meanwhile (the report writer included)
};

class BeforeRuntime final : public engine::MonoBehaviour {
 public:
  static constexpr int DefaultExecutionOrder = OxuGestureWorkspaceRuntime::DefaultExecutionOrder - 1;
  Bracket* bracket = nullptr;

 protected:
  void Update() override {
    bracket->allocationsAtStart = bench::ThreadAllocationCount();
    bracket->processAllocationsAtStart = bench::AllocationCount();
    bracket->started = Clock::now();
  }
};

class AfterRuntime final : public engine::MonoBehaviour {
 public:
  static constexpr int DefaultExecutionOrder = OxuGestureWorkspaceRuntime::DefaultExecutionOrder + 1;
  Bracket* bracket = nullptr;

 protected:
  void Update() override {
    const auto ended = Clock::now();
    bracket->allocations = bench::ThreadAllocationCount() - bracket->allocationsAtStart;
    bracket->processAllocations = bench::AllocationCount() - bracket->processAllocationsAtStart;
    bracket->seconds = std::chrono::duration<double>(ended - bracket->started).count();
  }
};

// A hand in front of the chest: open for calibration, then drifting a few millimetres per frame.
xr::HandState Hand(xr::Handedness side, const char* shape, const engine::Vector3& palm) {
  const engine::Quaternion rotation = engine::Quaternion::Euler(0.0F, 0.0F, 180.0F);
  const engine::Vector3 wrist = palm - rotation * xr::SyntheticHand::LocalPalm(side, 1.0F);
  const auto frame = xr::SyntheticHand::Build(side, {wrist, rotation}, 1.0F, *xr::HandShape::Named(shape));
  xr::HandState state;
  state.tracked = state.dataValid = state.highConfidence = true;
  state.skeletonDataValid = state.skeletonHighConfidence = true;
  state.fingerConfidence.fill(xr::TrackingConfidence::High);
  state.handScale = 1.0F;
  state.root = {wrist, rotation};
  state.pointerPoseValid = true;
  state.pointerPose = frame.pointerPose;
  state.openXrJoints = frame.openXrJoints;
  state.legacyBones = frame.legacyBones;
  return state;
}

// The pet the mock build carries: its resources from the generated model and the host with the
// pet runtime, installed before the runtime's start in the first frame.
void UsePet(OxuGestureWorkspaceRuntime& runtime) {
  if (!OxuContentMode::IsRuntimePetEnabled) return;
  pet::RegisterPetResources(pet::LoadPetResources(OXU_PET_MODEL_DIR));
  runtime.UsePetHost([](engine::GameObject& object) {
    return engine::Ref<OxuWorkspacePetHost>(object.AddComponent<pet::OxuRuntimePetHost>());
  });
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
  return values[std::min(index, values.size() - 1)];
}

void CalibratedFrameStep(benchmark::State& state) {
  constexpr double kFrame = 1.0 / 72.0;
  const auto folder = std::filesystem::temp_directory_path() / "oxu-bench-runtime";
  std::filesystem::create_directories(folder);
  engine::Application::set_persistentDataPath(folder.string());
  engine::Resources::Register(OxuGestureWorkspaceRuntime::FontPath, engine::Font::LoadSystemFont("Noto Sans CJK SC"));

  auto source = std::make_shared<xr::ManualTrackingSource>();
  engine::Engine engine(std::make_shared<engine::ManualClock>());
  engine.RegisterScene(std::string(OxuGestureWorkspaceRuntime::ScenePath), [source] {
    OxuWorkspaceHandResources::Register();
    xr::CameraRig::Create("OxuCameraRig");
    engine::GameObject::Create("OxuHeadsetManager")->AddComponent<xr::HeadsetManager>()->set_source(source);
  });
  source->SetStatus({true, true, true, true});
  source->SetHead({engine::Pose{{0.0F, 1.6F, 0.0F}, engine::Quaternion::identity}, true, true});
  const engine::Vector3 left{-0.15F, 1.35F, 0.35F};
  const engine::Vector3 right{0.15F, 1.35F, 0.35F};
  source->SetHand(xr::Handedness::Left, Hand(xr::Handedness::Left, "open", left));
  source->SetHand(xr::Handedness::Right, Hand(xr::Handedness::Right, "open", right));
  engine.Play(OxuGestureWorkspaceRuntime::ScenePath);
  const auto runtime = engine::Object::FindObjectOfType<OxuGestureWorkspaceRuntime>(true);
  if (runtime) UsePet(*runtime);
  for (int frame = 0; frame < 72 * 6 && runtime && !runtime->Calibrated(); ++frame) engine.Step(kFrame);
  if (!runtime || !runtime->Calibrated()) {
    state.SkipWithError("the workspace did not calibrate");
    return;
  }

  // Relaxed moving hands, prepared before measuring.
  std::vector<std::pair<xr::HandState, xr::HandState>> poses;
  for (int i = 0; i < 64; ++i) {
    const engine::Vector3 drift{0.01F * std::sin(static_cast<float>(i) * 0.1F), 0.005F * std::cos(static_cast<float>(i) * 0.1F), 0.0F};
    poses.emplace_back(Hand(xr::Handedness::Left, "relaxed", left + drift), Hand(xr::Handedness::Right, "relaxed", right - drift));
  }
  Bracket bracket;
  auto probes = engine::GameObject::Create("frame step probes");
  probes->AddComponent<BeforeRuntime>()->bracket = &bracket;
  probes->AddComponent<AfterRuntime>()->bracket = &bracket;
  // Long enough for every capped report list to reach its cap, so growth is not counted.
  std::size_t pose = 0;
  const auto play = [&] {
    const auto& [l, r] = poses[pose++ % poses.size()];
    source->SetHand(xr::Handedness::Left, l);
    source->SetHand(xr::Handedness::Right, r);
    engine.Step(kFrame);
  };
  for (int frame = 0; frame < 72 * 40; ++frame) play();

  std::vector<double> milliseconds;
  std::vector<double> steadyMilliseconds;
  long long steadyFrames = 0;
  long long steadyAllocations = 0;
  long long steadyProcessAllocations = 0;
  long long allFrames = 0;
  long long allAllocations = 0;
  const auto& report = runtime->SessionReport();
  for (auto _ : state) {
    const auto snapshots = report.diagnostics.snapshots;
    const auto* lastMovementRow = report.movementObservations.empty() ? nullptr : report.movementObservations.back().get();
    const double frameRowTime = report.diagnostics.frames.empty() ? -1 : report.diagnostics.frames.back().seconds;
    play();
    state.SetIterationTime(bracket.seconds);
    const double ms = bracket.seconds * 1000.0;
    milliseconds.push_back(ms);
    ++allFrames;
    allAllocations += bracket.allocations;
    const bool frameRow = !report.diagnostics.frames.empty() && report.diagnostics.frames.back().seconds != frameRowTime;
    const bool movementRow =
        !report.movementObservations.empty() && report.movementObservations.back().get() != lastMovementRow;
    if (report.diagnostics.snapshots == snapshots && !frameRow && !movementRow) {
      ++steadyFrames;
      steadyAllocations += bracket.allocations;
      steadyProcessAllocations += bracket.processAllocations;
      steadyMilliseconds.push_back(ms);
    }
  }
  // The view's ray-surface revision, which the frame step reads every calibrated frame, on its own.
  const auto view = runtime->View();
  const std::int64_t allocationsBefore = bench::ThreadAllocationCount();
  const auto queryStarted = Clock::now();
  constexpr int kQueries = 1000;
  for (int i = 0; i < kQueries; ++i) benchmark::DoNotOptimize(view->RaySurfaceRevision());
  state.counters["view_ray_revision_ms"] =
      std::chrono::duration<double, std::milli>(Clock::now() - queryStarted).count() / kQueries;
  state.counters["view_ray_revision_allocations"] =
      static_cast<double>(bench::ThreadAllocationCount() - allocationsBefore) / kQueries;
  state.counters["median_ms"] = Percentile(milliseconds, 0.5);
  state.counters["p99_ms"] = Percentile(milliseconds, 0.99);
  state.counters["steady_p99_ms"] = Percentile(steadyMilliseconds, 0.99);
  state.counters["allocations_per_frame"] =
      allFrames > 0 ? static_cast<double>(allAllocations) / static_cast<double>(allFrames) : 0.0;
  state.counters["allocations_per_steady_frame"] =
      steadyFrames > 0 ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0.0;
  state.counters["process_allocations_per_steady_frame"] =
      steadyFrames > 0 ? static_cast<double>(steadyProcessAllocations) / static_cast<double>(steadyFrames) : 0.0;
  state.counters["steady_frames"] = static_cast<double>(steadyFrames);
  engine.Shutdown();
  OxuWorkspaceHandResources::Unregister();
  engine::Resources::Unregister(OxuGestureWorkspaceRuntime::FontPath);
  engine::Resources::Unregister(pet::kDefinitionResource);
  engine::Resources::Unregister(pet::kExpressionsResource);
  std::filesystem::remove_all(folder);
}

BENCHMARK(CalibratedFrameStep)->UseManualTime()->Iterations(72 * 60)->Unit(benchmark::kMicrosecond);

// From the runtime's frame step to the end of the hand display limiter's late step: the runtime,
// the pet's touch frame, the character runtime, expression player and rig late steps and the
// limiter's pet sampling, with the right index finger resting on the pet's head.
class AfterLimiter final : public engine::MonoBehaviour {
 public:
  static constexpr int DefaultExecutionOrder = OxuMockHandSurfaceVisual::DefaultExecutionOrder + 1;
  Bracket* bracket = nullptr;

 protected:
  void LateUpdate() override {
    const auto ended = Clock::now();
    bracket->allocations = bench::ThreadAllocationCount() - bracket->allocationsAtStart;
    bracket->processAllocations = bench::AllocationCount() - bracket->processAllocationsAtStart;
    bracket->seconds = std::chrono::duration<double>(ended - bracket->started).count();
  }
};

// A pointing right hand whose index tip is at `tip`.
xr::HandState PointingAt(const engine::Vector3& tip) {
  const auto& shape = *xr::HandShape::Named("point");
  const engine::Quaternion rotation = engine::Quaternion::Euler(0.0F, -40.0F, 0.0F);
  const engine::Vector3 wrist = tip - rotation * xr::SyntheticHand::LocalIndexTip(xr::Handedness::Right, 1.0F, shape);
  const auto frame = xr::SyntheticHand::Build(xr::Handedness::Right, {wrist, rotation}, 1.0F, shape);
  xr::HandState state = Hand(xr::Handedness::Right, "open", wrist);
  state.root = {wrist, rotation};
  state.pointerPose = frame.pointerPose;
  state.openXrJoints = frame.openXrJoints;
  state.legacyBones = frame.legacyBones;
  return state;
}

void CalibratedFrameWithPet(benchmark::State& state) {
  if (!OxuContentMode::IsRuntimePetEnabled) {
    state.SkipWithError("built without the runtime pet");
    return;
  }
  constexpr double kFrame = 1.0 / 72.0;
  const auto folder = std::filesystem::temp_directory_path() / "oxu-bench-runtime-pet";
  std::filesystem::create_directories(folder);
  engine::Application::set_persistentDataPath(folder.string());
  engine::Resources::Register(OxuGestureWorkspaceRuntime::FontPath, engine::Font::LoadSystemFont("Noto Sans CJK SC"));
  auto source = std::make_shared<xr::ManualTrackingSource>();
  engine::Engine engine(std::make_shared<engine::ManualClock>());
  engine.RegisterScene(std::string(OxuGestureWorkspaceRuntime::ScenePath), [source] {
    OxuWorkspaceHandResources::Register();
    xr::CameraRig::Create("OxuCameraRig");
    engine::GameObject::Create("OxuHeadsetManager")->AddComponent<xr::HeadsetManager>()->set_source(source);
  });
  source->SetStatus({true, true, true, true});
  source->SetHead({engine::Pose{{0.0F, 1.6F, 0.0F}, engine::Quaternion::identity}, true, true});
  const engine::Vector3 left{-0.15F, 1.35F, 0.35F};
  const engine::Vector3 right{0.15F, 1.35F, 0.35F};
  source->SetHand(xr::Handedness::Left, Hand(xr::Handedness::Left, "open", left));
  source->SetHand(xr::Handedness::Right, Hand(xr::Handedness::Right, "open", right));
  engine.Play(OxuGestureWorkspaceRuntime::ScenePath);
  const auto runtime = engine::Object::FindObjectOfType<OxuGestureWorkspaceRuntime>(true);
  if (runtime) UsePet(*runtime);
  for (int frame = 0; frame < 72 * 6 && runtime && !runtime->Calibrated(); ++frame) engine.Step(kFrame);
  const auto rig = engine::Object::FindObjectOfType<pet::OxuPetRig>();
  if (!runtime || !runtime->Calibrated() || !rig) {
    state.SkipWithError("the workspace did not calibrate with its pet");
    return;
  }
  const auto relaxedLeft = Hand(xr::Handedness::Left, "relaxed", left + engine::Vector3(0, -0.2F, -0.1F));
  Bracket bracket;
  auto probes = engine::GameObject::Create("frame probes");
  probes->AddComponent<BeforeRuntime>()->bracket = &bracket;
  probes->AddComponent<AfterLimiter>()->bracket = &bracket;
  // The fingertip follows the floating head 3 mm into its box, as a resting finger does.
  const auto play = [&] {
    const auto anchor = rig->Anchor(pet::PetZone::Head);
    const float half = pet::OxuPetRig::ZoneBoxSize(pet::PetZone::Head).y * rig->WorldScale() / 2;
    source->SetHand(xr::Handedness::Left, relaxedLeft);
    source->SetHand(xr::Handedness::Right, PointingAt(anchor->position() + anchor->up() * (half - 0.003F)));
    engine.Step(kFrame);
  };
  for (int frame = 0; frame < 72 * 40; ++frame) play();

  std::vector<double> milliseconds;
  std::vector<double> steadyMilliseconds;
  long long steadyFrames = 0;
  long long steadyAllocations = 0;
  long long consumedFrames = 0;
  long long petLimitedFrames = 0;
  const auto& report = runtime->SessionReport();
  const auto limiter = runtime->HandSurfaceVisual();
  for (auto _ : state) {
    const auto snapshots = report.diagnostics.snapshots;
    const auto* lastMovementRow = report.movementObservations.empty() ? nullptr : report.movementObservations.back().get();
    const double frameRowTime = report.diagnostics.frames.empty() ? -1 : report.diagnostics.frames.back().seconds;
    const auto limited = limiter->Report().petLimitedFrames;
    play();
    state.SetIterationTime(bracket.seconds);
    const double ms = bracket.seconds * 1000.0;
    milliseconds.push_back(ms);
    if (runtime->PetConsumesContact(1)) ++consumedFrames;
    if (limiter->Report().petLimitedFrames != limited) ++petLimitedFrames;
    const bool frameRow = !report.diagnostics.frames.empty() && report.diagnostics.frames.back().seconds != frameRowTime;
    const bool movementRow =
        !report.movementObservations.empty() && report.movementObservations.back().get() != lastMovementRow;
    if (report.diagnostics.snapshots == snapshots && !frameRow && !movementRow) {
      ++steadyFrames;
      steadyAllocations += bracket.allocations;
      steadyMilliseconds.push_back(ms);
    }
  }
  state.counters["median_ms"] = Percentile(milliseconds, 0.5);
  state.counters["p99_ms"] = Percentile(milliseconds, 0.99);
  state.counters["steady_p99_ms"] = Percentile(steadyMilliseconds, 0.99);
  state.counters["allocations_per_steady_frame"] =
      steadyFrames > 0 ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0.0;
  state.counters["steady_frames"] = static_cast<double>(steadyFrames);
  state.counters["pet_consumed_frames"] = static_cast<double>(consumedFrames);
  state.counters["pet_limited_frames"] = static_cast<double>(petLimitedFrames);
  // Where the time goes: the character runtime's exact bounds bakes and the surface's queries.
  state.counters["character_exact_bakes"] = static_cast<double>(rig->Character()->BoundsExactBakeCount());
  if (const auto surface = engine::Object::FindObjectOfType<pet::OxuPetVisibleSurface>()) {
    state.counters["surface_queries_per_frame"] =
        static_cast<double>(surface->Report().queries) / static_cast<double>(72 * 100 + 4320);
  }
  engine.Shutdown();
  OxuWorkspaceHandResources::Unregister();
  engine::Resources::Unregister(OxuGestureWorkspaceRuntime::FontPath);
  engine::Resources::Unregister(pet::kDefinitionResource);
  engine::Resources::Unregister(pet::kExpressionsResource);
  std::filesystem::remove_all(folder);
}

BENCHMARK(CalibratedFrameWithPet)->UseManualTime()->Iterations(72 * 60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
