// The workspace runtime's frame step in a calibrated session with both hands tracked: its median,
// 99th-percentile and largest time and the heap allocations it makes per frame, on the frame step's
// own thread (the shared counting operator new), with the process-wide count beside it. Cases:
// hands moving in front of the chest (nothing touched), both index fingertips pressed 3 cm through
// panels so that the hand display limiter holds them, a card carried over a touched page, a
// fingertip sweeping the background list, one dragging a settings slider and one browsing the
// Safari tab picker.
//
// The whole frame is measured, around the engine's step: every component's Update and LateUpdate,
// the routines and the limiter's late step, last of all. Two probe components whose execution
// orders bracket the runtime's also take the runtime's own share. Steady frames are those that
// write no report row, no limiter observation and no save; the runtime's quiet frames those in
// which the runtime writes no row (whatever the limiter does after it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "gestures/attach/gesture_attach_frame.h"
#include "pet/asset/pet_resources.h"
#include "pet/host/runtime_pet_host.h"
#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/services/application.h"
#include "platform/engine/services/resources.h"
#include "platform/engine/text/font.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/xr/camera_rig.h"
#include "platform/xr/headset_manager.h"
#include "platform/xr/scripted/hand_shape.h"
#include "platform/xr/scripted/synthetic_hand.h"
#include "platform/xr/tracking_source.h"
#include "runtime/content_mode.h"
#include "runtime/workspace/gesture_workspace_runtime.h"
#include "runtime/hands/workspace_hand_resources.h"
#include "runtime/hands/workspace_ray_resources.h"
#include "view/hands/hand_surface_visual.h"
#include "view/surfaces/interaction_keys.h"
#include "view/workspace/mock_workspace_view.h"

namespace {

using namespace oxu;
using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 72.0;
// Frames played before measuring. The slowest capped list, the movement observations (256 rows at
// two a second), is full after 128 s; until then each of its rows and each snapshot of the growing
// report takes fresh heap pages, a start-up cost that a long session does not pay.
constexpr int kWarmUpFrames = 72 * 150;

struct Bracket {
  Clock::time_point started;
  std::int64_t allocationsAtStart = 0;
  double seconds = 0;
  std::int64_t allocations = 0;
};

class BeforeRuntime final : public engine::MonoBehaviour {
 public:
  static constexpr int DefaultExecutionOrder = OxuGestureWorkspaceRuntime::DefaultExecutionOrder - 1;
  Bracket* bracket = nullptr;

 protected:
  void Update() override {
    bracket->allocationsAtStart = bench::ThreadAllocationCount();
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
    bracket->seconds = std::chrono::duration<double>(ended - bracket->started).count();
  }
};

xr::HandState HandAtWrist(xr::Handedness side, const char* shape, const engine::Pose& wrist) {
  const auto frame = xr::SyntheticHand::Build(side, wrist, 1.0F, *xr::HandShape::Named(shape));
  xr::HandState state;
  state.tracked = state.dataValid = state.highConfidence = true;
  state.skeletonDataValid = state.skeletonHighConfidence = true;
  state.fingerConfidence.fill(xr::TrackingConfidence::High);
  state.handScale = 1.0F;
  state.root = wrist;
  state.pointerPoseValid = true;
  state.pointerPose = frame.pointerPose;
  state.openXrJoints = frame.openXrJoints;
  state.legacyBones = frame.legacyBones;
  return state;
}

// A hand in front of the chest, placed by its palm, fingers up.
xr::HandState HandAtPalm(xr::Handedness side, const char* shape, const engine::Vector3& palm,
                         const engine::Quaternion& rotation = engine::Quaternion::Euler(0.0F, 0.0F, 180.0F)) {
  return HandAtWrist(side, shape, {palm - rotation * xr::SyntheticHand::LocalPalm(side, 1.0F), rotation});
}

// A pointing hand whose index tip is at `tip` (tracking space), the finger along `into`.
xr::HandState PointingHand(xr::Handedness side, const engine::Vector3& tip, const engine::Vector3& into) {
  const engine::Quaternion rotation = engine::Quaternion::LookRotation(into, engine::Vector3::up);
  const auto reach = xr::SyntheticHand::Build(side, {engine::Vector3::zero, rotation}, 1.0F, *xr::HandShape::Named("point")).indexTip;
  return HandAtWrist(side, "point", {tip - reach, rotation});
}

// A right pointing hand whose index tip is at a world point, the finger into the surface whose
// normal (towards the user) is given; `space` is the rig's tracking space, none for world space.
xr::HandState RightFingerAt(const engine::Ref<engine::Transform>& space, const engine::Vector3& tip,
                            const engine::Vector3& normal) {
  const engine::Vector3 into = normal * -1.0F;
  return PointingHand(xr::Handedness::Right, space ? space->InverseTransformPoint(tip) : tip,
                      space ? space->InverseTransformDirection(into) : into);
}

// A hand whose index tip rests at a point.
xr::HandState Fingertip(xr::Handedness side, const char* shape, const engine::Vector3& tip,
                        const engine::Quaternion& rotation) {
  const xr::HandShape hand = *xr::HandShape::Named(shape);
  return HandAtWrist(side, shape, {tip - rotation * xr::SyntheticHand::LocalIndexTip(side, 1.0F, hand), rotation});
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

using HandPair = std::pair<xr::HandState, xr::HandState>;

// The report rows one frame writes: the lists' ends are noted before the frame and compared after
// it. A frame that writes a row allocates that row by design; steady frames write none.
class FrameRows {
 public:
  struct Written {
    bool snapshot = false;
    bool frameRow = false;
    bool movementRow = false;
    bool limiterRow = false;
    bool rayRow = false;
    bool handRow = false;  // contact, holding, event, scroll, settings or picker rows

    // No row of any kind but the limiter's own per-frame samples.
    [[nodiscard]] bool Quiet() const { return !snapshot && !frameRow && !movementRow && !rayRow && !handRow; }
    [[nodiscard]] bool Steady() const { return Quiet() && !limiterRow; }
  };

  FrameRows(const OxuSessionReport& report, const OxuMockHandSurfaceVisual* limiter)
      : report_(report),
        limiter_(limiter),
        snapshots_(report.diagnostics.snapshots),
        frameRowTime_(report.diagnostics.frames.empty() ? -1 : report.diagnostics.frames.back().seconds),
        limiterRows_(LimiterRows(limiter)),
        movement_(report.movementObservations),
        ray_(report.rayObservations),
        contact_(report.contactObservations),
        holding_(report.holdingObservations),
        event_(report.events),
        scroll_(report.scrollObservations),
        settings_(report.settingsObservations),
        picker_(report.pickerObservations) {}

  [[nodiscard]] Written After() const {
    Written written;
    written.snapshot = report_.diagnostics.snapshots != snapshots_;
    written.frameRow = !report_.diagnostics.frames.empty() && report_.diagnostics.frames.back().seconds != frameRowTime_;
    written.movementRow = movement_.Grew(report_.movementObservations);
    written.limiterRow = LimiterRows(limiter_) != limiterRows_;
    written.rayRow = ray_.Grew(report_.rayObservations);
    written.handRow = contact_.Grew(report_.contactObservations) || holding_.Grew(report_.holdingObservations) ||
                      event_.Grew(report_.events) || scroll_.Grew(report_.scrollObservations) ||
                      settings_.Grew(report_.settingsObservations) || picker_.Grew(report_.pickerObservations);
    return written;
  }

 private:
  // A capped list's size and last row: a row appended to a full list keeps the size.
  struct End {
    template <class Rows>
    explicit End(const Rows& rows) : size(rows.size()), last(rows.empty() ? nullptr : rows.back().get()) {}
    template <class Rows>
    [[nodiscard]] bool Grew(const Rows& rows) const {
      return rows.size() != size || (!rows.empty() && rows.back().get() != last);
    }
    std::size_t size;
    const void* last;
  };

  static std::int32_t LimiterRows(const OxuMockHandSurfaceVisual* limiter) {
    return limiter ? limiter->Report().samplesWritten + limiter->Report().holdingObservations : 0;
  }

  const OxuSessionReport& report_;
  const OxuMockHandSurfaceVisual* limiter_;
  std::int64_t snapshots_;
  double frameRowTime_;
  std::int32_t limiterRows_;
  End movement_, ray_, contact_, holding_, event_, scroll_, settings_, picker_;
};


// A calibrated workspace in a running engine, driven by scripted hand states.
class CalibratedWorkspace {
 public:
  CalibratedWorkspace() : folder_(std::filesystem::temp_directory_path() / "oxu-bench-runtime") {
    std::filesystem::create_directories(folder_);
    engine::Application::set_persistentDataPath(folder_.string());
    engine::Resources::Register(OxuGestureWorkspaceRuntime::FontPath, engine::Font::LoadSystemFont("Noto Sans CJK SC"));
    engine_.RegisterScene(std::string(OxuGestureWorkspaceRuntime::ScenePath), [source = source_] {
      OxuWorkspaceHandResources::Register();
      OxuWorkspaceRayResources::Register();
      xr::CameraRig::Create("OxuCameraRig");
      engine::GameObject::Create("OxuHeadsetManager")->AddComponent<xr::HeadsetManager>()->set_source(source);
    });
    source_->SetStatus({true, true, true, true});
    source_->SetHead({engine::Pose{{0.0F, 1.6F, 0.0F}, engine::Quaternion::identity}, true, true});
    Set({HandAtPalm(xr::Handedness::Left, "open", kLeftPalm), HandAtPalm(xr::Handedness::Right, "open", kRightPalm)});
    engine_.Play(OxuGestureWorkspaceRuntime::ScenePath);
    runtime_ = engine::Object::FindObjectOfType<OxuGestureWorkspaceRuntime>(true);
    if (runtime_) UsePet(*runtime_);
    for (int frame = 0; frame < 72 * 6 && runtime_ && !runtime_->Calibrated(); ++frame) engine_.Step(kFrame);
    auto probes = engine::GameObject::Create("frame step probes");
    probes->AddComponent<BeforeRuntime>()->bracket = &runtimeShare_;
    probes->AddComponent<AfterRuntime>()->bracket = &runtimeShare_;
  }
  ~CalibratedWorkspace() {
    engine_.Shutdown();
    OxuWorkspaceHandResources::Unregister();
    engine::Resources::Unregister(OxuGestureWorkspaceRuntime::FontPath);
    engine::Resources::Unregister(pet::kDefinitionResource);
    engine::Resources::Unregister(pet::kExpressionsResource);
    std::filesystem::remove_all(folder_);
  }
  CalibratedWorkspace(const CalibratedWorkspace&) = delete;
  CalibratedWorkspace& operator=(const CalibratedWorkspace&) = delete;

  static constexpr engine::Vector3 kLeftPalm{-0.15F, 1.35F, 0.35F};
  static constexpr engine::Vector3 kRightPalm{0.15F, 1.35F, 0.35F};

  [[nodiscard]] bool Calibrated() const { return runtime_ && runtime_->Calibrated(); }
  [[nodiscard]] const engine::Ref<OxuGestureWorkspaceRuntime>& Runtime() const { return runtime_; }

  void Set(const HandPair& hands) {
    source_->SetHand(xr::Handedness::Left, hands.first);
    source_->SetHand(xr::Handedness::Right, hands.second);
  }
  void Play(const HandPair& hands) {
    Set(hands);
    engine_.Step(kFrame);
  }
  void Play(double seconds, const HandPair& hands) {
    for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) Play(hands);
  }

  // Plays the poses round and round, first long enough for every capped report list to reach its
  // cap (so growth is not counted), then measured; the counters go to `state`.
  void Measure(benchmark::State& state, const std::vector<HandPair>& poses) {
    std::size_t pose = 0;
    const auto next = [&]() -> const HandPair& { return poses[pose++ % poses.size()]; };
    for (int frame = 0; frame < kWarmUpFrames; ++frame) Play(next());

    std::vector<double> frameMs;
    std::vector<double> steadyMs;
    std::vector<double> runtimeMs;
    long long steadyFrames = 0;
    long long steadyAllocations = 0;
    long long steadyProcessAllocations = 0;
    long long allAllocations = 0;
    std::array<long long, 6> rowFrames{};
    long long quietFrames = 0;
    long long quietAllocations = 0;
    long long quietRuntimeAllocations = 0;
    std::vector<double> quietMs;
    const auto& report = runtime_->SessionReport();
    const auto limiter = runtime_->HandSurfaceVisual();
    for (auto _ : state) {
      const FrameRows rows(report, limiter.get());
      Set(next());
      const std::int64_t allocations = bench::ThreadAllocationCount();
      const std::int64_t processAllocations = bench::AllocationCount();
      const auto started = Clock::now();
      engine_.Step(kFrame);
      const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
      const std::int64_t made = bench::ThreadAllocationCount() - allocations;
      const std::int64_t processMade = bench::AllocationCount() - processAllocations;
      state.SetIterationTime(seconds);
      frameMs.push_back(seconds * 1000.0);
      runtimeMs.push_back(runtimeShare_.seconds * 1000.0);
      allAllocations += made;
      const FrameRows::Written written = rows.After();
      if (written.Quiet()) {
        ++quietFrames;
        quietAllocations += made;
        quietRuntimeAllocations += runtimeShare_.allocations;
        quietMs.push_back(seconds * 1000.0);
      }
      rowFrames[0] += written.snapshot;
      rowFrames[1] += written.frameRow;
      rowFrames[2] += written.movementRow;
      rowFrames[3] += written.limiterRow;
      rowFrames[4] += written.rayRow;
      rowFrames[5] += written.handRow;
      if (written.Steady()) {
        ++steadyFrames;
        steadyAllocations += made;
        steadyProcessAllocations += processMade;
        steadyMs.push_back(seconds * 1000.0);
      }
    }
    const auto perFrame = [](long long total, long long frames) {
      return frames > 0 ? static_cast<double>(total) / static_cast<double>(frames) : 0.0;
    };
    state.counters["median_ms"] = Percentile(frameMs, 0.5);
    state.counters["p99_ms"] = Percentile(frameMs, 0.99);
    state.counters["max_ms"] = frameMs.empty() ? 0.0 : *std::max_element(frameMs.begin(), frameMs.end());
    state.counters["steady_p99_ms"] = Percentile(steadyMs, 0.99);
    state.counters["runtime_median_ms"] = Percentile(runtimeMs, 0.5);
    state.counters["runtime_p99_ms"] = Percentile(runtimeMs, 0.99);
    state.counters["allocations_per_frame"] = perFrame(allAllocations, static_cast<long long>(frameMs.size()));
    state.counters["allocations_per_steady_frame"] = perFrame(steadyAllocations, steadyFrames);
    state.counters["process_allocations_per_steady_frame"] = perFrame(steadyProcessAllocations, steadyFrames);
    state.counters["steady_frames"] = static_cast<double>(steadyFrames);
    state.counters["quiet_frames"] = static_cast<double>(quietFrames);
    state.counters["allocations_per_quiet_frame"] = perFrame(quietAllocations, quietFrames);
    state.counters["runtime_allocations_per_quiet_frame"] = perFrame(quietRuntimeAllocations, quietFrames);
    state.counters["quiet_median_ms"] = Percentile(quietMs, 0.5);
    state.counters["quiet_p99_ms"] = Percentile(quietMs, 0.99);
    state.counters["limiter_row_frames"] = static_cast<double>(rowFrames[3]);
    state.counters["ray_hits"] = (runtime_->RayReading(0).hasTarget ? 1 : 0) + (runtime_->RayReading(1).hasTarget ? 1 : 0);
  }

 private:
  std::filesystem::path folder_;
  std::shared_ptr<xr::ManualTrackingSource> source_ = std::make_shared<xr::ManualTrackingSource>();
  engine::Engine engine_{std::make_shared<engine::ManualClock>()};
  engine::Ref<OxuGestureWorkspaceRuntime> runtime_;
  Bracket runtimeShare_;
};

// The view's ray-surface revision, which the frame step reads several times a frame, on its own.
void MeasureRayRevision(benchmark::State& state, OxuMockWorkspaceView& view) {
  const std::int64_t allocationsBefore = bench::ThreadAllocationCount();
  const auto queryStarted = Clock::now();
  constexpr int kQueries = 1000;
  for (int i = 0; i < kQueries; ++i) benchmark::DoNotOptimize(view.RaySurfaceRevision());
  state.counters["view_ray_revision_ms"] =
      std::chrono::duration<double, std::milli>(Clock::now() - queryStarted).count() / kQueries;
  state.counters["view_ray_revision_allocations"] =
      static_cast<double>(bench::ThreadAllocationCount() - allocationsBefore) / kQueries;
}

void CalibratedFrameStep(benchmark::State& state) {
  CalibratedWorkspace workspace;
  if (!workspace.Calibrated()) {
    state.SkipWithError("the workspace did not calibrate");
    return;
  }
  // Relaxed moving hands, prepared before measuring.
  std::vector<HandPair> poses;
  for (int i = 0; i < 64; ++i) {
    const engine::Vector3 drift{0.01F * std::sin(static_cast<float>(i) * 0.1F), 0.005F * std::cos(static_cast<float>(i) * 0.1F), 0.0F};
    poses.emplace_back(HandAtPalm(xr::Handedness::Left, "relaxed", CalibratedWorkspace::kLeftPalm + drift),
                       HandAtPalm(xr::Handedness::Right, "relaxed", CalibratedWorkspace::kRightPalm - drift));
  }
  // With rays live, each hand's system pointer rests on the workspace before the user.
  if (state.range(0) == 1) {
    const engine::Vector3 at = workspace.Runtime()->Workspace()->position();
    for (std::size_t i = 0; i < poses.size(); ++i) {
      const float sway = 0.01F * std::sin(static_cast<float>(i) * 0.1F);
      for (auto* hand : {&poses[i].first, &poses[i].second}) {
        const float side = hand == &poses[i].first ? -0.06F : 0.06F;
        const engine::Vector3 target = at + engine::Vector3{side + sway, 0.0F, 0.0F};
        hand->pointerPose.rotation = engine::Quaternion::LookRotation((target - hand->pointerPose.position).normalized());
      }
    }
  }
  workspace.Measure(state, poses);
  MeasureRayRevision(state, *workspace.Runtime()->View());
}

// Both rays live over a full workspace: two pages in the slots, the left ray resting on the upper
// page and the right one on the background list, each swaying a little. Every frame reads both
// rays, drops stale targets, projects both onto their scroll viewports and builds both ray frames.
void BothRaysOnTwoPagesAndTheList(benchmark::State& state) {
  CalibratedWorkspace workspace;
  if (!workspace.Calibrated()) {
    state.SkipWithError("the workspace did not calibrate");
    return;
  }
  const auto view = workspace.Runtime()->View();
  const auto relaxedLeft = HandAtPalm(xr::Handedness::Left, "relaxed", CalibratedWorkspace::kLeftPalm);
  const auto relaxedRight = HandAtPalm(xr::Handedness::Right, "relaxed", CalibratedWorkspace::kRightPalm);
  workspace.Play(0.5, {relaxedLeft, relaxedRight});
  for (const auto& [app, slot] : {std::pair{"app:codex", "slot:empty"}, std::pair{"app:notes", "slot:add-lower"}}) {
    view->SetDrag(app, view->transform()->position(), 1.0F);
    view->Commit(app, slot);
    workspace.Play(1.0, {relaxedLeft, relaxedRight});
  }
  engine::Vector3 page;
  engine::Vector3 list;
  engine::Vector3 normal;
  if (!view->LowerInstance() || !view->TryGetInteractionPoint("slot:upper", page, normal) ||
      !view->TryGetInteractionPoint("background:list", list, normal)) {
    state.SkipWithError("no two pages and list to point at");
    return;
  }
  std::vector<HandPair> poses;
  for (int i = 0; i < 64; ++i) {
    const float sway = 0.01F * std::sin(static_cast<float>(i) * 0.1F);
    HandPair pair{HandAtPalm(xr::Handedness::Left, "relaxed", CalibratedWorkspace::kLeftPalm),
                  HandAtPalm(xr::Handedness::Right, "relaxed", CalibratedWorkspace::kRightPalm)};
    const auto aim = [&](xr::HandState& hand, const engine::Vector3& at) {
      const engine::Vector3 target = at + engine::Vector3{sway, 0.5F * sway, 0.0F};
      hand.pointerPose.rotation = engine::Quaternion::LookRotation((target - hand.pointerPose.position).normalized());
    };
    aim(pair.first, page);
    aim(pair.second, list);
    poses.push_back(std::move(pair));
  }
  workspace.Measure(state, poses);
  state.counters["left_on_page"] = workspace.Runtime()->RayReading(0).targetKey.rfind("slot:", 0) == 0 ? 1.0 : 0.0;
  state.counters["right_on_list"] = workspace.Runtime()->RayReading(1).hasTarget ? 1.0 : 0.0;
  MeasureRayRevision(state, *view);
}

// A touch surface's point in world space and its normal towards the user.
struct PanelPoint {
  engine::Vector3 position;
  engine::Vector3 towardsUser;
};

// Points on the shown touch surfaces the limiter holds hands on: one per surface, two on the only one.
std::vector<PanelPoint> PanelPoints(OxuGestureWorkspaceRuntime& runtime) {
  std::vector<PanelPoint> points;
  const auto limiter = runtime.HandSurfaceVisual();
  for (const auto& info : runtime.View()->InteractionSurfaces()) {
    if (!info || !info->active || !info->surface || !info->surface->gameObject()->activeInHierarchy()) continue;
    const auto node = info->surface->transform();
    const engine::Vector2 centre = info->region.center();
    const float across = info->region.width() * 0.2F;
    for (const float x : {centre.x - across, centre.x + across}) {
      points.push_back({node->TransformPoint(engine::Vector3(x, centre.y, 0.0F)), node->forward() * -1.0F});
    }
    if (points.size() >= 2) break;
  }
  return points;
}

void HandsTouchingPanelsFrameStep(benchmark::State& state) {
  CalibratedWorkspace workspace;
  if (!workspace.Calibrated()) {
    state.SkipWithError("the workspace did not calibrate");
    return;
  }
  const auto points = PanelPoints(*workspace.Runtime());
  if (points.size() < 2) {
    state.SkipWithError("no touch surface to press");
    return;
  }
  const auto rig = engine::Object::FindObjectOfType<xr::CameraRig>();
  const auto tracking = [&](const engine::Vector3& world) {
    return rig ? rig->trackingSpace()->InverseTransformPoint(world) : world;
  };
  const auto press = [&](const PanelPoint& at, float depth, const engine::Vector3& slide, xr::Handedness side) {
    const engine::Vector3 tip = tracking(at.position - at.towardsUser * depth + slide);
    const engine::Vector3 into = rig ? rig->trackingSpace()->InverseTransformDirection(at.towardsUser * -1.0F)
                                     : at.towardsUser * -1.0F;
    return PointingHand(side, tip, into);
  };
  // Both fingertips come in from 6 cm in front to 3 cm behind the panels, where the poke selects
  // them and the limiter holds the displayed tips on the surface.
  for (int frame = 0; frame <= 60; ++frame) {
    const float depth = -0.06F + 0.09F * static_cast<float>(frame) / 60.0F;
    workspace.Play({press(points[0], depth, {}, xr::Handedness::Left), press(points[1], depth, {}, xr::Handedness::Right)});
  }
  // Then held pressed, sliding a few millimetres over the surface.
  std::vector<HandPair> poses;
  for (int i = 0; i < 64; ++i) {
    const float a = static_cast<float>(i) * 0.1F;
    const engine::Vector3 slide{0.003F * std::sin(a), 0.002F * std::cos(a), 0.0F};
    poses.emplace_back(press(points[0], 0.03F, slide, xr::Handedness::Left), press(points[1], 0.03F, slide * -1.0F, xr::Handedness::Right));
  }
  workspace.Measure(state, poses);
  const auto limiter = workspace.Runtime()->HandSurfaceVisual();
  state.counters["left_limited"] = limiter && limiter->Mode(0) == "index" ? 1.0 : 0.0;
  state.counters["right_limited"] = limiter && limiter->Mode(1) == "index" ? 1.0 : 0.0;
  state.counters["index_limited_frames"] = limiter ? limiter->Report().indexLimitedFrames : 0;
}

// One hand carries an attached card over the workspace while the other's fingertip rests on the
// page in the upper slot: contact resolution, drop-target search, the held card and the ring
// every frame.
void CarryingACardWhileTouchingAPage(benchmark::State& state) {
  CalibratedWorkspace workspace;
  if (!workspace.Calibrated()) {
    state.SkipWithError("the workspace did not calibrate");
    return;
  }
  const auto view = workspace.Runtime()->View();
  engine::Vector3 point;
  engine::Vector3 normal;
  const auto relaxedLeft = HandAtPalm(xr::Handedness::Left, "relaxed", {-0.25F, 1.1F, 0.25F});
  const auto relaxedRight = HandAtPalm(xr::Handedness::Right, "relaxed", {0.25F, 1.1F, 0.25F});
  workspace.Play(1.0, {relaxedLeft, relaxedRight});
  // A page in the upper slot, dropped there the way a palm commit leaves it.
  view->SetDrag("app:codex", view->transform()->position(), 1.0F);
  view->Commit("app:codex", "slot:empty");
  workspace.Play(1.0, {relaxedLeft, relaxedRight});
  // The right palm held on the WeChat card until it attaches.
  if (!view->TryGetInteractionPoint("app:wechat", point, normal)) {
    state.SkipWithError("no WeChat card");
    return;
  }
  const auto onCard = engine::Quaternion::Euler(-90.0F, 30.0F, 0.0F);
  workspace.Play(0.3, {relaxedLeft, Fingertip(xr::Handedness::Right, "open", point - normal * 0.1F, onCard)});
  workspace.Play(3.5, {relaxedLeft, Fingertip(xr::Handedness::Right, "open", point, onCard)});
  if (workspace.Runtime()->SessionReport().attached != 1) {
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
  std::vector<HandPair> poses;
  for (int i = 0; i < 64; ++i) {
    const float phase = static_cast<float>(i) * 0.1F;
    const engine::Vector3 drift{0.004F * std::sin(phase), 0.003F * std::cos(phase), 0.0F};
    poses.emplace_back(
        Fingertip(xr::Handedness::Left, "point", page + engine::Vector3(-0.12F, 0.0F, 0.0F) + drift, facing),
        HandAtPalm(xr::Handedness::Right, "open", page + engine::Vector3(0.25F + 0.05F * std::sin(phase), -0.02F, -0.2F), facing));
  }
  workspace.Measure(state, poses);
  state.counters["still_holding"] = workspace.Runtime()->PalmAttach()->Snapshot().Owner.has_value() ? 1.0 : 0.0;
  state.counters["left_tap_key"] = workspace.Runtime()->SessionReport().contacts[0].tapKey == "slot:single" ? 1.0 : 0.0;
}

// The right index fingertip sweeps the background list up and down without leaving it, so one
// natural scroll runs through every measured frame: the scroll contact, the sweep recogniser, the
// list's motion model and its display offset; the left hand rests.
void SweepingTheBackgroundList(benchmark::State& state) {
  CalibratedWorkspace workspace;
  if (!workspace.Calibrated()) {
    state.SkipWithError("the workspace did not calibrate");
    return;
  }
  const auto view = workspace.Runtime()->View();
  engine::Vector3 point;
  engine::Vector3 normal;
  if (!view->TryGetInteractionPoint("background:list", point, normal)) {
    state.SkipWithError("no background list");
    return;
  }
  const auto rig = engine::Object::FindObjectOfType<xr::CameraRig>();
  const auto space = rig ? rig->trackingSpace() : engine::Ref<engine::Transform>();
  const engine::Vector3 up = engine::Vector3::ProjectOnPlane(engine::Vector3::up, normal).normalized();
  // The fingertip `depth` metres in front of the list's centre and `along` metres up it.
  const auto finger = [&](float along, float depth) {
    return RightFingerAt(space, point + up * along + normal * depth, normal);
  };
  const auto relaxedLeft = HandAtPalm(xr::Handedness::Left, "relaxed", {-0.25F, 1.1F, 0.25F});
  for (int frame = 0; frame <= 30; ++frame) {
    workspace.Play({relaxedLeft, finger(-0.03F, 0.06F - 0.055F * static_cast<float>(frame) / 30.0F)});
  }
  std::vector<HandPair> poses;
  for (int i = 0; i < 64; ++i) {
    const float along = -0.03F * std::cos(static_cast<float>(i) * 2.0F * 3.14159265F / 64.0F);
    poses.emplace_back(relaxedLeft, finger(along, 0.005F));
  }
  const auto& report = workspace.Runtime()->SessionReport();
  const std::int32_t startedBefore = report.scrollStarted;
  const std::int32_t deltasBefore = report.scrollDeltaFrames;
  workspace.Measure(state, poses);
  state.counters["scrolls_started"] = report.scrollStarted - startedBefore;
  state.counters["scroll_delta_frames"] = report.scrollDeltaFrames - deltasBefore;
  state.counters["list_owned_by_sweep"] =
      !report.scrollObservations.empty() && report.scrollObservations.back()->capturedScrollViewport == "background:list";
}

// The right index fingertip taps the settings gear, then presses the left-inset slider and drags
// it a little to and fro along its track without letting go (a fine adjustment: the value steps a
// few times a sweep), so one adjustment runs through every measured frame: the settings hand step,
// the slider recogniser, its previews and the panel's contact; the left hand rests.
void DraggingASettingsSlider(benchmark::State& state) {
  CalibratedWorkspace workspace;
  if (!workspace.Calibrated()) {
    state.SkipWithError("the workspace did not calibrate");
    return;
  }
  const auto view = workspace.Runtime()->View();
  const auto rig = engine::Object::FindObjectOfType<xr::CameraRig>();
  const auto space = rig ? rig->trackingSpace() : engine::Ref<engine::Transform>();
  // The fingertip `depth` metres in front of a surface point, pointing into it.
  const auto finger = [&](const engine::Vector3& at, const engine::Vector3& normal, float depth) {
    return RightFingerAt(space, at + normal * depth, normal);
  };
  const auto relaxedLeft = HandAtPalm(xr::Handedness::Left, "relaxed", {-0.25F, 1.1F, 0.25F});
  engine::Vector3 point;
  engine::Vector3 normal;
  if (!view->TryGetInteractionPoint(InteractionKeys::Settings, point, normal)) {
    state.SkipWithError("no settings gear");
    return;
  }
  // The tap: in to 12 mm in front of the gear, held, and back out.
  for (int frame = 0; frame <= 20; ++frame) {
    workspace.Play({relaxedLeft, finger(point, normal, 0.08F - 0.068F * static_cast<float>(frame) / 20.0F)});
  }
  workspace.Play(0.2, {relaxedLeft, finger(point, normal, 0.012F)});
  for (int frame = 0; frame <= 20; ++frame) {
    workspace.Play({relaxedLeft, finger(point, normal, 0.012F + 0.068F * static_cast<float>(frame) / 20.0F)});
  }
  workspace.Play(0.5, {relaxedLeft, finger(point, normal, 0.08F)});
  constexpr std::string_view kSlider = "settings:slider:left-angle";
  OxuMockWorkspaceView::RectRef track;
  if (!view->settingsOpen || !view->TryGetInteractionPoint(kSlider, point, normal) || !view->TryGetSurface(kSlider, track)) {
    state.SkipWithError("the settings did not open on a slider");
    return;
  }
  const engine::Vector3 along = track->transform()->right();
  const float reach = 0.04F * track->rect().width() * std::fabs(track->transform()->lossyScale().x);
  for (int frame = 0; frame <= 30; ++frame) {
    workspace.Play({relaxedLeft, finger(point, normal, 0.08F - 0.075F * static_cast<float>(frame) / 30.0F)});
  }
  workspace.Play(0.5, {relaxedLeft, finger(point, normal, 0.005F)});
  std::vector<HandPair> poses;
  for (int i = 0; i < 64; ++i) {
    const float offset = reach * std::sin(static_cast<float>(i) * 2.0F * 3.14159265F / 64.0F);
    poses.emplace_back(relaxedLeft, finger(point + along * offset, normal, 0.005F));
  }
  workspace.Measure(state, poses);
  state.counters["still_adjusting"] = view->settings.IsAdjusting() ? 1.0 : 0.0;
  state.counters["settings_open"] = view->settingsOpen ? 1.0 : 0.0;
}

// The Safari card dropped on the empty workspace opens the tab picker; the right index fingertip
// then rests on its inner cards and drifts slowly from one to the next and back without tapping,
// so the picker's contact, hover preview and tap recogniser run through every measured frame with
// the transaction open; the left hand rests.
void BrowsingTheSafariPicker(benchmark::State& state) {
  CalibratedWorkspace workspace;
  if (!workspace.Calibrated()) {
    state.SkipWithError("the workspace did not calibrate");
    return;
  }
  const auto runtime = workspace.Runtime();
  const auto view = runtime->View();
  const auto relaxedLeft = HandAtPalm(xr::Handedness::Left, "relaxed", {-0.25F, 1.1F, 0.25F});
  const auto relaxedRight = HandAtPalm(xr::Handedness::Right, "relaxed", {0.25F, 1.1F, 0.25F});
  workspace.Play(0.5, {relaxedLeft, relaxedRight});
  // The drop a palm carrying the Safari card to the empty slot commits.
  GestureAttachEvent drop;
  drop.Kind = GestureAttachEventKind::Committed;
  drop.Snapshot.Owner = GestureHand::Right;
  drop.Snapshot.Source = "app:safari";
  drop.Snapshot.Target = "slot:empty";
  drop.Snapshot.TransactionId = 1;
  drop.Snapshot.WorkspaceRevision = runtime->Revision();
  drop.Snapshot.CalibrationEpoch = runtime->Epoch();
  runtime->Handle(drop);
  workspace.Play(0.6, {relaxedLeft, relaxedRight});  // the picker slides in
  if (!view->picker.IsOpen() || view->safariTabCards.size() < 3) {
    state.SkipWithError("the picker did not open");
    return;
  }
  const auto rig = engine::Object::FindObjectOfType<xr::CameraRig>();
  const auto space = rig ? rig->trackingSpace() : engine::Ref<engine::Transform>();
  const auto cardPoint = [&](std::size_t card) { return view->safariTabCards[card]->rect->transform()->position(); };
  const engine::Vector3 from = cardPoint(1);
  const engine::Vector3 to = cardPoint(2);
  const engine::Vector3 towardsUser = view->safariPickerPanel->rect->transform()->forward() * -1.0F;
  // The fingertip `depth` metres in front of the point `along` (0 … 1) from the second card's
  // centre to the third's.
  const auto finger = [&](float along, float depth) {
    return RightFingerAt(space, from + (to - from) * along + towardsUser * depth, towardsUser);
  };
  for (int frame = 0; frame <= 30; ++frame) {
    workspace.Play({relaxedLeft, finger(0.0F, 0.06F - 0.057F * static_cast<float>(frame) / 30.0F)});
  }
  std::vector<HandPair> poses;
  constexpr int kPoses = 72 * 4;
  for (int i = 0; i < kPoses; ++i) {
    const float along = 0.5F - 0.5F * std::cos(static_cast<float>(i) * 2.0F * 3.14159265F / kPoses);
    poses.emplace_back(relaxedLeft, finger(along, 0.003F));
  }
  const auto& report = runtime->SessionReport();
  const std::int32_t committedBefore = report.safariPageCommitted;
  const std::int32_t cancelledBefore = report.pickerCancelled;
  const std::string transaction = view->picker.OpenTransaction().value_or(std::string());
  workspace.Measure(state, poses);
  state.counters["picker_open"] = view->picker.OpenTransaction() == transaction ? 1.0 : 0.0;
  state.counters["picker_selected"] = report.safariPageCommitted - committedBefore;
  state.counters["picker_cancelled"] = report.pickerCancelled - cancelledBefore;
  state.counters["previewing_inner_card"] = view->picker.IsPreviewedTab(view->safariTabCards[1]->key) ||
                                                     view->picker.IsPreviewedTab(view->safariTabCards[2]->key)
                                                 ? 1.0
                                                 : 0.0;
}

// Argument 0: the rays point at nothing; 1: both rays rest on the workspace.
// From the runtime's frame step to the end of the hand display limiter's late step: the runtime,
// the pet's touch frame, the character runtime, expression player and rig late steps and the
// limiter's pet sampling, with the right index finger resting 3 mm into the pet's head box as the
// head floats.
class AfterLimiter final : public engine::MonoBehaviour {
 public:
  static constexpr int DefaultExecutionOrder = OxuMockHandSurfaceVisual::DefaultExecutionOrder + 1;
  Bracket* bracket = nullptr;

 protected:
  void LateUpdate() override {
    const auto ended = Clock::now();
    bracket->allocations = bench::ThreadAllocationCount() - bracket->allocationsAtStart;
    bracket->seconds = std::chrono::duration<double>(ended - bracket->started).count();
  }
};

void CalibratedFrameWithPet(benchmark::State& state) {
  if (!OxuContentMode::IsRuntimePetEnabled) {
    state.SkipWithError("built without the runtime pet");
    return;
  }
  CalibratedWorkspace workspace;
  const auto rig = engine::Object::FindObjectOfType<pet::OxuPetRig>();
  if (!workspace.Calibrated() || !rig) {
    state.SkipWithError("the workspace did not calibrate with its pet");
    return;
  }
  const auto relaxedLeft = HandAtPalm(xr::Handedness::Left, "relaxed", CalibratedWorkspace::kLeftPalm + engine::Vector3(0, -0.2F, -0.1F));
  const engine::Quaternion pointing = engine::Quaternion::Euler(0.0F, -40.0F, 0.0F);
  Bracket bracket;
  auto probes = engine::GameObject::Create("frame probes");
  probes->AddComponent<BeforeRuntime>()->bracket = &bracket;
  probes->AddComponent<AfterLimiter>()->bracket = &bracket;
  const auto play = [&] {
    const auto anchor = rig->Anchor(pet::PetZone::Head);
    const float half = pet::OxuPetRig::ZoneBoxSize(pet::PetZone::Head).y * rig->WorldScale() / 2;
    workspace.Play({relaxedLeft, Fingertip(xr::Handedness::Right, "point", anchor->position() + anchor->up() * (half - 0.003F), pointing)});
  };
  for (int frame = 0; frame < kWarmUpFrames; ++frame) play();

  std::vector<double> milliseconds;
  std::vector<double> steadyMilliseconds;
  long long steadyFrames = 0;
  long long steadyAllocations = 0;
  long long allAllocations = 0;
  long long consumedFrames = 0;
  long long petLimitedFrames = 0;
  const auto& runtime = *workspace.Runtime();
  const auto& report = runtime.SessionReport();
  const auto limiter = runtime.HandSurfaceVisual();
  const auto measuredSurface = engine::Object::FindObjectOfType<pet::OxuPetVisibleSurface>();
  const std::int32_t queriesBefore = measuredSurface ? measuredSurface->Report().queries : 0;
  for (auto _ : state) {
    const FrameRows rows(report, limiter.get());
    const auto limited = limiter->Report().petLimitedFrames;
    play();
    state.SetIterationTime(bracket.seconds);
    const double ms = bracket.seconds * 1000.0;
    milliseconds.push_back(ms);
    if (runtime.PetConsumesContact(1)) ++consumedFrames;
    if (limiter->Report().petLimitedFrames != limited) ++petLimitedFrames;
    allAllocations += bracket.allocations;
    if (rows.After().Steady()) {
      ++steadyFrames;
      steadyAllocations += bracket.allocations;
      steadyMilliseconds.push_back(ms);
    }
  }
  state.counters["median_ms"] = Percentile(milliseconds, 0.5);
  state.counters["p99_ms"] = Percentile(milliseconds, 0.99);
  state.counters["steady_p99_ms"] = Percentile(steadyMilliseconds, 0.99);
  state.counters["allocations_per_frame"] =
      static_cast<double>(allAllocations) / static_cast<double>(std::max<std::size_t>(1, milliseconds.size()));
  state.counters["allocations_per_steady_frame"] =
      steadyFrames > 0 ? static_cast<double>(steadyAllocations) / static_cast<double>(steadyFrames) : 0.0;
  state.counters["steady_frames"] = static_cast<double>(steadyFrames);
  state.counters["pet_consumed_frames"] = static_cast<double>(consumedFrames);
  state.counters["pet_limited_frames"] = static_cast<double>(petLimitedFrames);
  // Where the time goes: the character runtime's exact bounds bakes and the surface's queries.
  state.counters["character_exact_bakes"] = static_cast<double>(rig->Character()->BoundsExactBakeCount());
  if (measuredSurface) {
    state.counters["surface_queries"] = static_cast<double>(measuredSurface->Report().queries - queriesBefore);
  }
}


BENCHMARK(CalibratedFrameStep)->ArgName("rays")->Arg(0)->Arg(1)->UseManualTime()->Iterations(72 * 60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BothRaysOnTwoPagesAndTheList)->UseManualTime()->Iterations(72 * 60)->Unit(benchmark::kMicrosecond);
BENCHMARK(CarryingACardWhileTouchingAPage)->UseManualTime()->Iterations(72 * 60)->Unit(benchmark::kMicrosecond);
BENCHMARK(HandsTouchingPanelsFrameStep)->UseManualTime()->Iterations(72 * 60)->Unit(benchmark::kMicrosecond);
BENCHMARK(SweepingTheBackgroundList)->UseManualTime()->Iterations(72 * 60)->Unit(benchmark::kMicrosecond);
BENCHMARK(DraggingASettingsSlider)->UseManualTime()->Iterations(72 * 60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BrowsingTheSafariPicker)->UseManualTime()->Iterations(72 * 60)->Unit(benchmark::kMicrosecond);
BENCHMARK(CalibratedFrameWithPet)->UseManualTime()->Iterations(72 * 60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
