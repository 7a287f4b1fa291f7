#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "platform/engine/base/errors.h"
#include "runtime/placement/workspace_calibration_controller.h"
#include "tests/runtime/placement/calibration_fixture.h"

namespace oxu {
namespace {

using engine::Pose;
using engine::Quaternion;
using engine::Vector3;
using testing::CalibrationScene;
using Controller = OxuWorkspaceCalibrationController;
using Status = Controller::Status;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4F) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Steps until the head reference is accepted (0.25 s of a still head) and returns that step.
Status Prepare(Controller& controller, CalibrationScene& scene) {
  Status status = controller.Step(scene.Next());
  for (int i = 0; i < 20 && !status.referenceAccepted; ++i) {
    status = controller.Step(scene.Next());
  }
  return status;
}

TEST(CalibrationControllerTest, NewStatusWaitsForTheHead) {
  const Status status = Controller().Snapshot();
  EXPECT_EQ(status.phase, "preparing");
  EXPECT_EQ(status.reason, "WAITING_FOR_HEAD");
  EXPECT_EQ(status.preparation, "等待可靠头显追踪");
  EXPECT_EQ(status.stabilityReference, "raw world palms, 35mm anchor displacement; current head-yaw chest bounds");
  EXPECT_EQ(status.left.reason, "WAITING_FOR_TRACKING");
  EXPECT_EQ(status.left.detail, "等待可靠手追踪");
  EXPECT_TRUE(status.completionHeadYawRotation.Equals(Quaternion::identity));
}

TEST(CalibrationControllerTest, StillHeadAndHeldHandsCompleteOnce) {
  Controller controller;
  CalibrationScene scene;

  Status status = controller.Step(scene.Next());
  EXPECT_EQ(status.phase, "preparing");
  EXPECT_EQ(status.preparation, "头显追踪准备中 · 自然坐稳或站稳");
  EXPECT_TRUE(status.inputValid);
  EXPECT_FALSE(status.guideVisible);
  EXPECT_DOUBLE_EQ(status.preparationStarted, scene.Current().poseSeconds);

  status = Prepare(controller, scene);
  ASSERT_TRUE(status.referenceAccepted);
  EXPECT_NEAR(status.preparationElapsedSeconds, 0.25, 1e-6);
  EXPECT_EQ(status.referenceUpdates, 1);
  ExpectNear(status.targetRootPosition, {0.0F, 1.52F, 0.48F});
  ExpectNear(status.leftGuidePosition, {-0.14F, 1.24F, 0.385F});
  ExpectNear(status.rightGuidePosition, {0.14F, 1.24F, 0.385F});
  // The root already sits on the target, so the hands are judged in the same step.
  EXPECT_EQ(status.phase, "calibrating");
  EXPECT_EQ(status.reason, "STABLE_HAND_CANDIDATE");
  EXPECT_EQ(status.preparation, "双手自然放在胸前 · 不需要触碰面板");
  EXPECT_TRUE(status.guideVisible);
  EXPECT_TRUE(status.candidate);
  EXPECT_EQ(status.left.reason, "STABLE_HOLD");
  EXPECT_EQ(status.left.detail, "已识别 · 保持自然张手");
  EXPECT_NEAR(status.separationMetres, 0.28F, 1e-5F);
  const double holdStart = status.candidateStarted;

  for (int frame = 0; frame < 29; ++frame) {
    status = controller.Step(scene.Next());
    ASSERT_EQ(status.phase, "calibrating") << frame;
  }
  EXPECT_NEAR(status.progress, 1.45F / 1.5F, 1e-4F);
  EXPECT_DOUBLE_EQ(status.candidateStarted, holdStart);

  scene.head.rotation = Quaternion::Euler(10.0F, 0.0F, 0.0F);  // pitch alone keeps the yaw frame
  status = controller.Step(scene.Next());
  EXPECT_EQ(status.phase, "completed");
  EXPECT_EQ(status.reason, "CALIBRATION_COMPLETED");
  EXPECT_TRUE(status.completed);
  EXPECT_TRUE(status.completedThisStep);
  EXPECT_FALSE(status.guideVisible);
  EXPECT_FALSE(status.candidate);
  EXPECT_EQ(status.progress, 1.0F);
  EXPECT_EQ(status.completions, 1);
  ExpectNear(status.neutralLeftPalm, scene.left.palm);
  ExpectNear(status.neutralRightHeadYawLocal, {0.14F, -0.36F, 0.385F});
  ExpectNear(status.completionRootPosition, scene.root.position);
  EXPECT_TRUE(status.completionHeadRotation.Equals(scene.head.rotation));
  EXPECT_NEAR(Quaternion::Angle(status.completionHeadYawRotation, Quaternion::identity), 0.0F, 1e-3F);
  EXPECT_TRUE(status.neutralLeftWristOrientationValid);
  ExpectNear(status.neutralLeftWristUp, Vector3::up);

  // Completed is final: further steps and suspensions change nothing.
  scene.head.position = {5.0F, 0.0F, 5.0F};
  status = controller.Step(scene.Next());
  EXPECT_EQ(status.phase, "completed");
  EXPECT_FALSE(status.completedThisStep);
  controller.Suspend("HEAD_POSE_UNAVAILABLE");
  EXPECT_EQ(controller.Snapshot().reason, "CALIBRATION_COMPLETED");
  EXPECT_EQ(controller.Snapshot().interrupted, 0);
  EXPECT_EQ(controller.Snapshot().completions, 1);
}

TEST(CalibrationControllerTest, CompletionZeroesWristDataThatIsNotUsable) {
  Controller controller;
  CalibrationScene scene;
  scene.left.wrist = {kNaNf, 0.0F, 0.0F};
  scene.left.wristUp = {0.0F, kNaNf, 0.0F};
  scene.right.wristOrientationValid = false;
  Prepare(controller, scene);
  Status status;
  for (int frame = 0; frame < 40 && !status.completed; ++frame) status = controller.Step(scene.Next());
  ASSERT_TRUE(status.completedThisStep);
  ExpectNear(status.neutralLeftWrist, Vector3::zero, 0.0F);
  EXPECT_FALSE(status.neutralLeftWristOrientationValid);
  ExpectNear(status.neutralLeftWristForward, Vector3::zero, 0.0F);
  EXPECT_FALSE(status.neutralRightWristOrientationValid);
  ExpectNear(status.neutralRightWristForward, Vector3::zero, 0.0F);
  ExpectNear(status.neutralRightWrist, scene.right.wrist);
}

TEST(CalibrationControllerTest, RootAwayFromTargetRebuildsUntilSettled) {
  struct Case {
    const char* name;
    Pose root;
    bool rebuilding;
  };
  const Case cases[] = {
      {"on target", {{0.0F, 1.52F, 0.48F}, Quaternion::identity}, false},
      {"9 mm off", {{0.009F, 1.52F, 0.48F}, Quaternion::identity}, false},
      {"12 mm off", {{0.0F, 1.532F, 0.48F}, Quaternion::identity}, true},
      {"0.8 degrees turned", {{0.0F, 1.52F, 0.48F}, Quaternion::Euler(0.0F, 0.8F, 0.0F)}, false},
      {"1.5 degrees turned", {{0.0F, 1.52F, 0.48F}, Quaternion::Euler(0.0F, 1.5F, 0.0F)}, true},
  };
  for (const Case& c : cases) {
    Controller controller;
    CalibrationScene scene;
    scene.root = c.root;
    const Status status = Prepare(controller, scene);
    ASSERT_TRUE(status.referenceAccepted) << c.name;
    EXPECT_EQ(status.rebuilding, c.rebuilding) << c.name;
    EXPECT_EQ(status.guideVisible, !c.rebuilding) << c.name;
    EXPECT_EQ(status.phase, c.rebuilding ? "rebuilding" : "calibrating") << c.name;
    EXPECT_EQ(status.reason, c.rebuilding ? "GUIDE_REFERENCE_REBUILDING" : "STABLE_HAND_CANDIDATE") << c.name;
    if (c.rebuilding) {
      EXPECT_EQ(status.preparation, "正在调整胸前引导 · 双手可自然放松") << c.name;
      EXPECT_FALSE(status.candidate) << c.name;
      scene.root = {{0.0F, 1.52F, 0.48F}, Quaternion::identity};
      EXPECT_EQ(controller.Step(scene.Next()).reason, "STABLE_HAND_CANDIDATE") << c.name;
    }
  }
}

TEST(CalibrationControllerTest, HandMovingDuringTheHoldRestartsItWithFreshAnchors) {
  Controller controller;
  CalibrationScene scene;
  Prepare(controller, scene);
  for (int frame = 0; frame < 10; ++frame) controller.Step(scene.Next());

  scene.right.palm.x += 0.034F;  // within the 35 mm allowance
  Status status = controller.Step(scene.Next());
  EXPECT_TRUE(status.right.stable);
  EXPECT_NEAR(status.right.motionMetres, 0.034F, 1e-5F);
  EXPECT_NEAR(status.stableSeconds, 0.55, 1e-6);

  scene.left.palm.y += 0.036F;
  status = controller.Step(scene.Next());
  EXPECT_EQ(status.left.reason, "HAND_MOVED");
  EXPECT_EQ(status.left.detail, "左手移动较多 · 放松保持");
  EXPECT_FALSE(status.left.stable);
  EXPECT_EQ(status.right.reason, "STABLE_HOLD");
  EXPECT_TRUE(status.candidate);
  EXPECT_DOUBLE_EQ(status.candidateStarted, scene.Current().poseSeconds);
  EXPECT_EQ(status.stableSeconds, 0.0);
  EXPECT_EQ(status.progress, 0.0F);

  // Both anchors were re-taken: the right hand's earlier 34 mm no longer counts.
  scene.right.palm.x += 0.02F;
  status = controller.Step(scene.Next());
  EXPECT_TRUE(status.right.stable);
  EXPECT_NEAR(status.right.motionMetres, 0.02F, 1e-5F);

  scene.right.palm.x -= 0.06F;
  status = controller.Step(scene.Next());
  EXPECT_EQ(status.right.detail, "右手移动较多 · 放松保持");
  EXPECT_EQ(status.left.reason, "STABLE_HOLD");
}

TEST(CalibrationControllerTest, InvalidObservationsSuspendWithTheirReason) {
  struct Case {
    const char* name;
    std::function<void(Controller::Observation&, const Controller::Observation& previous)> change;
    const char* reason;
  };
  const Case cases[] = {
      {"non-finite time", [](auto& o, auto&) { o.seconds = kNaN; }, "INVALID_TIME"},
      {"infinite head time", [](auto& o, auto&) { o.poseSeconds = INFINITY; }, "INVALID_TIME"},
      {"repeated time", [](auto& o, auto& p) { o.seconds = p.seconds; }, "NON_MONOTONIC_TIME"},
      {"earlier time", [](auto& o, auto& p) { o.seconds = p.seconds - 1; }, "NON_MONOTONIC_TIME"},
      {"head sample from the future", [](auto& o, auto&) { o.poseSeconds = o.seconds + 2e-6; }, "STALE_OR_FUTURE_HEAD"},
      {"head sample too old",
       [](auto& o, auto&) { o.poseSeconds = o.seconds - (static_cast<double>(0.1F) + 2e-6); },
       "STALE_OR_FUTURE_HEAD"},
      {"head sample reused",
       [](auto& o, auto& p) { o.poseSeconds = p.poseSeconds; },
       "REUSED_HEAD_SAMPLE"},
      {"focus lost", [](auto& o, auto&) { o.focused = false; }, "FOCUS_LOST"},
      {"paused before blocked",
       [](auto& o, auto&) {
         o.paused = true;
         o.systemBlocked = true;
       },
       "APP_PAUSED"},
      {"system blocked", [](auto& o, auto&) { o.systemBlocked = true; }, "SYSTEM_BLOCKED"},
      {"origin pending", [](auto& o, auto&) { o.originPending = true; }, "ORIGIN_PENDING"},
      {"head unavailable", [](auto& o, auto&) { o.currentHeadAvailable = false; }, "HEAD_POSE_UNAVAILABLE"},
      {"head rotation not unit",
       [](auto& o, auto&) { o.head.rotation = {0.0F, 0.0F, 0.0F, 1.01F}; },
       "HEAD_POSE_UNAVAILABLE"},
      {"root position not finite", [](auto& o, auto&) { o.root.position.z = kNaNf; }, "HEAD_POSE_UNAVAILABLE"},
  };
  for (const Case& c : cases) {
    Controller controller;
    CalibrationScene scene;
    Prepare(controller, scene);
    const Controller::Observation previous = scene.Current();
    Controller::Observation observation = scene.Next();
    c.change(observation, previous);
    const Status status = controller.Step(observation);
    EXPECT_EQ(status.reason, c.reason) << c.name;
    EXPECT_EQ(status.phase, "preparing") << c.name;
    EXPECT_FALSE(status.inputValid) << c.name;
    EXPECT_FALSE(status.prepared) << c.name;
    EXPECT_FALSE(status.candidate) << c.name;
    EXPECT_TRUE(status.hasReference) << c.name;
    EXPECT_EQ(status.interrupted, 1) << c.name;
    EXPECT_EQ(status.left.reason, "WAITING_FOR_TRACKING") << c.name;
    EXPECT_EQ(status.preparation, std::string(c.reason) == "ORIGIN_PENDING" ? "系统坐标待回正 · 校准进度已清除"
                                                                            : "追踪准备中 · 保持自然坐姿或站姿")
        << c.name;
  }
}

TEST(CalibrationControllerTest, HeadAgeToleranceIsOneMicrosecond) {
  Controller controller;
  CalibrationScene scene;
  Controller::Observation observation = scene.Next();
  observation.poseSeconds = observation.seconds - (static_cast<double>(0.1F) + 0.5e-6);
  EXPECT_TRUE(controller.Step(observation).inputValid);
}

TEST(CalibrationControllerTest, SuspensionKeepsTheLastWallTime) {
  Controller controller;
  CalibrationScene scene;
  controller.Step(scene.Next());
  const Controller::Observation accepted = scene.Current();
  Controller::Observation repeated = accepted;
  EXPECT_EQ(controller.Step(repeated).reason, "NON_MONOTONIC_TIME");
  repeated.seconds = accepted.seconds - 0.001;
  repeated.poseSeconds = repeated.seconds - 0.01;
  EXPECT_EQ(controller.Step(repeated).reason, "NON_MONOTONIC_TIME");
  EXPECT_TRUE(controller.Step(scene.Next()).inputValid);
}

TEST(CalibrationControllerTest, HeadSampleGapAndEpochChangeRestartPreparationInTheSameStep) {
  struct Case {
    const char* name;
    double advance;
    std::uint64_t epoch;
    const char* reason;
  };
  const Case cases[] = {
      {"gap beyond 100ms", 0.12, 1, "OBSERVATION_GAP"},
      {"new tracking epoch", CalibrationScene::kFrame, 2, "TRACKING_EPOCH_CHANGED"},
  };
  for (const Case& c : cases) {
    Controller controller;
    CalibrationScene scene;
    Prepare(controller, scene);
    controller.Step(scene.Next());
    scene.seconds += c.advance - CalibrationScene::kFrame;
    Controller::Observation observation = scene.Next();
    observation.trackingEpoch = c.epoch;
    Status status = controller.Step(observation);
    EXPECT_EQ(status.reason, c.reason) << c.name;
    EXPECT_TRUE(status.inputValid) << c.name;
    EXPECT_EQ(status.phase, "preparing") << c.name;
    EXPECT_EQ(status.interrupted, 1) << c.name;
    EXPECT_DOUBLE_EQ(status.preparationStarted, observation.poseSeconds) << c.name;
    // The head sample time was kept, so the next frame is neither a gap nor a reused sample.
    observation.seconds += CalibrationScene::kFrame;
    observation.poseSeconds += CalibrationScene::kFrame;
    status = controller.Step(observation);
    EXPECT_TRUE(status.inputValid) << c.name;
    EXPECT_EQ(status.interrupted, 1) << c.name;
  }
}

TEST(CalibrationControllerTest, HeadLeavingTheReferenceDiscardsIt) {
  struct Case {
    const char* name;
    float referenceYaw;
    Pose moved;
    bool discarded;
  };
  const Case cases[] = {
      {"9 cm step", 0.0F, {{0.09F, 1.6F, 0.0F}, Quaternion::identity}, false},
      {"11 cm step", 0.0F, {{0.0F, 1.6F, 0.11F}, Quaternion::identity}, true},
      {"turn of 19 degrees", 0.0F, {{0.0F, 1.6F, 0.0F}, Quaternion::Euler(0.0F, 19.0F, 0.0F)}, false},
      {"turn of 21 degrees", 0.0F, {{0.0F, 1.6F, 0.0F}, Quaternion::Euler(0.0F, -21.0F, 0.0F)}, true},
      {"15 degrees across north", 350.0F, {{0.0F, 1.6F, 0.0F}, Quaternion::Euler(0.0F, 5.0F, 0.0F)}, false},
      {"25 degrees across north", 350.0F, {{0.0F, 1.6F, 0.0F}, Quaternion::Euler(0.0F, 15.0F, 0.0F)}, true},
      {"pitch of 40 degrees", 0.0F, {{0.0F, 1.6F, 0.0F}, Quaternion::Euler(40.0F, 0.0F, 0.0F)}, false},
  };
  for (const Case& c : cases) {
    Controller controller;
    CalibrationScene scene;
    scene.head.rotation = Quaternion::Euler(0.0F, c.referenceYaw, 0.0F);
    scene.root.rotation = scene.head.rotation;
    scene.root.position = Controller::ComfortableRootPosition(scene.head, 0.48F, 0.08F, 0.0F);
    ASSERT_TRUE(Prepare(controller, scene).prepared) << c.name;
    scene.head = c.moved;
    const Status status = controller.Step(scene.Next());
    EXPECT_EQ(status.prepared, !c.discarded) << c.name;
    EXPECT_TRUE(status.hasReference) << c.name;
    if (c.discarded) {
      EXPECT_EQ(status.reason, "REFERENCE_CHANGED") << c.name;
      EXPECT_EQ(status.phase, "preparing") << c.name;
      EXPECT_FALSE(status.guideVisible) << c.name;
      EXPECT_DOUBLE_EQ(status.preparationStarted, scene.Current().poseSeconds) << c.name;
    }
  }
}

TEST(CalibrationControllerTest, HeadMovingDuringPreparationRestartsIt) {
  struct Case {
    const char* name;
    Pose head;
    bool restarts;
  };
  const Case cases[] = {
      {"14 mm", {{0.014F, 1.6F, 0.0F}, Quaternion::identity}, false},
      {"16 mm", {{0.016F, 1.6F, 0.0F}, Quaternion::identity}, true},
      {"2.5 degree roll", {{0.0F, 1.6F, 0.0F}, Quaternion::Euler(0.0F, 0.0F, 2.5F)}, false},
      {"3.5 degree roll", {{0.0F, 1.6F, 0.0F}, Quaternion::Euler(0.0F, 0.0F, 3.5F)}, true},
  };
  for (const Case& c : cases) {
    Controller controller;
    CalibrationScene scene;
    const double start = controller.Step(scene.Next()).preparationStarted;
    controller.Step(scene.Next());
    scene.head = c.head;
    const Status status = controller.Step(scene.Next());
    EXPECT_DOUBLE_EQ(status.preparationStarted, c.restarts ? scene.Current().poseSeconds : start) << c.name;
  }
}

TEST(CalibrationControllerTest, HandsThatAreNotReadyExplainWhy) {
  using Hand = Controller::Hand;
  struct Case {
    const char* name;
    std::function<void(Hand& left, Hand& right)> change;
    const char* leftReason;
    const char* leftDetail;
    float separation;
    const char* rightReason = "READY";
  };
  const auto moveLeft = [](Vector3 offset) { return [offset](Hand& left, Hand&) { left.palm += offset; }; };
  const Case cases[] = {
      {"tracking lost with a text",
       [](Hand& left, Hand&) {
         left.reliable = false;
         left.trackingReason = "左手追踪不稳定";
       },
       "HAND_TRACKING", "左手追踪不稳定", 0.28F},
      {"tracking lost without a text", [](Hand& left, Hand&) { left.reliable = false; }, "HAND_TRACKING",
       "等待可靠手追踪", 0.28F},
      // An unknown palm leaves no valid separation, which the eligible hand is told about.
      {"palm not finite", [](Hand& left, Hand&) { left.palm.x = kNaNf; }, "HAND_TRACKING", "等待可靠手追踪", 0.0F,
       "HAND_SEPARATION"},
      {"not open without a text", [](Hand& left, Hand&) { left.open = false; }, "HAND_NOT_OPEN", "自然张开全部手指",
       0.28F},
      {"not open with a text",
       [](Hand& left, Hand&) {
         left.open = false;
         left.openReason = "手指未伸直";
       },
       "HAND_NOT_OPEN", "手指未伸直", 0.28F},
      {"at eye level minus 9 cm", moveLeft({0.0F, 0.27F, 0.0F}), "HAND_POSITION", "手放低一些至自然胸前", 0.0F},
      {"at eye level minus 63 cm", moveLeft({0.0F, -0.27F, 0.0F}), "HAND_POSITION", "手抬高一些至自然胸前", 0.0F},
      {"11 cm ahead", moveLeft({0.0F, 0.0F, -0.275F}), "HAND_POSITION", "手向前一些", 0.0F},
      {"66 cm ahead", moveLeft({0.0F, 0.0F, 0.275F}), "HAND_POSITION", "手收近一些", 0.0F},
      {"41 cm to the side",
       [](Hand& left, Hand& right) {
         left.palm.x = -0.41F;
         right.palm.x = -0.05F;
       },
       "HAND_POSITION", "双手放在视野中央", 0.36F},
      {"palms exactly 10 cm apart",
       [](Hand& left, Hand& right) {
         left.palm.x = -0.05F;
         right.palm.x = 0.05F;
       },
       "HAND_SEPARATION", "双手稍微分开", 0.1F, "HAND_SEPARATION"},
      {"palms exactly 60 cm apart",
       [](Hand& left, Hand& right) {
         left.palm.x = -0.25F;
         right.palm.x = 0.35F;
       },
       "HAND_SEPARATION", "双手稍微靠近", 0.6F, "HAND_SEPARATION"},
  };
  for (const Case& c : cases) {
    Controller controller;
    CalibrationScene scene;
    c.change(scene.left, scene.right);
    const Status status = Prepare(controller, scene);
    ASSERT_TRUE(status.prepared) << c.name;
    EXPECT_EQ(status.phase, "calibrating") << c.name;
    EXPECT_EQ(status.reason, "HANDS_NOT_READY") << c.name;
    EXPECT_FALSE(status.candidate) << c.name;
    EXPECT_EQ(status.left.reason, c.leftReason) << c.name;
    EXPECT_EQ(status.left.detail, c.leftDetail) << c.name;
    if (c.separation != 0.0F) {
      EXPECT_NEAR(status.separationMetres, c.separation, 1e-5F) << c.name;
    }
    EXPECT_EQ(status.right.reason, c.rightReason) << c.name;
    if (std::string(c.rightReason) == "READY") {
      EXPECT_EQ(status.right.detail, "已识别 · 等待双手稳定") << c.name;
    }
  }
}

TEST(CalibrationControllerTest, HandCodesAreCopiedAndWorldPalmZeroedWhenNotFinite) {
  Controller controller;
  CalibrationScene scene;
  scene.left.trackingCode = "HAND_NOT_TRACKED";
  scene.left.openCode = "FINGER_CURLED";
  scene.left.palm = {kNaNf, 1.0F, 1.0F};
  const Status status = Prepare(controller, scene);
  EXPECT_EQ(status.left.rawTrackingCode, "HAND_NOT_TRACKED");
  EXPECT_EQ(status.left.rawOpenCode, "FINGER_CURLED");
  EXPECT_FALSE(status.left.reliable);
  EXPECT_FALSE(status.left.inChest);
  EXPECT_TRUE(status.left.worldPalm.Equals(Vector3::zero));
}

TEST(CalibrationControllerTest, ResetForgetsReferenceAndCompletionButKeepsCounters) {
  Controller controller;
  CalibrationScene scene;
  Prepare(controller, scene);
  Status status;
  for (int frame = 0; frame < 40 && !status.completed; ++frame) status = controller.Step(scene.Next());
  ASSERT_TRUE(status.completed);

  controller.Reset("USER_RECALIBRATION");
  status = controller.Snapshot();
  EXPECT_EQ(status.phase, "preparing");
  EXPECT_EQ(status.reason, "USER_RECALIBRATION");
  EXPECT_FALSE(status.completed);
  EXPECT_FALSE(status.hasReference);
  EXPECT_EQ(status.completions, 1);
  EXPECT_EQ(status.referenceUpdates, 1);
  ExpectNear(status.neutralLeftPalm, scene.left.palm);

  // The wall clock is forgotten too, so an earlier time is accepted after a reset.
  scene.seconds -= 1.0;
  status = controller.Step(scene.Next());
  EXPECT_TRUE(status.inputValid);
  status = Prepare(controller, scene);
  EXPECT_EQ(status.referenceUpdates, 2);
  EXPECT_EQ(status.reason, "STABLE_HAND_CANDIDATE");
}

TEST(CalibrationControllerTest, SuspendKeepsTheReferencePositions) {
  Controller controller;
  CalibrationScene scene;
  Prepare(controller, scene);
  controller.Suspend("ORIGIN_PENDING");
  const Status status = controller.Snapshot();
  EXPECT_EQ(status.reason, "ORIGIN_PENDING");
  EXPECT_EQ(status.preparation, "系统坐标待回正 · 校准进度已清除");
  EXPECT_FALSE(status.prepared);
  EXPECT_TRUE(status.hasReference);
  ExpectNear(status.targetRootPosition, {0.0F, 1.52F, 0.48F});
  EXPECT_EQ(status.interrupted, 1);
}

TEST(CalibrationControllerTest, InChestUsesTheHeadYawFrameWithStrictBounds) {
  const Controller controller;
  const Pose facingRight{{1.0F, 1.6F, 2.0F}, Quaternion::Euler(25.0F, 90.0F, 10.0F)};
  struct Case {
    Vector3 local;  // right, up, ahead of the head's heading
    bool inside;
  };
  const Case cases[] = {
      {{0.0F, -0.36F, 0.385F}, true},   {{0.39F, -0.36F, 0.385F}, true}, {{-0.41F, -0.36F, 0.385F}, false},
      {{0.0F, -0.095F, 0.385F}, false}, {{0.0F, -0.105F, 0.385F}, true}, {{0.0F, -0.625F, 0.385F}, false},
      {{0.0F, -0.36F, 0.115F}, false},  {{0.0F, -0.36F, 0.64F}, true},   {{0.0F, -0.36F, 0.655F}, false},
  };
  for (const Case& c : cases) {
    // Facing +x: ahead is +x, right is −z.
    const Vector3 world = facingRight.position + Vector3(c.local.z, c.local.y, -c.local.x);
    EXPECT_EQ(controller.InChest(world, facingRight), c.inside) << c.local;
  }
  EXPECT_FALSE(controller.InChest({kNaNf, 1.0F, 1.0F}, facingRight));
  EXPECT_FALSE(controller.InChest({1.385F, 1.24F, 2.0F}, {facingRight.position, {0.0F, 0.0F, 0.0F, 0.5F}}));
}

TEST(CalibrationControllerTest, ComfortableRootPositionFollowsHeadingAndPitch) {
  struct Case {
    const char* name;
    Quaternion head;
    float pitch;
    Vector3 expected;
  };
  const Case cases[] = {
      {"straight ahead", Quaternion::identity, 0.0F, {0.0F, 1.52F, 0.48F}},
      {"head pitch and roll ignored", Quaternion::Euler(-30.0F, 0.0F, 20.0F), 0.0F, {0.0F, 1.52F, 0.48F}},
      {"heading 90 degrees", Quaternion::Euler(0.0F, 90.0F, 0.0F), 0.0F, {0.48F, 1.52F, 0.0F}},
      {"pitch 30 degrees down", Quaternion::identity, 30.0F, {0.0F, 1.6F - 0.24F - 0.08F, 0.48F * 0.8660254F}},
  };
  for (const Case& c : cases) {
    const Vector3 position = Controller::ComfortableRootPosition({{0.0F, 1.6F, 0.0F}, c.head}, 0.48F, 0.08F, c.pitch);
    ExpectNear(position, c.expected);
  }
  const Pose head{{0.0F, 1.6F, 0.0F}, Quaternion::identity};
  const char* message = "Application placement requires a finite current pose and finite placement options.";
  const std::function<void()> invalid[] = {
      [&] { (void)Controller::ComfortableRootPosition({{kNaNf, 0, 0}, Quaternion::identity}, 0.48F, 0.08F, 0); },
      [&] { (void)Controller::ComfortableRootPosition({{0, 0, 0}, {0, 0, 0, 2}}, 0.48F, 0.08F, 0); },
      [&] { (void)Controller::ComfortableRootPosition(head, 0.0F, 0.08F, 0); },
      [&] { (void)Controller::ComfortableRootPosition(head, INFINITY, 0.08F, 0); },
      [&] { (void)Controller::ComfortableRootPosition(head, 0.48F, -0.01F, 0); },
      [&] { (void)Controller::ComfortableRootPosition(head, 0.48F, 0.08F, kNaNf); },
  };
  for (const auto& call : invalid) {
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const engine::ArgumentException& error) {
      EXPECT_STREQ(error.what(), message);
    }
  }
  ExpectNear(Controller::ComfortableRootPosition(head, 0.48F, 0.0F, 0), {0.0F, 1.6F, 0.48F});
}

TEST(CalibrationControllerTest, InvalidOptionsLeaveNoController) {
  Controller::Options options;
  options.guideHalfSeparationMetres = 0.05F;
  EXPECT_THROW(Controller{options}, engine::ArgumentException);
  options = {};
  options.calibrationSeconds = 3.0F;
  EXPECT_EQ(Controller(options).OptionsSnapshot().calibrationSeconds, 3.0F);
}

}  // namespace
}  // namespace oxu
