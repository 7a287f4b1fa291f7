// Two-hand calibration through scripted sessions: where the root goes before, at and after the
// first reference, completion, recenter and recalibration, and tracking-origin changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/math/mathf.h"
#include "runtime_test_support.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

// 0.48 m ahead along the head's heading and 0.08 m below the eyes.
Vector3 Comfortable(const Vector3& head, float yawDegrees) {
  // The drop is taken straight down in world space and only yaw turns the offset, so a pitched
  // head does not move the point. For a head at (0, 1.6, 0) with yaw 0 the result is (0, 1.52,
  // 0.48).
  return head + Quaternion::Euler(0.0F, yawDegrees, 0.0F) * Vector3{0.0F, 0.0F, 0.48F} - Vector3{0.0F, 0.08F, 0.0F};
}

// Brings angles above 180 into the signed range so they compare with the yaw a test sets: 335
// becomes -25, while 40 stays 40.
float Yaw(const engine::Ref<engine::Transform>& transform) {
  float yaw = transform->rotation().eulerAngles().y;
  return yaw > 180.0F ? yaw - 360.0F : yaw;
}

class RuntimePlacement : public RuntimeScene {};

TEST_F(RuntimePlacement, HeldTwoHandPoseCompletesCalibrationAndTheReportRuns) {
  Launch();
  // Loads the script without playing frames, so the loop below can look at the runtime after each
  // one.
  Play(CalibrationSession(4.0), 0);
  // Negative until calibration is first seen; later frames then leave the recorded time alone.
  double completedAt = -1;
  while (PlayFrame()) {
    if (Runtime()->Calibrated() && completedAt < 0) completedAt = engine::Time::timeAsDouble();
  }
  ASSERT_GT(completedAt, 0) << Runtime()->CalibrationController().Snapshot().reason;
  // With 0.3 s before the pose and 1.5 s of holding, completion cannot come before 1.8 s.
  EXPECT_GE(completedAt, 0.3 + OxuGestureWorkspaceRuntime::CalibrationSeconds) << "the pose is held 1.5 s";
  EXPECT_EQ(Report().state, "running");
  EXPECT_TRUE(Report().calibrated);
  // The session plays on after completion, so this also shows that the continued hold does not
  // complete it a second time.
  EXPECT_EQ(EventsOfKind("calibration-completed"), 1);
  EXPECT_TRUE(Runtime()->View()->IsCalibrated());
  EXPECT_LT(Vector3::Distance(Runtime()->Workspace()->position(), Comfortable({0, 1.6F, 0}, 0)), 0.01F);
  EXPECT_FALSE(Report().startupObservations.empty());
}

TEST_F(RuntimePlacement, RootFollowsTheHeadBeforeTheReferenceSnapsToItAndThenApproachesChangesSmoothly) {
  Launch();
  Step(2);
  SetHead({0.1F, 1.6F, 0.0F}, Quaternion::Euler(0, 30, 0));
  // One frame must be enough to reach the new spot: without a reference there is no smoothing.
  Step();
  EXPECT_LT(Vector3::Distance(Runtime()->Workspace()->position(), Comfortable({0.1F, 1.6F, 0}, 30)), 1e-3F)
      << "before any reference the root sits in front of the head every frame";
  // The head stays still long enough for the first reference, and the root must then sit on its
  // target to within 0.1 mm.
  StepSeconds(0.6);
  const auto first = Runtime()->CalibrationController().Snapshot();
  ASSERT_TRUE(first.hasReference);
  ASSERT_EQ(first.referenceUpdates, 1);
  EXPECT_LT(Vector3::Distance(Runtime()->Workspace()->position(), first.targetRootPosition), 1e-4F);

  // The head moves well past the reference: a new reference is approached at most 2 m/s.
  SetHead({0.6F, 1.6F, 0.0F}, Quaternion::Euler(0, 30, 0));
  float largestStep = 0;
  bool reportedRebuilding = false;
  Vector3 previous = Runtime()->Workspace()->position();
  // The head moved 0.5 m, which takes about 0.25 s or 18 frames at 2 m/s. The 144 frames last two
  // seconds, leaving time for the new reference to form and the root to arrive.
  for (int frame = 0; frame < 144; ++frame) {
    Step();
    const Vector3 now = Runtime()->Workspace()->position();
    largestStep = std::max(largestStep, Vector3::Distance(now, previous));
    previous = now;
    // Kept once seen, because the flag must be false again by the end of the loop.
    reportedRebuilding = reportedRebuilding || Runtime()->CalibrationController().Snapshot().rebuilding;
  }
  const auto rebuilt = Runtime()->CalibrationController().Snapshot();
  EXPECT_GE(rebuilt.referenceUpdates, 2);
  EXPECT_TRUE(reportedRebuilding) << "the approach is reported while the root is away from the target";
  EXPECT_FALSE(rebuilt.rebuilding) << "and no longer once it has arrived";
  // Rules out a root that never moved, which would pass the speed limit trivially.
  EXPECT_GT(largestStep, 0.0F);
  // At 72 frames per second, 2 m/s allows about 0.028 m per frame; the extra 0.1 mm absorbs float
  // rounding. A snap to the new reference would be far larger.
  EXPECT_LE(largestStep, 2.0F / 72.0F + 1e-4F);
  EXPECT_LT(Vector3::Distance(previous, rebuilt.targetRootPosition), 0.01F);
}

TEST_F(RuntimePlacement, APauseLongerThanTheGapLeavesTheRootWhereItWas) {
  Launch();
  StepSeconds(0.6);
  SetHead({0.5F, 1.6F, 0.0F}, Quaternion::identity);
  Step(3);  // the new reference is being approached
  const Vector3 before = Runtime()->Workspace()->position();
  // One long frame of 0.3 s. At 2 m/s it would allow up to 0.6 m of travel, so an approach that
  // used the whole gap would show clearly.
  engine_.Step(0.3);
  EXPECT_LT(Vector3::Distance(Runtime()->Workspace()->position(), before), 1e-6F);
}

TEST_F(RuntimePlacement, RecenterBeforeCalibrationResetsItButAfterOnlyReplacesTheWorkspace) {
  Launch();
  StepSeconds(0.6);
  Runtime()->Button("button:recenter");
  EXPECT_EQ(Runtime()->CalibrationController().Snapshot().reason, "USER_RECENTER_BEFORE_CALIBRATION");
  // An absolute value, so an additional epoch change during launch would fail here as well.
  EXPECT_EQ(Runtime()->Epoch(), 2U);
  EXPECT_FALSE(Runtime()->Calibrated());
}

TEST_F(RuntimePlacement, RecenterAfterCalibrationPlacesTheWorkspaceBeforeTheTurnedHead) {
  LaunchCalibrated();
  const auto completions = Runtime()->CalibrationController().Snapshot().completions;
  // Pitch and yaw are both set, so the checks below can show that the workspace takes the yaw and
  // drops the pitch.
  SetHead({0.2F, 1.55F, 0.1F}, Quaternion::Euler(10, 40, 0));
  // Lets the runtime take in the new head pose before the button asks for a placement.
  Step();
  const auto epoch = Runtime()->Epoch();
  Runtime()->Button("button:recenter");
  EXPECT_TRUE(Runtime()->Calibrated());
  EXPECT_EQ(Runtime()->CalibrationController().Snapshot().completions, completions) << "calibration is kept";
  // The epoch moves even though calibration is kept, so commits stamped before the recenter count
  // as outdated.
  EXPECT_EQ(Runtime()->Epoch(), epoch + 1);
  EXPECT_LT(Vector3::Distance(Runtime()->Workspace()->position(), Comfortable({0.2F, 1.55F, 0.1F}, 40)), 1e-3F);
  EXPECT_NEAR(Yaw(Runtime()->Workspace()), 40.0F, 0.01F);
  EXPECT_NEAR(Runtime()->Workspace()->rotation().eulerAngles().x, 0.0F, 0.01F) << "the recentred workspace is upright";
}

TEST_F(RuntimePlacement, RecenterWithoutAUsableHeadWaitsForTheFirstTrackedFrame) {
  LaunchCalibrated();
  // The last argument marks the head as untracked, so the button has no pose to place the
  // workspace by.
  SetHead({0.0F, 1.6F, 0.0F}, Quaternion::identity, false);
  Step();
  const Vector3 before = Runtime()->Workspace()->position();
  Runtime()->Button("button:recenter");
  EXPECT_TRUE(Runtime()->PendingRecenter());
  EXPECT_EQ(Runtime()->Workspace()->position(), before);
  SetHead({0.0F, 1.6F, 0.3F}, Quaternion::Euler(0, -25, 0));
  Step();
  EXPECT_FALSE(Runtime()->PendingRecenter());
  // The expected spot uses the pose of the first tracked frame, not the one from when the button
  // was pressed.
  EXPECT_LT(Vector3::Distance(Runtime()->Workspace()->position(), Comfortable({0, 1.6F, 0.3F}, -25)), 1e-3F);
}

TEST_F(RuntimePlacement, RecalibrateReturnsToCalibratingAndCalibratesAgain) {
  LaunchCalibrated();
  Runtime()->Button("button:recalibrate");
  // No frame runs between the button and these checks, so the return to calibrating has to be
  // complete when the call returns.
  EXPECT_FALSE(Runtime()->Calibrated());
  EXPECT_EQ(Report().state, "calibrating");
  EXPECT_FALSE(Report().calibrated);
  EXPECT_EQ(Runtime()->CalibrationController().Snapshot().reason, "USER_RECALIBRATION");
  EXPECT_FALSE(Runtime()->View()->IsCalibrated()) << "the view shows calibration again";
  Play(CalibrationSession(4.0, 0.05));
  EXPECT_TRUE(Runtime()->Calibrated());
  EXPECT_EQ(Report().state, "running");
}

TEST_F(RuntimePlacement, OriginChangeWhileCalibratingSealsInputAndTheEmptyWorkspaceStillCalibratesOnce) {
  Launch();
  Play(CalibrationSession(4.0), 72);  // one second: the hold has begun
  ASSERT_FALSE(Runtime()->Calibrated());
  // Epoch and settings session are noted before the event because the seal must advance each by
  // exactly one.
  const auto epoch = Runtime()->Epoch();
  const auto settings = Runtime()->SettingsSession();
  source_->Push({xr::TrackingEventKind::OriginChangePending, xr::kOriginFloorLevel, std::nullopt});
  ASSERT_TRUE(PlayFrame());
  EXPECT_TRUE(Runtime()->OriginRecovery().RequiresManualRecovery());
  EXPECT_EQ(Runtime()->Epoch(), epoch + 1);
  EXPECT_EQ(Runtime()->SettingsSession(), settings + 1);
  EXPECT_EQ(Report().events.back()->kind, "SystemOriginInterrupted");
  EXPECT_EQ(Report().events.back()->reason, "system origin pending");
  EXPECT_TRUE(Runtime()->RecoveryTouchState(0).blocked);
  const auto& rows = Report().startupObservations;
  // The suspended row need not be the very last, so the two newest are searched. Reason, pending
  // flag and preparation text must all match in the same row.
  const bool suspended = std::any_of(rows.end() - 2, rows.end(), [](const auto& row) {
    // The template keyword is needed because the row's type depends on the generic lambda's
    // parameter. The cast result is tested for null before it is used.
    const auto* status = row->calibration.template As<OxuWorkspaceCalibrationStatus>();
    return row->reason == "ORIGIN_PENDING" && row->originPending && status != nullptr &&
           status->preparation == "系统坐标待回正 · 校准进度已清除";
  });
  EXPECT_TRUE(suspended) << "the seal suspended calibration and said why";
  EXPECT_FALSE(Runtime()->CalibrationController().Snapshot().candidate) << "the hold starts over";
  const auto generation = Runtime()->OriginRecovery().Generation();
  // Returns zero when the report holds no recovery status, which the check on the first value
  // turns into a failure.
  const auto inputGeneration = [this] {
    Runtime()->FlushReport(0);  // the report copies the recovery input generation when it saves
    const auto* recovery = Report().notificationRecovery.As<OxuNotificationRecoveryStatus>();
    return recovery != nullptr ? recovery->inputGeneration : 0U;
  };
  const auto firstInput = inputGeneration();
  EXPECT_GT(firstInput, 0U);

  // A second change before recovery: the same generation, but a new input generation, so a touch
  // begun before it cannot complete a recovery tap.
  source_->Push({xr::TrackingEventKind::OriginChangePending, xr::kOriginFloorLevel, std::nullopt});
  ASSERT_TRUE(PlayFrame());
  EXPECT_EQ(Runtime()->OriginRecovery().Generation(), generation);
  // Still one above the starting epoch: the second change falls into the recovery already open and
  // does not advance it again.
  EXPECT_EQ(Runtime()->Epoch(), epoch + 1);
  EXPECT_EQ(inputGeneration(), firstInput + 1);
  EXPECT_TRUE(Runtime()->TouchState(0).blocked);

  // About three seconds of the four-second script remain, enough for a fresh hold of 1.5 s after
  // the progress was cleared.
  while (PlayFrame()) {
  }
  EXPECT_TRUE(Runtime()->Calibrated()) << Runtime()->CalibrationController().Snapshot().reason;
  // Nobody pressed recenter here; while the workspace is still empty, the fresh first reference
  // ends the recovery, and it is counted once.
  EXPECT_FALSE(Runtime()->OriginRecovery().RequiresManualRecovery());
  EXPECT_EQ(Runtime()->OriginRecovery().Snapshot().freshInitialReferences, 1);
}

TEST_F(RuntimePlacement, OriginChangeAfterCalibrationHoldsTheFrameInRecoveryUntilRecenter) {
  LaunchCalibrated();
  source_->Push({xr::TrackingEventKind::Recenter, 0, std::nullopt});
  Step();
  ASSERT_TRUE(Runtime()->OriginRecovery().RequiresManualRecovery());
  EXPECT_TRUE(Runtime()->View()->notificationRecoveryPending);
  EXPECT_EQ(Runtime()->Follow().reason, "system recenter observed");
  // Recovery does not run out by itself: after ten more frames movement is still held for the same
  // reason.
  Step(10);
  EXPECT_EQ(Runtime()->MovementController().Snapshot().reason, "origin recovery pending");
  // The button ends recovery within the call, so the view flag and the reason are checked without
  // another step.
  Runtime()->Button("button:recenter");
  EXPECT_FALSE(Runtime()->OriginRecovery().RequiresManualRecovery());
  EXPECT_FALSE(Runtime()->View()->notificationRecoveryPending);
  EXPECT_EQ(Runtime()->NotificationRecovery().reason, "application recovery completed");
}

TEST_F(RuntimePlacement, ReenablingACalibratedRuntimeCountsAsAnOriginChange) {
  LaunchCalibrated();
  const auto runtime = Runtime();
  runtime->set_enabled(false);
  EXPECT_FALSE(Report().inputAvailable);
  EXPECT_EQ(runtime->Follow().reason, "runtime disabled");
  EXPECT_EQ(runtime->NotificationRecovery().reason, "runtime disabled");
  // Pushed and stepped while the runtime is disabled, so the recovery seen later cannot be a
  // reaction to this event.
  source_->Push({xr::TrackingEventKind::OriginChangePending, xr::kOriginEyeLevel, std::nullopt});
  Step();
  EXPECT_FALSE(runtime->OriginRecovery().RequiresManualRecovery()) << "a disabled runtime hears no origin event";
  runtime->set_enabled(true);
  EXPECT_TRUE(runtime->OriginRecovery().RequiresManualRecovery()) << "changes may have been missed meanwhile";
  // The type stays at -1 instead of the eye level from the pushed event, which shows that
  // re-enabling itself opened the recovery.
  EXPECT_EQ(runtime->OriginRecovery().Snapshot().originType, -1);
}

}  // namespace
}  // namespace oxu::testing
