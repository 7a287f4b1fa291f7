#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/engine/base/errors.h"
#include "runtime/placement/workspace_movement_controller.h"
#include "tests/runtime/placement/movement_fixture.h"

namespace oxu {
namespace {

using engine::Pose;
using engine::Quaternion;
using engine::Vector3;
using testing::MovementScene;
using Controller = OxuWorkspaceMovementController;
using Status = Controller::Status;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const Vector3 kWalk{0.0F, 0.0F, 0.5F};  // half a metre per second straight ahead

TEST(MovementControllerTest, NewControllerIsManualFixed) {
  const Status status = Controller().Snapshot();
  EXPECT_EQ(status.phase, "manual-fixed");
  EXPECT_EQ(status.reason, "MANUAL_FIXED");
  EXPECT_EQ(status.measurement, "horizontal headset translation proxy; not body or walking speed");
  EXPECT_FALSE(status.allowFollowing);
  EXPECT_TRUE(status.residenceRotation.Equals(Quaternion::identity));
}

TEST(MovementControllerTest, FollowModeWarmsUpThenFollowsWithoutMovement) {
  Controller controller;
  MovementScene scene;
  Status status = controller.Step(scene.Next());
  EXPECT_TRUE(status.followingSelected);
  EXPECT_EQ(status.phase, "observing");
  EXPECT_EQ(status.reason, "VELOCITY_WINDOW_WARMUP");
  EXPECT_TRUE(status.allowFollowing);  // no fresh movement is owed yet
  EXPECT_EQ(status.inputGeneration, 1U);

  status = scene.Stand(controller, 0.06);
  EXPECT_EQ(status.reason, "VELOCITY_WINDOW_WARMUP");
  status = scene.Stand(controller, 0.02);  // the window now spans 80 ms
  EXPECT_EQ(status.phase, "following");
  EXPECT_EQ(status.reason, "OBSERVING_STOP");
  EXPECT_TRUE(status.allowFollowing);
  EXPECT_EQ(status.inputGeneration, 1U);
  EXPECT_DOUBLE_EQ(status.poseSeconds, scene.Current().poseSeconds);
  EXPECT_DOUBLE_EQ(status.observedSeconds, scene.Current().seconds);
}

TEST(MovementControllerTest, ManualSelectionRefusesFollowingAndSwitchingAdvancesTheGeneration) {
  Controller controller;
  MovementScene scene;
  scene.following = false;
  Status status = controller.Step(scene.Next());
  EXPECT_EQ(status.phase, "manual-fixed");
  EXPECT_EQ(status.reason, "MANUAL_FIXED");
  EXPECT_FALSE(status.allowFollowing);
  EXPECT_FALSE(status.inputValid);
  EXPECT_EQ(status.inputGeneration, 1U);
  EXPECT_EQ(controller.Step(scene.Next()).inputGeneration, 1U);

  scene.following = true;
  status = controller.Step(scene.Next());
  EXPECT_EQ(status.reason, "VELOCITY_WINDOW_WARMUP");
  EXPECT_EQ(status.inputGeneration, 2U);
}

TEST(MovementControllerTest, WalkingStartsAMovementAndStandingEndsIt) {
  Controller controller;
  MovementScene scene;
  scene.Stand(controller, 0.2);
  bool sawCandidate = false;
  Status status = scene.Walk(controller, kWalk, 0.5, [&](const Status& s) {
    sawCandidate = sawCandidate || s.reason == "TRANSLATION_START_CANDIDATE";
    if (s.reason == "TRANSLATION_START_CANDIDATE") {
      EXPECT_TRUE(s.allowFollowing);
    }
  });
  EXPECT_TRUE(sawCandidate);
  EXPECT_EQ(status.phase, "moving");
  EXPECT_EQ(status.reason, "RELIABLE_TRANSLATION");
  EXPECT_TRUE(status.moving);
  EXPECT_TRUE(controller.Movement());
  EXPECT_TRUE(status.allowFollowing);
  EXPECT_FALSE(status.resumedByMovement);
  EXPECT_EQ(status.movementStarts, 1);
  EXPECT_NEAR(status.rawHorizontalSpeedMetresPerSecond, 0.5F, 0.01F);
  EXPECT_NEAR(status.translationProxySpeedMetresPerSecond, 0.49F, 0.01F);  // noise floor subtracted

  status = scene.Stand(controller, 0.6);
  EXPECT_EQ(status.phase, "following");
  EXPECT_FALSE(status.moving);
  EXPECT_EQ(status.movementStops, 1);
  EXPECT_TRUE(status.allowFollowing);
  EXPECT_EQ(status.anchoredTranslationMetres, 0.0F);
}

TEST(MovementControllerTest, HeadTurnAboutTheNeckIsNotMovement) {
  Controller controller;
  MovementScene scene;
  const Vector3 pivot{0.0F, 1.6F, -0.12F};
  scene.head.position = pivot + Vector3(0.0F, 0.0F, 0.12F);
  scene.Stand(controller, 0.2);
  Status status;
  for (int frame = 1; frame <= 15; ++frame) {  // 30 degrees in 0.3 s
    scene.head.rotation = Quaternion::Euler(0.0F, 2.0F * static_cast<float>(frame), 0.0F);
    scene.head.position = pivot + scene.head.rotation * Vector3(0.0F, 0.0F, 0.12F);
    status = controller.Step(scene.Next());
    EXPECT_LT(status.translationProxySpeedMetresPerSecond, 0.01F) << frame;
    EXPECT_NE(status.reason, "TRANSLATION_START_CANDIDATE") << frame;
  }
  // The eyes themselves travel faster than a walking start, all of it explained by the turn.
  EXPECT_GT(status.rawHorizontalSpeedMetresPerSecond, 0.12F);
  EXPECT_FALSE(status.moving);
  EXPECT_EQ(status.movementStarts, 0);
  EXPECT_NEAR(status.anchoredTranslationMetres, 0.0F, 1e-3F);
}

TEST(MovementControllerTest, InvalidObservationsSuspendUntilFreshMovement) {
  using Observation = Controller::Observation;
  struct Case {
    const char* reason;
    std::function<void(Observation&, const Observation& previous)> change;
  };
  const Case cases[] = {
      {"INVALID_TIME", [](Observation& o, const Observation&) { o.poseSeconds = kNaN; }},
      {"NON_MONOTONIC_TIME", [](Observation& o, const Observation& p) { o.seconds = p.seconds; }},
      {"STALE_OR_FUTURE_POSE", [](Observation& o, const Observation&) { o.poseSeconds = o.seconds + 1e-5; }},
      {"STALE_OR_FUTURE_POSE", [](Observation& o, const Observation&) { o.poseSeconds = o.seconds - 0.1001; }},
      {"FOCUS_LOST", [](Observation& o, const Observation&) { o.focused = false; }},
      {"APP_PAUSED", [](Observation& o, const Observation&) { o.paused = true; }},
      {"SYSTEM_BLOCKED", [](Observation& o, const Observation&) { o.systemBlocked = true; }},
      {"ORIGIN_RECOVERY_PENDING", [](Observation& o, const Observation&) { o.originRecoveryPending = true; }},
      {"CURRENT_POSE_UNAVAILABLE", [](Observation& o, const Observation&) { o.currentPoseAvailable = false; }},
      {"NON_FINITE_OR_INVALID_POSE", [](Observation& o, const Observation&) { o.rootPose.rotation.w = 1.02F; }},
      {"NON_FINITE_OR_INVALID_POSE",
       [](Observation& o, const Observation&) { o.headPose.position.x = std::numeric_limits<float>::infinity(); }},
      {"TRACKING_EPOCH_CHANGED", [](Observation& o, const Observation&) { o.trackingEpoch = 7; }},
      {"DUPLICATE_OR_REVERSED_POSE_TIME",
       [](Observation& o, const Observation& p) { o.poseSeconds = p.poseSeconds; }},
      {"POSE_SAMPLE_GAP",
       [](Observation& o, const Observation& p) {
         o.seconds = p.seconds + 0.12;
         o.poseSeconds = p.poseSeconds + 0.12;
       }},
      {"IMPLAUSIBLE_POSE_STEP", [](Observation& o, const Observation&) { o.headPose.position.x += 0.3F; }},
      {"IMPLAUSIBLE_POSE_STEP",  // 8 cm in 20 ms is 4 m/s
       [](Observation& o, const Observation&) { o.headPose.position.x += 0.08F; }},
  };
  for (const Case& c : cases) {
    Controller controller;
    MovementScene scene;
    scene.Stand(controller, 0.3);
    const Observation previous = scene.Current();
    Observation observation = scene.Next();
    c.change(observation, previous);
    Status status = controller.Step(observation);
    EXPECT_EQ(status.reason, c.reason);
    EXPECT_EQ(status.phase, "suspended") << c.reason;
    EXPECT_TRUE(status.suspended) << c.reason;
    EXPECT_FALSE(status.inputValid) << c.reason;
    EXPECT_FALSE(status.allowFollowing) << c.reason;
    EXPECT_EQ(status.invalidObservations, 1) << c.reason;
    EXPECT_EQ(status.inputGeneration, 2U) << c.reason;

    // Valid but still input keeps following refused.
    status = scene.Stand(controller, 1.0);
    EXPECT_EQ(status.phase, "suspended") << c.reason;
    EXPECT_EQ(status.reason, "WAITING_FOR_FRESH_MOVEMENT") << c.reason;
    EXPECT_TRUE(status.inputValid) << c.reason;
    EXPECT_FALSE(status.allowFollowing) << c.reason;

    bool resumed = false;
    status = scene.Walk(controller, kWalk, 0.5, [&](const Status& s) { resumed = resumed || s.resumedByMovement; });
    EXPECT_TRUE(resumed) << c.reason;
    EXPECT_EQ(status.phase, "moving") << c.reason;
    EXPECT_TRUE(status.allowFollowing) << c.reason;
    EXPECT_FALSE(status.suspended) << c.reason;
  }
}

TEST(MovementControllerTest, FreshMovementNeedsSpeedDurationAndDisplacement) {
  struct Case {
    const char* name;
    Vector3 velocity;
    double duration;
    bool resumes;
  };
  const Case cases[] = {
      {"brisk walk", {0.3F, 0.0F, 0.0F}, 0.6, true},
      {"sideways at 0.25 m/s", {0.0F, 0.0F, -0.25F}, 0.5, true},
      {"creeping at 0.1 m/s", {0.1F, 0.0F, 0.0F}, 2.0, false},
      {"a short lean of 6 cm", {0.5F, 0.0F, 0.0F}, 0.12, false},
      {"standing up", {0.0F, 0.6F, 0.0F}, 0.5, false},
  };
  for (const Case& c : cases) {
    Controller controller;
    MovementScene scene;
    scene.Stand(controller, 0.3);
    controller.Suspend();
    EXPECT_EQ(controller.Snapshot().reason, "EXTERNAL_SUSPENSION") << c.name;
    scene.Stand(controller, 0.3);
    Status status = scene.Walk(controller, c.velocity, c.duration);
    if (!c.resumes) status = scene.Stand(controller, 0.3);
    EXPECT_EQ(status.movementStarts, c.resumes ? 1 : 0) << c.name;
    EXPECT_EQ(controller.AllowFollowing(), c.resumes) << c.name;
  }
}

TEST(MovementControllerTest, RepeatedInvalidInputIsOneBreakInTheStream) {
  Controller controller;
  MovementScene scene;
  scene.Stand(controller, 0.2);
  Controller::Observation observation = scene.Next();
  observation.focused = false;
  controller.Step(observation);
  observation = scene.Next();
  observation.focused = false;
  const Status status = controller.Step(observation);
  EXPECT_EQ(status.inputGeneration, 2U);
  EXPECT_EQ(status.invalidObservations, 2);
  controller.AdvanceGeneration();
  EXPECT_EQ(controller.Snapshot().inputGeneration, 3U);
}

TEST(MovementControllerTest, ThreeSecondsOfStillnessCaptureOneResidence) {
  Controller controller;
  MovementScene scene;
  scene.Stand(controller, 0.2);
  scene.Walk(controller, kWalk, 0.6);
  scene.root.position = {0.0F, 1.5F, 0.8F};
  int captures = 0;
  Status captured;
  scene.Stand(controller, 3.4, [&](const Status& s) {
    if (s.captureResidence) {
      ++captures;
      captured = s;
    }
  });
  ASSERT_EQ(captures, 1);
  EXPECT_EQ(captured.phase, "residence");
  EXPECT_EQ(captured.reason, "RESIDENCE_CAPTURED");
  EXPECT_NEAR(captured.stoppedSeconds, 3.0, 0.021);
  EXPECT_FALSE(captured.allowFollowing);
  EXPECT_TRUE(captured.hasResidencePose);
  EXPECT_TRUE(captured.residencePosition.Equals(scene.root.position));
  EXPECT_EQ(captured.residences, 1);

  Status status = controller.Step(scene.Next());
  EXPECT_FALSE(status.captureResidence);
  EXPECT_EQ(status.phase, "residence");
  EXPECT_EQ(status.reason, "RESIDENCE_HELD");
  EXPECT_TRUE(controller.Residence());
  EXPECT_FALSE(status.allowFollowing);

  bool resumed = false;
  status = scene.Walk(controller, kWalk, 0.5, [&](const Status& s) { resumed = resumed || s.resumedByMovement; });
  EXPECT_TRUE(resumed);
  EXPECT_EQ(status.phase, "moving");
  EXPECT_FALSE(status.dwelling);
  EXPECT_TRUE(status.hasResidencePose);
  EXPECT_TRUE(status.allowFollowing);
}

TEST(MovementControllerTest, ResidenceTimerStartsOverWhenTheHeadDrifts) {
  Controller controller;
  MovementScene scene;
  scene.Stand(controller, 2.0);
  scene.Walk(controller, {0.03F, 0.0F, 0.0F}, 0.5);  // 15 mm of slow drift: too slow to move
  Status status = scene.Stand(controller, 2.0);
  EXPECT_EQ(status.residences, 0);
  EXPECT_EQ(status.movementStarts, 0);
  EXPECT_LT(status.stoppedSeconds, 2.6);
  status = scene.Stand(controller, 1.2);
  EXPECT_EQ(status.residences, 1);
}

TEST(MovementControllerTest, ResetForgetsSelectionAndClock) {
  Controller controller;
  MovementScene scene;
  scene.Stand(controller, 3.2);
  ASSERT_TRUE(controller.Residence());
  controller.Reset();
  Status status = controller.Snapshot();
  EXPECT_EQ(status.phase, "reset");
  EXPECT_EQ(status.reason, "EXPLICIT_RESET");
  EXPECT_FALSE(status.hasResidencePose);
  EXPECT_FALSE(status.dwelling);
  EXPECT_EQ(status.residences, 1);
  EXPECT_EQ(status.inputGeneration, 2U);

  controller.Reset("application calibration completed");
  EXPECT_EQ(controller.Snapshot().reason, "application calibration completed");

  scene.seconds -= 10.0;
  status = controller.Step(scene.Next());
  EXPECT_EQ(status.reason, "VELOCITY_WINDOW_WARMUP");
  EXPECT_TRUE(status.allowFollowing);
}

TEST(MovementControllerTest, DeltaEntryRunsOnItsOwnClock) {
  Controller controller;
  const Pose root{{0.0F, 1.5F, 0.5F}, Quaternion::identity};
  const auto step = [&](double delta, float z) {
    return controller.Step(true, true, root, true, false, false, false, delta, {0.0F, 1.6F, z}, Quaternion::identity,
                           1);
  };
  Status status = step(0.02, 0.0F);
  EXPECT_DOUBLE_EQ(status.observedSeconds, 0.02);
  EXPECT_DOUBLE_EQ(status.poseSeconds, 0.02);
  status = step(0.03, 0.0F);
  EXPECT_DOUBLE_EQ(status.observedSeconds, 0.05);

  for (const double bad : {0.0, -0.02, kNaN}) {
    status = step(bad, 0.0F);
    EXPECT_EQ(status.reason, "INVALID_INTERVAL") << bad;
    EXPECT_FALSE(status.allowFollowing) << bad;
  }
  EXPECT_EQ(status.inputGeneration, 2U);
  status = step(0.02, 0.0F);
  EXPECT_DOUBLE_EQ(status.observedSeconds, 0.07);
  EXPECT_EQ(status.reason, "WAITING_FOR_FRESH_MOVEMENT");
}

TEST(MovementControllerTest, HistoriesStayWithinTheirCap) {
  Controller::Options options;
  options.maximumObservationSamples = 3;
  options.stopConfirmationSeconds = 0.04F;
  options.residenceSeconds = 0.06F;
  options.minimumVelocityWindowSeconds = 0.04F;
  options.velocityWindowSeconds = 0.04F;
  Controller controller(options);
  MovementScene scene;
  // With three samples the stop history spans 40 ms, so stillness can never reach 60 ms.
  const Status status = scene.Stand(controller, 2.0);
  EXPECT_EQ(status.residences, 0);
  EXPECT_NEAR(status.stoppedSeconds, 0.04, 1e-9);
  EXPECT_EQ(status.phase, "following");
}

}  // namespace
}  // namespace oxu
