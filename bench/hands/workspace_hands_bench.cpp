// Cost of one frame's hand reads, and the heap allocations they make after the first frame
// (counted by a global operator new; the design goal is none).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/allocation_counter.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/xr/camera_rig.h"
#include "platform/xr/headset_manager.h"
#include "platform/xr/scripted/hand_shape.h"
#include "platform/xr/scripted/synthetic_hand.h"
#include "platform/xr/tracking_source.h"
#include "runtime/hands/workspace_hand_resources.h"
#include "runtime/hands/workspace_hands.h"

namespace {

using namespace oxu;

// Fills both the OpenXR joints and the legacy bones from one synthetic frame, so the same state
// serves whichever skeleton layout the run registers. The shape name must be one that
// HandShape::Named knows, because its result is dereferenced unchecked.
xr::HandState Hand(xr::Handedness side, const char* shape) {
  const engine::Pose wrist{engine::Vector3(0.1F, 1.2F, 0.35F), engine::Quaternion::Euler(-20.0F, 10.0F, 0.0F)};
  const auto frame = xr::SyntheticHand::Build(side, wrist, 1.0F, *xr::HandShape::Named(shape));
  xr::HandState state;
  state.tracked = state.dataValid = state.highConfidence = true;
  state.skeletonDataValid = state.skeletonHighConfidence = true;
  state.fingerConfidence.fill(xr::TrackingConfidence::High);
  state.root = wrist;
  state.openXrJoints = frame.openXrJoints;
  state.legacyBones = frame.legacyBones;
  return state;
}

void ReadBothHands(benchmark::State& state) {
  engine::Engine engine;
  engine.Play();
  auto source = std::make_shared<xr::ManualTrackingSource>();
  source->SetStatus({true, true, true, true});
  source->SetHand(xr::Handedness::Left, Hand(xr::Handedness::Left, "open"));
  source->SetHand(xr::Handedness::Right, Hand(xr::Handedness::Right, "fist"));
  auto manager = engine::GameObject::Create("OVRManager")->AddComponent<xr::HeadsetManager>();
  manager->set_source(source);
  auto rig = xr::CameraRig::Create();
  // Argument 0 selects the OpenXR layout and 1 the legacy one, hence the argument name "legacy".
  OxuWorkspaceHandResources::Register(state.range(0) == 0 ? xr::SkeletonLayout::OpenXr : xr::SkeletonLayout::Legacy);
  OxuWorkspaceHands hands(rig);
  // The tracking state is refreshed once, so each later read sees the same two hands. Both hands
  // are then read once before the baseline, which keeps first-read allocations out of the count.
  manager->Refresh();
  hands.Read(0, true);
  hands.Read(1, true);

  const auto before = oxu::bench::AllocationCount();
  long long frames = 0;
  for (auto _ : state) {
    // Each read is kept alive through the flag that matches its scripted shape: open for the left
    // hand, fist for the right.
    benchmark::DoNotOptimize(hands.Read(0, true).open);
    benchmark::DoNotOptimize(hands.Read(1, true).fist);
    ++frames;
  }
  state.counters["allocations_per_frame"] =
      frames > 0 ? static_cast<double>(oxu::bench::AllocationCount() - before) / static_cast<double>(frames) : 0.0;
  // The registration is not tied to a local object, so it is undone here before the next argument
  // registers its own layout.
  OxuWorkspaceHandResources::Unregister();
}

BENCHMARK(ReadBothHands)->Arg(0)->Arg(1)->ArgNames({"legacy"});

}  // namespace

BENCHMARK_MAIN();
