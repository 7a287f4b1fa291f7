// The frame loop and the commands: interrupts on input loss, the deferred terminal save, the
// rate limit of continuous view events and the counters that stamp interactions.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "platform/engine/ui/text.h"
#include "runtime_test_support.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu::testing {
namespace {

class RuntimeFrame : public RuntimeScene {
 protected:
  void SetUp() override {
    Launch();
    Step(3);
    ASSERT_TRUE(Runtime()->Ready());
    ASSERT_TRUE(Report().inputAvailable);
  }
  std::int64_t Snapshots() const { return Report().diagnostics.snapshots; }
};

TEST_F(RuntimeFrame, FocusLossInterruptsAtOnceAndAgainInTheNextFrameStep) {
  const auto before = Snapshots();
  source_->SetStatus({true, true, false, true});
  Step();
  EXPECT_EQ(Snapshots(), before + 2) << "the focus-lost event and the available-to-unavailable edge each save";
  EXPECT_FALSE(Report().inputAvailable);
  Step(10);
  EXPECT_EQ(Snapshots(), before + 2) << "an unavailable runtime does not interrupt again";

  source_->SetStatus({true, true, true, true});
  Step();
  EXPECT_TRUE(Runtime()->TouchState(0).blocked) << "regaining focus requires every hand to lift first";
  EXPECT_TRUE(Runtime()->TouchState(1).blocked);
  EXPECT_TRUE(Report().inputAvailable);
}

TEST_F(RuntimeFrame, HeadLostAtRenderTimeInterruptsOnceInTheLateStep) {
  auto probe = engine::GameObject::Create("probe")->AddComponent<MidFrameProbe>();
  Step();  // the probe starts
  const auto before = Snapshots();
  probe->onUpdate = [this] {
    SetHead({0.0F, 1.6F, 0.0F}, engine::Quaternion::identity, false);
    manager_->Refresh();
  };
  Step();
  EXPECT_FALSE(Report().inputAvailable) << "the same frame's late step saw the loss";
  EXPECT_FALSE(Report().headTracked);
  EXPECT_EQ(Snapshots(), before + 1);
  EXPECT_EQ(Runtime()->Follow().reason, "head or input unavailable at render");
  probe->onUpdate = nullptr;
  Step(5);
  EXPECT_EQ(Snapshots(), before + 1) << "the late step cleared the edge, so the frame step does not interrupt again";
}

enum class Loss { AppPaused, AppFocus, VrFocus, HeadUntracked, HeadNotFinite };

struct LossCase {
  const char* name;
  Loss loss;
  bool interruptsAtOnce;  // an engine callback interrupts before the next frame step
};

class RuntimeInputLoss : public RuntimeFrame, public ::testing::WithParamInterface<LossCase> {
 protected:
  void Apply(bool lost) {
    switch (GetParam().loss) {
      case Loss::AppPaused: engine_.SetApplicationPause(lost); break;
      case Loss::AppFocus: engine_.SetApplicationFocus(!lost); break;
      case Loss::VrFocus: source_->SetStatus({true, true, true, !lost}); break;
      case Loss::HeadUntracked: SetHead({0.0F, 1.6F, 0.0F}, engine::Quaternion::identity, !lost); break;
      case Loss::HeadNotFinite:
        SetHead({lost ? std::numeric_limits<float>::quiet_NaN() : 0.0F, 1.6F, 0.0F}, engine::Quaternion::identity);
        break;
    }
  }
};

TEST_P(RuntimeInputLoss, LossInterruptsOnceAndEveryFrameTakesTheUnavailableBranchUntilItEnds) {
  const auto before = Snapshots();
  Apply(true);
  if (GetParam().interruptsAtOnce) {
    EXPECT_EQ(Snapshots(), before + 1);
    EXPECT_EQ(Runtime()->CalibrationController().Snapshot().reason, "INPUT_INTERRUPTED");
    EXPECT_TRUE(Runtime()->TouchState(0).blocked);
  }
  Step(10);
  EXPECT_EQ(Snapshots(), before + (GetParam().interruptsAtOnce ? 2 : 1))
      << "the available-to-unavailable edge interrupts once more, and only once";
  EXPECT_FALSE(Report().inputAvailable);
  EXPECT_FALSE(Runtime()->CanUseCurrentHeadPose());
  EXPECT_EQ(Runtime()->CalibrationController().Snapshot().reason, "HEAD_POSE_UNAVAILABLE");
  EXPECT_TRUE(Runtime()->TouchState(1).blocked);
  EXPECT_FALSE(Report().diagnostics.frames.back().available);

  Apply(false);
  Step();
  EXPECT_TRUE(Report().inputAvailable);
  EXPECT_TRUE(Runtime()->CanUseCurrentHeadPose());
}

INSTANTIATE_TEST_SUITE_P(Kinds, RuntimeInputLoss,
                         ::testing::Values(LossCase{"AppPaused", Loss::AppPaused, true},
                                           LossCase{"AppFocusLost", Loss::AppFocus, true},
                                           LossCase{"VrFocusLost", Loss::VrFocus, false},
                                           LossCase{"HeadUntracked", Loss::HeadUntracked, false},
                                           LossCase{"HeadNotFinite", Loss::HeadNotFinite, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RuntimeFrame, FrameRowsAreSampledEveryTenthOfASecondAndALongFrameCountsAsAGap) {
  const auto rows = Report().diagnostics.frames.size();
  StepSeconds(1.0);
  const auto sampled = Report().diagnostics.frames.size() - rows;
  EXPECT_GE(sampled, 9U);
  EXPECT_LE(sampled, 11U);
  EXPECT_EQ(Report().diagnostics.observationGaps, 0);
  engine_.Step(0.06);  // over 50 ms: a row at once
  EXPECT_NEAR(Report().diagnostics.frames.back().intervalMilliseconds, 60.0, 1e-6);
  engine_.Step(0.25);
  EXPECT_EQ(Report().diagnostics.observationGaps, 1);
  EXPECT_NEAR(Report().diagnostics.maximumFrameIntervalMilliseconds, 250.0, 1e-6);
  EXPECT_TRUE(Report().diagnostics.frames.back().available);
}

// The step's cost is measured on wall time, though the replay's clock stands still within a frame.
TEST_F(RuntimeFrame, FrameRowsMeasureTheStepsOwnDurationOnAMonotonicClock) {
  StepSeconds(0.5);
  const auto& diagnostics = Report().diagnostics;
  ASSERT_FALSE(diagnostics.frames.empty());
  const double last = diagnostics.frames.back().inputMilliseconds;
  EXPECT_GT(last, 0.0);
  EXPECT_LT(last, 1000.0);
  EXPECT_GE(diagnostics.maximumInputMilliseconds, last);
  EXPECT_LT(diagnostics.maximumInputMilliseconds, 10000.0);
}

TEST_F(RuntimeFrame, TheReportIsSavedEveryTwoSeconds) {
  const auto before = Snapshots();
  StepSeconds(6.05);
  EXPECT_EQ(Snapshots(), before + 3);
}

TEST_F(RuntimeFrame, ContinuousViewEventsAreLoggedAtMostEveryQuarterSecond) {
  Runtime()->LocalEvent("local-scroll:upper");
  StepSeconds(0.1);
  Runtime()->LocalEvent("local-scroll:upper");
  Runtime()->LocalEvent("background-scroll:list");
  EXPECT_EQ(Report().diagnostics.continuousViewEventsSuppressed, 2);
  EXPECT_EQ(EventsOfKind("local-view"), 1);
  StepSeconds(0.2);
  Runtime()->LocalEvent("background-scroll:list");
  Runtime()->LocalEvent("settings-opened");  // not continuous: never limited
  EXPECT_EQ(Report().diagnostics.continuousViewEventsSuppressed, 2);
  EXPECT_EQ(EventsOfKind("local-view"), 3);
  EXPECT_EQ(Report().events.back()->reason, "settings-opened");
}

struct CounterCase {
  const char* input;
  bool button;
  std::uint64_t revision;
  std::uint64_t epoch;
  std::uint64_t settings;
};

class RuntimeCounters : public RuntimeFrame, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(RuntimeCounters, EachTriggerAdvancesItsCountersAndRestampsThePalmAttach) {
  const auto& c = GetParam();
  const auto runtime = Runtime();
  if (c.button) {
    runtime->Button(c.input);
  } else {
    runtime->LocalEvent(c.input);
  }
  EXPECT_EQ(runtime->Revision(), 1 + c.revision);
  EXPECT_EQ(runtime->Epoch(), 1 + c.epoch);
  EXPECT_EQ(runtime->SettingsSession(), 1 + c.settings);
  ASSERT_NE(runtime->PalmAttach(), nullptr);
  const auto attach = runtime->PalmAttach()->Snapshot();
  EXPECT_EQ(attach.WorkspaceRevision, runtime->Revision()) << "a transaction begun before cannot commit";
  EXPECT_EQ(attach.CalibrationEpoch, runtime->Epoch());
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, RuntimeCounters,
    ::testing::Values(CounterCase{"demo-opening", false, 1, 1, 0}, CounterCase{"demo-closing", false, 1, 1, 0},
                      CounterCase{"settings-opening", false, 0, 1, 1}, CounterCase{"settings-closing", false, 0, 1, 1},
                      CounterCase{"settings-resetting", false, 0, 1, 1},
                      CounterCase{"settings-preview:depth:notification", false, 0, 1, 0},
                      CounterCase{"settings-defaults", false, 0, 1, 0}, CounterCase{"settings-cancelled", false, 0, 1, 0},
                      CounterCase{"layout-changing:button:upright", false, 0, 1, 0},
                      CounterCase{"layout-changing:button:tilted", false, 0, 1, 0},
                      CounterCase{"demo-entered", false, 0, 0, 0}, CounterCase{"local-scroll:upper", false, 0, 0, 0},
                      CounterCase{"button:recenter", true, 0, 1, 0}, CounterCase{"button:recalibrate", true, 0, 1, 0},
                      CounterCase{"button:follow", true, 0, 0, 0}, CounterCase{"button:unknown", true, 0, 0, 0}),
    [](const auto& param) {
      std::string name = param.param.input;
      std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
      return name;
    });

TEST_F(RuntimeFrame, DemoAndSettingsCountersOnlyCountTheirEvents) {
  Runtime()->LocalEvent("demo-entered");
  Runtime()->LocalEvent("demo-exited");
  Runtime()->LocalEvent("demo-exited");
  Runtime()->LocalEvent("settings-opened");
  EXPECT_EQ(Report().demoEntries, 1);
  EXPECT_EQ(Report().demoExits, 2);
  EXPECT_EQ(Report().settingsOpened, 1);
}

TEST_F(RuntimeFrame, FixedAndFollowSwitchTheModeAndBlockTouchesUntilRelease) {
  Runtime()->Button("button:follow");
  EXPECT_TRUE(Runtime()->Following());
  EXPECT_TRUE(Runtime()->TouchState(0).blocked);
  Runtime()->Button("button:fixed");
  EXPECT_FALSE(Runtime()->Following());
  EXPECT_EQ(Runtime()->Follow().reason, "fixed");
  EXPECT_EQ(Runtime()->MovementController().Snapshot().reason, "manual fixed selected");
}

TEST_F(RuntimeFrame, EndOutsideAFrameStepSavesOnceAtTheNextFrameStepsEnd) {
  Runtime()->Button("button:end");
  EXPECT_TRUE(Runtime()->Ended());
  EXPECT_EQ(Report().state, "finished");
  ASSERT_TRUE(Runtime()->View()->statusLabel);
  EXPECT_EQ(Runtime()->View()->statusLabel->text().rfind("检查已结束 · 可退出应用", 0), 0U);
  const auto before = Snapshots();
  Step();
  EXPECT_EQ(Snapshots(), before + 1);
  StepSeconds(5.0);
  EXPECT_EQ(Snapshots(), before + 1) << "no save writes after the terminal one";
  EXPECT_FALSE(Report().inputAvailable);
  EXPECT_FALSE(Runtime()->CanUseCurrentHeadPose());
  const auto frames = Report().diagnostics.frameCount;
  Step();
  EXPECT_EQ(Report().diagnostics.frameCount, frames + 1) << "an ended runtime still reads its frames";
}

TEST_F(RuntimeFrame, DestroyBeforeEndSavesTheClosedState) {
  const auto before = Snapshots();
  engine::Object::Destroy(Runtime()->gameObject());
  Step();
  EXPECT_FALSE(Runtime());
  engine_.Shutdown();
  const std::string text = ReadFile(ReportFile());
  EXPECT_NE(text.find("\"state\":\"closed\""), std::string::npos);
  EXPECT_GT(before, 0);
}

}  // namespace
}  // namespace oxu::testing
