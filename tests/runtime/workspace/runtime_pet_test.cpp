// The runtime's pet paths against a stand-in pet host: binding at start, the per-frame touch
// grants and what the pet consumes, interrupts, the report's pet keys, and a command that arrives
// while the frame step is running.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/engine/base/log.h"
#include "runtime/content_mode.h"
#include "pet/services/pet_rig_service.h"
#include "runtime/pet_host/workspace_pet_host.h"
#include "runtime_test_support.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu::testing {
namespace {

// Stands in for the pet's rig. It records the head references and counts the touch interrupts the
// runtime sends, so tests can read them afterwards.
class RigDouble final : public OxuPetRigService {
 public:
  void SetSampledHeadReference(const engine::Vector3& position) override { heads.push_back(position); }
  void InterruptTouch() override { ++touchInterrupts; }
  // The empty reference stands for a rig whose character is absent. ReportCarriesThePetKeys relies
  // on it to see characterInstantiated stay false while the diagnostic still arrives.
  [[nodiscard]] engine::Ref<OxuPetCharacterService> Actor() const override { return {}; }
  [[nodiscard]] bool FinalBoundsFit() const override { return true; }
  [[nodiscard]] std::string Diagnostic() const override { return "PET_READY"; }

  std::vector<engine::Vector3> heads;
  int touchInterrupts = 0;
};

struct Grant {
  bool left;
  bool right;
};

// Replaces touch consumption with a scripted answer and logs the grants of every offered frame.
// Interrupt still reaches the base class, so only the count is added.
class PetHostDouble final : public OxuWorkspacePetHost {
 public:
  void Bind(OxuMockWorkspaceView* view) override {
    ASSERT_NE(view, nullptr);
    // The rig joins the host's own game object, so the host must itself have been added as a
    // component before Bind runs.
    rig = gameObject()->AddComponent<RigDouble>();
  }
  [[nodiscard]] engine::Ref<OxuPetRigService> Rig() const override { return rig; }
  void Interrupt() override {
    ++interrupts;
    OxuWorkspacePetHost::Interrupt();
  }

  engine::Ref<RigDouble> rig;
  std::vector<Grant> grants;
  // Hands the pet claims when they are granted; by default it claims neither.
  Grant consume{false, false};
  int interrupts = 0;
  std::function<void()> duringFrame;  // runs inside the next offered frame

 protected:
  void ConsumeTouch(const Sample& /*left*/, const Sample& /*right*/, double /*now*/, bool available,
                    bool leftGranted, bool rightGranted, bool& leftConsumed, bool& rightConsumed) override {
    EXPECT_TRUE(available);
    // Recorded before the hook runs, so a hook that throws still leaves this frame's grants in the
    // list.
    grants.push_back({leftGranted, rightGranted});
    // A hand is claimed only if it was granted as well as wanted. With consume {true, true} and
    // both grants false, both results are false.
    leftConsumed = leftGranted && consume.left;
    rightConsumed = rightGranted && consume.right;
    // One shot: the hook may end the session, which must happen once.
    if (const auto hook = std::exchange(duringFrame, nullptr)) hook();
  }
};

class RuntimePet : public RuntimeScene {
 protected:
  // The host factory has to be set before the session plays, because the host is created and bound
  // once frames run. The helper stops on the first calibrated frame.
  void LaunchWithPet() {
    Launch();
    Runtime()->UsePetHost([this](engine::GameObject& object) {
      host_ = object.AddComponent<PetHostDouble>();
      return engine::Ref<OxuWorkspacePetHost>(host_);
    });
    Play(CalibrationSession(4.0), 0);
    // Ends at calibration or when the script runs out; the assertion after the loop tells the two
    // apart.
    while (!Runtime()->Calibrated() && PlayFrame()) {
    }
    ASSERT_TRUE(Runtime()->Calibrated());
    ASSERT_TRUE(host_);
  }

  engine::Ref<PetHostDouble> host_;
};

TEST_F(RuntimePet, ReliableFreeHandsAreGrantedAndAConsumedHandTakesNoContent) {
  LaunchWithPet();
  host_->consume = {false, true};
  // Frames played while launching may have been offered too, so the list is emptied and the size
  // check counts this step alone.
  host_->grants.clear();
  Step();
  ASSERT_EQ(host_->grants.size(), 1U) << "one offer per calibrated frame";
  EXPECT_TRUE(host_->grants[0].left);
  EXPECT_TRUE(host_->grants[0].right);
  EXPECT_FALSE(Runtime()->PetConsumesContact(0));
  EXPECT_TRUE(Runtime()->PetConsumesContact(1));
  // The left hand was granted but not consumed, so display permission and contact consumption have
  // to be tracked separately.
  EXPECT_TRUE(Runtime()->PetDisplayGranted(0));
  ASSERT_FALSE(host_->rig->heads.empty());
  EXPECT_EQ(host_->rig->heads.back(), (engine::Vector3{0.0F, 1.6F, 0.0F})) << "the head reference is the centre eye";
}

TEST_F(RuntimePet, AnOpenSettingsPanelBlocksBothGrantsButTheFrameIsStillOffered) {
  LaunchWithPet();
  // The pet wants both hands, so a false PetConsumesContact below can only come from the withheld
  // grants.
  host_->consume = {true, true};
  Runtime()->View()->settingsOpen = true;
  host_->grants.clear();
  Step();
  ASSERT_EQ(host_->grants.size(), 1U);
  EXPECT_FALSE(host_->grants[0].left);
  EXPECT_FALSE(host_->grants[0].right);
  EXPECT_FALSE(Runtime()->PetConsumesContact(0));
  EXPECT_FALSE(Runtime()->PetDisplayGranted(1));
}

TEST_F(RuntimePet, UntrackedHandsAreNotGranted) {
  LaunchWithPet();
  // Runs for about seven frames (0.1 s at 72 per second) with both hands untracked from the start;
  // the last grant is the one checked.
  Play(R"({"frameRate": 72, "duration": 0.1, "head": [{"time": 0, "position": [0, 1.6, 0]}],
           "hands": {"left": [{"time": 0, "tracked": false}], "right": [{"time": 0, "tracked": false}]}})");
  ASSERT_FALSE(host_->grants.empty());
  EXPECT_FALSE(host_->grants.back().left);
  EXPECT_FALSE(host_->grants.back().right);
}

TEST_F(RuntimePet, InputLossInterruptsThePetAndOriginRecoveryInterruptsItsTouch) {
  LaunchWithPet();
  const int interrupts = host_->interrupts;
  // A single frame without focus has to raise two interrupts, hence the exact difference of two
  // below.
  source_->SetStatus({true, true, false, true});
  Step();
  EXPECT_EQ(host_->interrupts, interrupts + 2) << "focus-lost event and unavailable edge";
  // Input comes back before the origin event is pushed, so the touch interrupts counted next
  // belong to recovery and not to the lost input.
  source_->SetStatus({true, true, true, true});
  Step();
  const int touchInterrupts = host_->rig->touchInterrupts;
  source_->Push({xr::TrackingEventKind::OriginChangePending, xr::kOriginEyeLevel, std::nullopt});
  // Emptied before the first recovery frame, so a single grant during the three steps would fail
  // the test.
  host_->grants.clear();
  Step(3);
  EXPECT_GE(host_->rig->touchInterrupts, touchInterrupts + 3) << "every recovery frame interrupts pet touch";
  EXPECT_TRUE(host_->grants.empty()) << "no touch is offered while recovery is pending";
}

TEST_F(RuntimePet, ReportCarriesThePetKeys) {
  LaunchWithPet();
  Runtime()->Button("button:fixed");
  StepSeconds(2.1);
  // This text comes from RigDouble, so the report must have read it through the host's rig.
  EXPECT_EQ(Report().characterDiagnostic, "PET_READY");
  EXPECT_FALSE(Report().characterInstantiated) << "a rig without its character is not an instantiated pet";
  EXPECT_EQ(Report().characterAssetVersion, "unassigned");
  EXPECT_EQ(Report().characterConversationDiagnostic, "UNCONFIGURED_DISABLED");
}

TEST_F(RuntimePet, WithoutThePetTheReportSaysItIsDisabled) {
  if (OxuContentMode::IsRuntimePetEnabled) GTEST_SKIP() << "this build carries the pet";
  // No host factory is set here, so whether a pet exists depends on the build switch alone.
  LaunchCalibrated();
  StepSeconds(2.1);
  EXPECT_FALSE(Runtime()->PetHost());
  EXPECT_EQ(Report().characterDiagnostic, "RUNTIME_PET_DISABLED");
}

TEST_F(RuntimePet, AHostThatCannotBindFailsStartUpWithItsCode) {
  Launch();
  // The plain host is used without the double's Bind, and its failure has to surface as a report
  // state and code instead of escaping the step.
  Runtime()->UsePetHost([](engine::GameObject& object) { return object.AddComponent<OxuWorkspacePetHost>(); });
  Step();
  EXPECT_EQ(Report().state, "initialization-failed");
  EXPECT_EQ(Report().failure, "PET_RUNTIME_RESOURCES_MISSING");
}

TEST_F(RuntimePet, EndDuringAFrameStepSavesExactlyOnceAtItsEndAndNothingAfter) {
  LaunchWithPet();
  const auto runtime = Runtime();
  const auto before = Report().diagnostics.snapshots;
  // A snapshot count cannot be negative, so if the hook never ran, the comparison with the earlier
  // count fails.
  std::int64_t duringEnd = -1;
  // Runs from ConsumeTouch, so the end command arrives in the middle of the frame step. It
  // captures locals by reference and has to fire before the test returns; the next Step does that.
  host_->duringFrame = [&] {
    runtime->Button("button:end");
    duringEnd = Report().diagnostics.snapshots;
  };
  Step();
  EXPECT_EQ(duringEnd, before) << "nothing is written while the frame step still records";
  EXPECT_EQ(Report().state, "finished");
  EXPECT_EQ(Report().diagnostics.snapshots, before + 1);
  EXPECT_FALSE(Report().inputAvailable);
  // The count is absolute, so it also shows that binding and calibration raised no interrupt.
  EXPECT_EQ(host_->interrupts, 1);
  StepSeconds(4.5);
  EXPECT_EQ(Report().diagnostics.snapshots, before + 1) << "periodic saves write nothing after the terminal one";
  // A loaded machine may hold the writer past shutdown's bounded wait; the file is read once written.
  ASSERT_TRUE(runtime->FlushReport(30000));
  engine_.Shutdown();
  EXPECT_NE(ReadFile(ReportFile()).find("\"state\":\"finished\""), std::string::npos);
}

TEST_F(RuntimePet, AnErrorInsideTheFrameStepStillFinishesItWithTheDeferredTerminalSave) {
  LaunchWithPet();
  const auto runtime = Runtime();
  const auto before = Report().diagnostics.snapshots;
  // The end command comes before the throw, so the terminal save is already owed when the error
  // unwinds the step. The hook is cleared before it is called, so the next frame does not throw
  // again.
  host_->duringFrame = [&] {
    runtime->Button("button:end");
    throw engine::InvalidOperationException("PET_FRAME_BROKEN");
  };
  // Has to be alive before the step, since the error is logged while that step runs.
  engine::ScopedLogCapture log;
  Step();
  EXPECT_TRUE(log.Contains("PET_FRAME_BROKEN")) << "the error is passed on to the engine";
  EXPECT_EQ(Report().state, "finished");
  EXPECT_EQ(Report().diagnostics.snapshots, before + 1) << "the frame's end still ran the terminal save";
  EXPECT_FALSE(Report().inputAvailable);
  const auto frames = Report().diagnostics.frameCount;
  Step();
  EXPECT_EQ(Report().diagnostics.frameCount, frames + 1) << "the next frame starts afresh";
  EXPECT_EQ(Report().diagnostics.snapshots, before + 1);
  // A loaded machine may hold the writer past shutdown's bounded wait; the file is read once written.
  ASSERT_TRUE(runtime->FlushReport(30000));
  // The report is then read from disk, which checks what was written and not only the state in
  // memory.
  engine_.Shutdown();
  EXPECT_NE(ReadFile(ReportFile()).find("\"state\":\"finished\""), std::string::npos);
}

}  // namespace
}  // namespace oxu::testing
