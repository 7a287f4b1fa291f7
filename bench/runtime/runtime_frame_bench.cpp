// The workspace runtime's frame step in a calibrated session with both hands tracked and moving:
// its median and 99th-percentile time and the heap allocations it makes, per frame. Two probe
// components whose execution orders bracket the runtime's take the timestamps and the allocation
// counts (the shared counting operator new, on the frame step's own thread), so neither the view's
// and the headset's own steps nor the report writer's thread are measured; the process-wide count
// is reported beside it. Steady frames are those that write no report row (frame, movement,
// contact, holding or event) and no save.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/allocation_counter.h"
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
#include "runtime/gesture_workspace_runtime.h"
#include "runtime/workspace_hand_resources.h"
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

xr::HandState HandAtWrist(xr::Handedness side, const char* shape, const engine::Vector3& wrist,
                          const engine::Quaternion& rotation) {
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

// A hand in front of the chest: open for calibration, then drifting a few millimetres per frame.
xr::HandState Hand(xr::Handedness side, const char* shape, const engine::Vector3& palm,
                   const engine::Quaternion& rotation = engine::Quaternion::Euler(0.0F, 0.0F, 180.0F)) {
  return HandAtWrist(side, shape, palm - rotation * xr::SyntheticHand::LocalPalm(side, 1.0F), rotation);
}

// A hand whose index tip rests at a point.
xr::HandState Fingertip(xr::Handedness side, const char* shape, const engine::Vector3& tip,
                        const engine::Quaternion& rotation) {
  const xr::HandShape hand = *xr::HandShape::Named(shape);
  return HandAtWrist(side, shape, tip - rotation * xr::SyntheticHand::LocalIndexTip(side, 1.0F, hand), rotation);
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
  return values[std::min(index, values.size() - 1)];
}

// Plays frames with the hands `setHands` gives for each frame index: first long enough for every
// capped report list to reach its cap, then measured; reports the figures as counters.
template <class SetHands>
void Measure(benchmark::State& state, engine::Engine& engine, const OxuGestureWorkspaceRuntime& runtime,
             SetHands setHands) {
  constexpr double kFrame = 1.0 / 72.0;
  Bracket bracket;
  auto probes = engine::GameObject::Create("frame step probes");
  probes->AddComponent<BeforeRuntime>()->bracket = &bracket;
  probes->AddComponent<AfterRuntime>()->bracket = &bracket;
  // Long enough for every capped report list to reach its cap, so growth is not counted.
  std::size_t pose = 0;
  const auto play = [&] {
    setHands(pose++);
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
  const auto& report = runtime.SessionReport();
  for (auto _ : state) {
    const auto snapshots = report.diagnostics.snapshots;
    const auto* lastMovementRow = report.movementObservations.empty() ? nullptr : report.movementObservations.back().get();
    const double frameRowTime = report.diagnostics.frames.empty() ? -1 : report.diagnostics.frames.back().seconds;
    const auto contactRows = report.contactObservations.size();
    const auto* lastContactRow = report.contactObservations.empty() ? nullptr : report.contactObservations.back().get();
    const auto holdingRows = report.holdingObservations.size();
    const auto* lastHoldingRow = report.holdingObservations.empty() ? nullptr : report.holdingObservations.back().get();
    const auto eventRows = report.events.size();
    const auto* lastEvent = report.events.empty() ? nullptr : report.events.back().get();
    play();
    state.SetIterationTime(bracket.seconds);
    const double ms = bracket.seconds * 1000.0;
    milliseconds.push_back(ms);
    ++allFrames;
    allAllocations += bracket.allocations;
    const bool frameRow = !report.diagnostics.frames.empty() && report.diagnostics.frames.back().seconds != frameRowTime;
    const bool movementRow =
        !report.movementObservations.empty() && report.movementObservations.back().get() != lastMovementRow;
    const bool handRow = report.contactObservations.size() != contactRows ||
                         (!report.contactObservations.empty() && report.contactObservations.back().get() != lastContactRow) ||
                         report.holdingObservations.size() != holdingRows ||
                         (!report.holdingObservations.empty() && report.holdingObservations.back().get() != lastHoldingRow) ||
                         report.events.size() != eventRows || (!report.events.empty() && report.events.back().get() != lastEvent);
    if (report.diagnostics.snapshots == snapshots && !frameRow && !movementRow && !handRow) {
      ++steadyFrames;
      steadyAllocations += bracket.allocations;
      steadyProcessAllocations += bracket.processAllocations;
      steadyMilliseconds.push_back(ms);
    }
  }
  // The view's ray-surface revision, which the frame step reads every calibrated frame, on its own.
  const auto view = runtime.View();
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
}

// The mock workspace launched in its scene and calibrated with both open palms.
class CalibratedWorkspace {
 public:
  static constexpr double kFrame = 1.0 / 72.0;
  const engine::Vector3 left{-0.15F, 1.35F, 0.35F};
  const engine::Vector3 right{0.15F, 1.35F, 0.35F};

  CalibratedWorkspace() : folder_(std::filesystem::temp_directory_path() / "oxu-bench-runtime") {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    engine::Application::set_persistentDataPath(folder_.string());
    engine::Resources::Register(OxuGestureWorkspaceRuntime::FontPath, engine::Font::LoadSystemFont("Noto Sans CJK SC"));
    engine.RegisterScene(std::string(OxuGestureWorkspaceRuntime::ScenePath), [this] {
      OxuWorkspaceHandResources::Register();
      xr::CameraRig::Create("OxuCameraRig");
      engine::GameObject::Create("OxuHeadsetManager")->AddComponent<xr::HeadsetManager>()->set_source(source);
    });
    source->SetStatus({true, true, true, true});
    source->SetHead({engine::Pose{{0.0F, 1.6F, 0.0F}, engine::Quaternion::identity}, true, true});
    source->SetHand(xr::Handedness::Left, Hand(xr::Handedness::Left, "open", left));
    source->SetHand(xr::Handedness::Right, Hand(xr::Handedness::Right, "open", right));
    engine.Play(OxuGestureWorkspaceRuntime::ScenePath);
    runtime = engine::Object::FindObjectOfType<OxuGestureWorkspaceRuntime>(true);
    for (int frame = 0; frame < 72 * 6 && runtime && !runtime->Calibrated(); ++frame) engine.Step(kFrame);
  }
  ~CalibratedWorkspace() {
    engine.Shutdown();
    OxuWorkspaceHandResources::Unregister();
    engine::Resources::Unregister(OxuGestureWorkspaceRuntime::FontPath);
    std::filesystem::remove_all(folder_);
  }
  CalibratedWorkspace(const CalibratedWorkspace&) = delete;
  CalibratedWorkspace& operator=(const CalibratedWorkspace&) = delete;

  [[nodiscard]] bool Ready() const { return runtime && runtime->Calibrated(); }
  void Set(const xr::HandState& l, const xr::HandState& r) {
    source->SetHand(xr::Handedness::Left, l);
    source->SetHand(xr::Handedness::Right, r);
  }
  void Play(double seconds, const xr::HandState& l, const xr::HandState& r) {
    Set(l, r);
    for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) engine.Step(kFrame);
  }

  std::shared_ptr<xr::ManualTrackingSource> source = std::make_shared<xr::ManualTrackingSource>();
  engine::Engine engine{std::make_shared<engine::ManualClock>()};
  engine::Ref<OxuGestureWorkspaceRuntime> runtime;

 private:
  std::filesystem::path folder_;
};

void CalibratedFrameStep(benchmark::State& state) {
  CalibratedWorkspace workspace;
  if (!workspace.Ready()) {
    state.SkipWithError("the workspace did not calibrate");
    return;
  }
  // Relaxed moving hands, prepared before measuring.
  std::vector<std::pair<xr::HandState, xr::HandState>> poses;
  for (int i = 0; i < 64; ++i) {
    const engine::Vector3 drift{0.01F * std::sin(static_cast<float>(i) * 0.1F), 0.005F * std::cos(static_cast<float>(i) * 0.1F), 0.0F};
    poses.emplace_back(Hand(xr::Handedness::Left, "relaxed", workspace.left + drift),
                       Hand(xr::Handedness::Right, "relaxed", workspace.right - drift));
  }
  Measure(state, workspace.engine, *workspace.runtime, [&](std::size_t i) {
    const auto& [l, r] = poses[i % poses.size()];
    workspace.Set(l, r);
  });
}

// One hand carries an attached card over the workspace while the other's fingertip rests on the
// page in the upper slot: contact resolution, drop-target search, the held card and the ring
// every frame.
void CarryingACardWhileTouchingAPage(benchmark::State& state) {
  CalibratedWorkspace workspace;
  if (!workspace.Ready()) {
    state.SkipWithError("the workspace did not calibrate");
    return;
  }
  const auto view = workspace.runtime->View();
  engine::Vector3 point;
  engine::Vector3 normal;
  const auto relaxedLeft = Hand(xr::Handedness::Left, "relaxed", {-0.25F, 1.1F, 0.25F});
  const auto relaxedRight = Hand(xr::Handedness::Right, "relaxed", {0.25F, 1.1F, 0.25F});
  workspace.Play(1.0, relaxedLeft, relaxedRight);
  // A page in the upper slot, dropped there the way a palm commit leaves it.
  view->SetDrag("app:codex", view->transform()->position(), 1.0F);
  view->Commit("app:codex", "slot:empty");
  workspace.Play(1.0, relaxedLeft, relaxedRight);
  // The right palm held on the WeChat card until it attaches.
  if (!view->TryGetInteractionPoint("app:wechat", point, normal)) {
    state.SkipWithError("no WeChat card");
    return;
  }
  const auto onCard = engine::Quaternion::Euler(-90.0F, 30.0F, 0.0F);
  workspace.Play(0.3, relaxedLeft, Fingertip(xr::Handedness::Right, "open", point - normal * 0.1F, onCard));
  workspace.Play(3.5, relaxedLeft, Fingertip(xr::Handedness::Right, "open", point, onCard));
  if (workspace.runtime->SessionReport().attached != 1) {
    state.SkipWithError("the card did not attach");
    return;
  }
  // The left index tip on the page, the right hand carrying the card in front of the page.
  if (!view->TryGetInteractionPoint("slot:single", point, normal)) {
    state.SkipWithError("no page");
    return;
  }
  const engine::Vector3 page = point;
  const auto facing = engine::Quaternion::Euler(-90.0F, 0.0F, 0.0F);
  std::vector<std::pair<xr::HandState, xr::HandState>> poses;
  for (int i = 0; i < 64; ++i) {
    const float phase = static_cast<float>(i) * 0.1F;
    const engine::Vector3 drift{0.004F * std::sin(phase), 0.003F * std::cos(phase), 0.0F};
    poses.emplace_back(
        Fingertip(xr::Handedness::Left, "point", page + engine::Vector3(-0.12F, 0.0F, 0.0F) + drift, facing),
        Hand(xr::Handedness::Right, "open", page + engine::Vector3(0.25F + 0.05F * std::sin(phase), -0.02F, -0.2F), facing));
  }
  Measure(state, workspace.engine, *workspace.runtime, [&](std::size_t i) {
    const auto& [l, r] = poses[i % poses.size()];
    workspace.Set(l, r);
  });
  state.counters["still_holding"] = workspace.runtime->PalmAttach()->Snapshot().Owner.has_value() ? 1.0 : 0.0;
  state.counters["left_tap_key"] = workspace.runtime->SessionReport().contacts[0].tapKey == "slot:single" ? 1.0 : 0.0;
}

BENCHMARK(CalibratedFrameStep)->UseManualTime()->Iterations(72 * 60)->Unit(benchmark::kMicrosecond);
BENCHMARK(CarryingACardWhileTouchingAPage)->UseManualTime()->Iterations(72 * 60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
