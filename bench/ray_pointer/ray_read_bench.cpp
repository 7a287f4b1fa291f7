// The ray pointer's read of both hands against the number of published targets (10, 100, 1000):
// each frame's tracking update runs untimed, then both hands' TryRead and the feedback refresh are
// timed. The interactor casts at every registered target, so the cost should grow linearly; the
// allocations the timed part makes per frame are counted beside it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/allocation_counter.h"
#include "gestures/ray_pointer/workspace_ray_input.h"
#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/shader.h"
#include "platform/isdk/touch_visual_rig_prefab.h"
#include "platform/xr/camera_rig.h"
#include "platform/xr/hand_prefab.h"
#include "platform/xr/headset_manager.h"
#include "platform/xr/tracking_source.h"

namespace {

using namespace oxu;

// Hands the input component its two tracked hands and the visual rig from plain fields. The
// benchmark fills them before Configure receives the pointer, and the object stays on its stack
// for the whole run.
class Rig final : public OxuRayHandRig {
 public:
  [[nodiscard]] engine::Ref<engine::GameObject> VisualRig() const override { return visual; }
  [[nodiscard]] engine::Ref<xr::TrackedHand> GetRawTracking(int index) const override {
    return raw[static_cast<std::size_t>(index)];
  }
  engine::Ref<engine::GameObject> visual;
  std::array<engine::Ref<xr::TrackedHand>, 2> raw;
};

// A fully tracked hand whose pointer ray starts 0.15 left or right of centre and is aimed at a
// point on the wall plane z = 1. Only the aim moves with sway; the origin stays fixed.
xr::HandState Pointing(int side, float sway) {
  xr::HandState state;
  state.tracked = state.dataValid = state.highConfidence = true;
  state.skeletonDataValid = state.skeletonHighConfidence = true;
  state.fingerConfidence.fill(xr::TrackingConfidence::High);
  state.pointerPoseValid = true;
  const engine::Vector3 origin{side == 0 ? -0.15F : 0.15F, 1.3F, 0.2F};
  const engine::Vector3 at{sway, 1.5F, 1.0F};
  state.pointerPose = {origin, engine::Quaternion::LookRotation((at - origin).normalized())};
  return state;
}

// One constant sample with everything marked valid, passed for both hands in each frame. What
// varies between frames is the pointer pose that goes through the tracking source.
OxuWorkspaceHandSample Reliable() {
  OxuWorkspaceHandSample s;
  s.handTracked = s.handDataValid = s.handHighConfidence = s.skeletonDataValid = s.skeletonHighConfidence = true;
  s.rawWristValid = true;
  s.rawWrist = {0, 1.2F, 0.2F};
  s.fingerReliable.fill(true);
  s.fingerGeometryValid.fill(true);
  for (auto& tip : s.tips) tip = {0, 1.3F, 0.3F};
  return s;
}

void BM_RayReadBothHands(benchmark::State& state) {
  const int targets = static_cast<int>(state.range(0));
  // With a manual clock, engine time is driven by the benchmark's own steps and not by how long an
  // iteration really takes.
  auto clock = std::make_shared<engine::ManualClock>();
  engine::Engine engine(clock);
  engine::Shader::Register(std::string(OxuWorkspaceRayInput::FeedbackShader), {{"_Color", engine::ShaderPropertyType::Color}});
  engine.Play();
  auto rig = xr::CameraRig::Create();
  auto source = std::make_shared<xr::ManualTrackingSource>();
  auto manager = engine::GameObject::Create("HeadsetManager")->AddComponent<xr::HeadsetManager>();
  manager->set_source(source);
  source->SetStatus({true, true, true, true});
  Rig hands;
  for (const auto hand : {xr::Handedness::Left, xr::Handedness::Right}) {
    auto object = engine::Object::Instantiate(xr::MakeTrackedHandPrefab(hand), rig->handAnchor(hand));
    // Stored under HandIndexOf, the same index the data sources are matched with below.
    hands.raw[static_cast<std::size_t>(xr::HandIndexOf(hand))] = object->GetComponent<xr::TrackedHand>();
  }
  hands.visual = engine::Object::Instantiate(isdk::MakeTouchVisualRigPrefab(), nullptr);
  for (const auto& data : hands.visual->GetComponentsInChildren<isdk::HandDataSource>(true)) {
    // The Hand sits on the data source's parent object, and its handedness decides which tracked
    // hand feeds this source, whatever order the children are listed in.
    const auto hand = data->transform()->parent()->gameObject()->GetComponent<isdk::Hand>();
    data->set_source(hands.raw[static_cast<std::size_t>(xr::HandIndexOf(hand->handedness()))]);
  }
  auto input = engine::GameObject::Create("RayInput")->AddComponent<OxuWorkspaceRayInput>();
  input->Configure(&hands);
  input->SetContext(1, 1, "workspace");

  // Targets: small tiles on a wall a metre ahead; the rays rest on the middle one.
  std::vector<OxuWorkspaceRayInput::SurfaceBinding> bindings;
  const int columns = 40;
  // Tile 0 stands alone at (0, 1.5, 1.0), where the rays point. The others fill rows of 40 above
  // it, 0.05 apart and 0.001 further back: tile 41 is row 1, column 1, so x = -0.95 and y = 1.6.
  // Tiles are 40 * 0.001 = 0.04 wide, which leaves gaps of 0.01 and keeps the grid from covering
  // tile 0.
  for (int i = 0; i < targets; ++i) {
    auto rect = engine::RectTransform::Create("Tile" + std::to_string(i));
    rect->set_sizeDelta({40, 40});
    rect->set_localScale({0.001F, 0.001F, 0.001F});
    const int row = i / columns;
    const int column = i % columns;
    const float x = i == 0 ? 0.0F : 0.05F * static_cast<float>(column - columns / 2);
    const float y = i == 0 ? 1.5F : 1.5F + 0.05F * static_cast<float>(row + 1);
    rect->transform()->set_position({x, y, 1.0F + (i == 0 ? 0.0F : 0.001F)});
    OxuWorkspaceRayInput::SurfaceBinding binding;
    // The index makes each key unique, and the check after the loop relies on this exact form for
    // tile 0.
    binding.key = "app:tile-" + std::to_string(i);
    binding.identity = binding.key;
    binding.contextToken = "workspace/" + binding.key;
    binding.surface = rect;
    binding.region = rect->rect();
    binding.generation = 1;
    bindings.push_back(binding);
  }
  input->RefreshSurfaces(bindings);
  const OxuWorkspaceHandSample sample = Reliable();
  RayObservation observation;
  int frame = 0;
  // Sets both hands before stepping, so that the step's tracking update sees the new poses. Sway
  // runs 0, 0.004 up to 0.016 and starts over, which stays inside the 0.02 half width of tile 0
  // while the rays keep moving.
  const auto step = [&] {
    const float sway = 0.004F * static_cast<float>(frame++ % 5);
    source->SetHand(xr::Handedness::Left, Pointing(0, sway));
    source->SetHand(xr::Handedness::Right, Pointing(1, sway));
    engine.Step(1.0 / 72.0);
  };
  for (int i = 0; i < 10; ++i) step();

  std::int64_t allocations = 0;
  std::int64_t frames = 0;
  for (auto _ : state) {
    step();
    // The allocation count is read before the start time and again after the end time, so reading
    // it is not part of the measured span.
    const std::int64_t before = bench::ThreadAllocationCount();
    const auto started = std::chrono::steady_clock::now();
    input->RefreshSurfaces();
    benchmark::DoNotOptimize(input->TryRead(0, &sample, true, observation));
    benchmark::DoNotOptimize(input->TryRead(1, &sample, true, observation));
    input->RefreshCurrentFeedback();
    const auto ended = std::chrono::steady_clock::now();
    allocations += bench::ThreadAllocationCount() - before;
    ++frames;
    // Manual timing needs this once per iteration; it reports just the reads and the feedback
    // refresh and leaves out step().
    state.SetIterationTime(std::chrono::duration<double>(ended - started).count());
  }
  // Both reads write to the same observation, so this checks what the last frame's calls left in
  // it. A run whose rays do not end on tile 0 is reported as an error and not as a valid timing.
  if (!observation.hasTarget || observation.targetKey != "app:tile-0") state.SkipWithError("the ray missed its tile");
  state.counters["targets"] = targets;
  state.counters["allocationsPerFrame"] = frames > 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  engine.Shutdown();
  // Shaders are registered globally, so the registry is emptied for the next target count, which
  // registers the feedback shader again.
  engine::Shader::UnregisterAll();
}

BENCHMARK(BM_RayReadBothHands)->Arg(10)->Arg(100)->Arg(1000)->Arg(3000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
