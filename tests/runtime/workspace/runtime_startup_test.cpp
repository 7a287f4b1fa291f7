// Start-up: the hook that creates the one runtime, the start routine's order and its failures.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/engine/base/log.h"
#include "platform/xr/passthrough_layer.h"
#include "platform/xr/rig_camera.h"
#include "runtime_test_support.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu::testing {
namespace {

// Checks how the workspace runtime comes into being, what its start routine sets up, and what
// remains when a needed piece is absent. Launch builds a scene with chosen parts left out, frames
// are then stepped, and the report's state and failure fields tell how far start-up got. A good
// start moves to calibrating, a missing rig is waited for under a time limit, and other missing
// pieces end in initialization-failed.
class RuntimeStartup : public RuntimeScene {};

// Runs before the view and the runtime in every frame: sees what the start routine left.
class EarlyProbe final : public engine::MonoBehaviour {
 public:
  static constexpr int DefaultExecutionOrder = -100;
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    // The callback may be empty, since the component exists before a test assigns one.
    if (onUpdate) onUpdate();
  }
};

TEST_F(RuntimeStartup, HookCreatesOnePersistentRuntimeOnlyInTheWorkspaceSceneOfTheMockMode) {
  Launch({.scene = "Assets/Other.unity"});
  EXPECT_FALSE(Runtime());

  // The scene is registered with an empty builder, so loading it only makes it the current scene
  // and the hook can be called by hand.
  engine_.RegisterScene(std::string(OxuGestureWorkspaceRuntime::ScenePath), [] {});
  engine_.LoadScene(OxuGestureWorkspaceRuntime::ScenePath);
  // Real mode is tried before any runtime exists. Afterwards an empty result would prove nothing,
  // because the hook also returns nothing when a runtime is already there.
  EXPECT_FALSE(OxuGestureWorkspaceRuntime::RunStartupHook(true)) << "the real mode creates no runtime";
  const auto created = OxuGestureWorkspaceRuntime::RunStartupHook(false);
  ASSERT_TRUE(created);
  EXPECT_EQ(created->gameObject()->name(), OxuGestureWorkspaceRuntime::ObjectName);
  EXPECT_FALSE(OxuGestureWorkspaceRuntime::RunStartupHook(false)) << "a second runtime is never made";
}

TEST_F(RuntimeStartup, LaunchInTheWorkspaceSceneStartsCalibratingAndSavesTheReport) {
  Launch();
  Step();
  const auto runtime = Runtime();
  ASSERT_TRUE(runtime);
  EXPECT_TRUE(runtime->Ready());
  EXPECT_EQ(Report().state, "calibrating");
  EXPECT_EQ(Report().diagnostics.snapshots, 1);
  EXPECT_EQ(runtime->ReportPath(), ReportFile().string());
  EXPECT_TRUE(manager_->passthroughEnabled());
  ASSERT_TRUE(runtime->Passthrough());
  EXPECT_EQ(runtime->Passthrough()->overlayType(), xr::OverlayType::Underlay);
  // An underlay is composited behind the rendered image, so the cameras must clear to a colour
  // with zero alpha or they would cover the passthrough picture.
  for (const auto& camera : engine::Object::FindObjectsOfType<xr::RigCamera>(true)) {
    EXPECT_EQ(camera->clearFlags(), xr::CameraClearFlags::SolidColor);
    EXPECT_EQ(camera->backgroundColor(), (engine::Color{0.0F, 0.0F, 0.0F, 0.0F}));
  }
  ASSERT_TRUE(runtime->Workspace());
  EXPECT_EQ(runtime->Workspace()->gameObject()->name(), "WorkspaceRoot");
  EXPECT_EQ(runtime->Workspace()->parent(), runtime->transform());
}

TEST_F(RuntimeStartup, StartShowsCalibrationPreparationWithThePromptHiddenUntilAFrameFindsTheHead) {
  Launch();
  auto probe = engine::GameObject::Create("early probe")->AddComponent<EarlyProbe>();
  std::optional<bool> preparing;
  std::optional<bool> promptVisible;
  probe->onUpdate = [&] {
    const auto runtime = Runtime();
    // Only the first frame with a ready runtime is recorded; once preparing has a value, later
    // frames return early and cannot overwrite it.
    if (preparing || !runtime || !runtime->Ready()) return;
    preparing = runtime->View()->calibrationPreparing;
    promptVisible = runtime->View()->calibrationPromptVisible;
  };
  Step(2);
  ASSERT_TRUE(preparing.has_value()) << "the probe saw the runtime between its start and its first frame step";
  EXPECT_TRUE(*preparing);
  EXPECT_FALSE(*promptVisible) << "no head has been judged usable yet";
  EXPECT_FALSE(Runtime()->View()->IsCalibrated());
  // Read after the runtime's own frame step, in contrast to the probe's earlier reading, so the
  // pair shows that the frame step turned the prompt on.
  EXPECT_TRUE(Runtime()->View()->calibrationPromptVisible) << "the frame step found the head usable";
}

TEST_F(RuntimeStartup, RigFoundLateContinuesInThatFrameButNeverFoundFailsAfterTwentySeconds) {
  Launch({.rig = false});
  // Five seconds is well inside the limit, so the runtime is still waiting, and one frame after
  // the rig appears is enough to finish the start.
  StepSeconds(5.0);
  EXPECT_EQ(Report().state, "initializing");
  xr::CameraRig::Create("LateRig");
  Step();
  EXPECT_TRUE(Runtime()->Ready());
  EXPECT_EQ(Report().state, "calibrating");
}

TEST_F(RuntimeStartup, NoRigWithinTwentySecondsFailsWithXrRigMissing) {
  // The capture is opened before launch so that the failure message falls within it.
  engine::ScopedLogCapture log;
  Launch({.rig = false});
  // The two steps bracket the limit: at 19.9 s the runtime still waits, and at 20.1 s it has given
  // up.
  StepSeconds(19.9);
  EXPECT_EQ(Report().state, "initializing");
  StepSeconds(0.2);
  EXPECT_EQ(Report().state, "initialization-failed");
  EXPECT_EQ(Report().failure, "XR_RIG_MISSING");
  EXPECT_FALSE(Runtime()->Ready());
  EXPECT_TRUE(log.Contains("[Oxu Gesture Mock] XR_RIG_MISSING"));
}

struct StartFailureCase {
  const char* name;
  SceneParts parts;
  const char* failure;
};

class RuntimeStartFailure : public RuntimeScene, public ::testing::WithParamInterface<StartFailureCase> {};

TEST_P(RuntimeStartFailure, MissingScenePieceFailsStartUpAndLeavesTheRuntimeInert) {
  Launch(GetParam().parts);
  Step();
  const auto runtime = Runtime();
  ASSERT_TRUE(runtime);
  EXPECT_EQ(Report().state, "initialization-failed");
  EXPECT_EQ(Report().failure, GetParam().failure);
  EXPECT_FALSE(runtime->Ready());
  // Both counters are read after the failure, so the three seconds of frames below must add
  // nothing to them.
  const auto frames = Report().diagnostics.frameCount;
  const auto snapshots = Report().diagnostics.snapshots;
  // Commands that reach a failed runtime change nothing, even with the recognisers never made.
  runtime->Button("button:recenter");
  runtime->Button("button:end");
  runtime->LocalEvent("demo-opening");
  StepSeconds(3.0);
  EXPECT_EQ(Report().diagnostics.frameCount, frames);
  EXPECT_EQ(Report().diagnostics.snapshots, snapshots);
  EXPECT_EQ(Report().state, "initialization-failed");
  // Epoch and revision still at 1 show that neither the buttons nor the local event started a
  // calibration or a commit.
  EXPECT_EQ(runtime->Epoch(), 1U);
  EXPECT_EQ(runtime->Revision(), 1U);
}

// Each case removes a single piece, so the reported failure can be tied to it. The case name
// becomes part of the test name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Pieces, RuntimeStartFailure,
    ::testing::Values(StartFailureCase{"ManagerMissing", {.manager = false}, "OVR_MANAGER_MISSING"},
                      StartFailureCase{"FontMissing", {.font = false}, "WORKSPACE_FONT_MISSING"},
                      StartFailureCase{"HandTemplatesMissing", {.handTemplates = false}, "MOCK_RAW_HAND_PREFAB_MISSING"}),
    [](const auto& param) { return std::string(param.param.name); });

// Shows how far start-up gets before the font is needed: passthrough is already on and the view
// object exists, but the view has not been initialised.
TEST_F(RuntimeStartup, MissingFontKeepsPassthroughAndTheViewObject) {
  Launch({.font = false});
  Step();
  const auto runtime = Runtime();
  EXPECT_EQ(Report().failure, "WORKSPACE_FONT_MISSING");
  EXPECT_TRUE(manager_->passthroughEnabled());
  EXPECT_TRUE(runtime->Passthrough());
  EXPECT_TRUE(runtime->View());
  EXPECT_FALSE(runtime->View()->IsInitialized());
}

}  // namespace
}  // namespace oxu::testing
