// Head following after calibration: the enter and exit thresholds per axis, the pitch limit,
// residence, and the interaction range with its once-per-excursion cancellation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "runtime_test_support.h"
#include "runtime/following/movement_projection.h"
#include "platform/engine/ui/text.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

float Signed(float degrees) { return degrees > 180.0F ? degrees - 360.0F : degrees; }

class RuntimeFollowing : public RuntimeScene {
 protected:
  void SetUp() override { LaunchCalibrated(); }

  // Moves the head at `velocity` (m/s) for `seconds`, one frame at a time, looking along `rotation`.
  void Walk(const Vector3& velocity, double seconds, const Quaternion& rotation,
            const std::function<void()>& eachFrame = {}) {
    const int frames = static_cast<int>(seconds * 72.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
      head_ = head_ + velocity * static_cast<float>(kFrame);
      SetHead(head_, rotation);
      Step();
      if (eachFrame) eachFrame();
    }
  }
  float WorkspaceYaw() const { return Signed(Runtime()->Workspace()->rotation().eulerAngles().y); }
  float WorkspacePitch() const { return Signed(Runtime()->Workspace()->rotation().eulerAngles().x); }

  Vector3 head_{0.0F, 1.6F, 0.0F};
};

struct YawCase {
  float headYaw;
  bool turns;
};

class RuntimeYawFollowing : public RuntimeFollowing, public ::testing::WithParamInterface<YawCase> {};

TEST_P(RuntimeYawFollowing, WorkspaceTurnsOnlyPastTheEnterThresholdAndChasesToTheExitThreshold) {
  Runtime()->Button("button:follow");
  const Quaternion look = Quaternion::Euler(0.0F, GetParam().headYaw, 0.0F);
  float largestYaw = 0;
  bool chased = false;
  Walk({0.0F, 0.0F, 0.6F}, 3.0, look, [&] {
    largestYaw = std::max(largestYaw, std::fabs(WorkspaceYaw()));
    chased = chased || Runtime()->Follow().yawChasing;
  });
  ASSERT_TRUE(Runtime()->MovementController().Snapshot().allowFollowing) << "walking grants following";
  if (GetParam().turns) {
    EXPECT_TRUE(chased);
    EXPECT_GE(WorkspaceYaw(), GetParam().headYaw - 4.0F);
    EXPECT_FALSE(Runtime()->Follow().yawChasing) << "chasing ends within the exit threshold";
  } else {
    EXPECT_FALSE(chased);
    EXPECT_LT(largestYaw, 0.01F);
  }
}

INSTANTIATE_TEST_SUITE_P(Turns, RuntimeYawFollowing,
                         ::testing::Values(YawCase{7.0F, false}, YawCase{9.0F, true}, YawCase{-9.0F, true}));

TEST_F(RuntimeFollowing, FollowedPitchIsLimitedToFifteenDegrees) {
  Runtime()->Button("button:follow");
  Walk({0.0F, 0.0F, 0.6F}, 3.0, Quaternion::Euler(40.0F, 0.0F, 0.0F));
  EXPECT_GT(WorkspacePitch(), 12.0F);
  EXPECT_LE(WorkspacePitch(), 15.01F);
}

TEST_F(RuntimeFollowing, PositionChaseStartsPastTheEnterDistanceAndEndsWithinTheExitDistance) {
  Runtime()->Button("button:follow");
  const Vector3 start = Runtime()->Workspace()->position();
  float headTravelAtFirstMove = -1;
  Walk({0.0F, 0.0F, 0.5F}, 2.0, Quaternion::identity, [&] {
    if (headTravelAtFirstMove < 0 && Vector3::Distance(Runtime()->Workspace()->position(), start) > 1e-6F) {
      headTravelAtFirstMove = head_.z;
    }
  });
  ASSERT_GT(headTravelAtFirstMove, 0.0F);
  EXPECT_GT(headTravelAtFirstMove, 0.125F);
  EXPECT_LT(headTravelAtFirstMove, 0.125F + 0.5F / 36.0F);
  Walk({}, 1.0, Quaternion::identity);
  EXPECT_FALSE(Runtime()->Follow().positionChasing);
  const Vector3 target = head_ + Vector3{0.0F, -0.08F, 0.48F};
  EXPECT_LE(Vector3::Distance(Runtime()->Workspace()->position(), target), 0.0625F);
}

TEST_F(RuntimeFollowing, StandingStillThreeSecondsCapturesAResidenceThatHoldsTheWorkspace) {
  Runtime()->Button("button:follow");
  Walk({0.0F, 0.0F, 0.5F}, 1.5, Quaternion::identity);
  Walk({}, 4.0, Quaternion::identity);
  const auto movement = Runtime()->MovementController().Snapshot();
  EXPECT_TRUE(movement.dwelling);
  EXPECT_EQ(movement.residences, 1);
  ASSERT_TRUE(Runtime()->View()->statusLabel);
  EXPECT_EQ(Runtime()->View()->statusLabel->text().rfind("跟随 · 已驻留，再移动恢复", 0), 0U);
  const Vector3 held = Runtime()->Workspace()->position();
  SetHead(head_, Quaternion::Euler(0.0F, 30.0F, 0.0F));  // turning in place is no fresh movement
  Step(72);
  EXPECT_EQ(Runtime()->Workspace()->position(), held);
  EXPECT_TRUE(Runtime()->Follow().suspended);
}

TEST_F(RuntimeFollowing, AZeroFrameTimeStopsTheChaseUntilFreshMovement) {
  Runtime()->Button("button:follow");
  Walk({0.0F, 0.0F, 0.5F}, 1.0, Quaternion::identity);
  ASSERT_TRUE(Runtime()->MovementController().Snapshot().allowFollowing);
  // The clock moves on while the frame itself has no length.
  static_cast<engine::ManualClock&>(engine_.clock()).Advance(kFrame);
  engine_.Step(0.0);
  EXPECT_EQ(Runtime()->MovementController().Snapshot().reason, "CURRENT_POSE_UNAVAILABLE");
  ASSERT_FALSE(Report().movementObservations.empty());
  const auto& refused = *Report().movementObservations.back();
  EXPECT_EQ(refused.reason, "CURRENT_POSE_UNAVAILABLE");
  EXPECT_FALSE(refused.currentHeadAvailable);
  EXPECT_TRUE(refused.projection) << "the head itself is still usable, so the row keeps its projection";
  EXPECT_TRUE(Runtime()->Follow().suspended);
  EXPECT_FALSE(Runtime()->Follow().positionChasing);
  const auto status = [this] { return Runtime()->View()->statusLabel->text(); };
  EXPECT_EQ(status().rfind("跟随暂不可用 · 等待可靠移动", 0), 0U) << status();
  SetHead(head_, Quaternion::identity);
  Step(10);  // standing still is no fresh movement
  EXPECT_FALSE(Runtime()->MovementController().Snapshot().allowFollowing);
  Walk({0.0F, 0.0F, 0.5F}, 1.0, Quaternion::identity);
  EXPECT_TRUE(Runtime()->MovementController().Snapshot().allowFollowing);
  EXPECT_EQ(status().rfind("跟随 · 检测到连续位移", 0), 0U) << status();
}

TEST_F(RuntimeFollowing, FixedModeNeverMovesTheWorkspace) {
  const Vector3 placed = Runtime()->Workspace()->position();
  Walk({0.3F, 0.0F, 0.5F}, 1.5, Quaternion::Euler(0.0F, 25.0F, 0.0F));
  EXPECT_EQ(Runtime()->Workspace()->position(), placed);
  EXPECT_TRUE(Runtime()->Follow().suspended);
  EXPECT_EQ(Runtime()->Follow().reason, "MANUAL_FIXED") << "the movement controller refuses in the fixed mode";
}

TEST_F(RuntimeFollowing, LeavingTheInteractionRangeCancelsOncePerExcursion) {
  auto view = Runtime()->View();
  ASSERT_TRUE(view->OpenSettingsPanel());  // an interaction that the range check must cancel
  const auto epoch = Runtime()->Epoch();
  Walk({0.0F, 0.0F, -1.0F}, 0.8, Quaternion::identity);  // 0.48 + 0.8 m away from the workspace
  EXPECT_TRUE(Runtime()->InteractionRangeCancelled());
  EXPECT_FALSE(view->settingsOpen);
  EXPECT_EQ(Runtime()->Follow().outOfRangeCancellations, 1);
  // The range check's own advance, then the closing settings panel's.
  EXPECT_EQ(Runtime()->Epoch(), epoch + 2);
  Walk({}, 1.0, Quaternion::identity);
  EXPECT_EQ(Runtime()->Follow().outOfRangeCancellations, 1) << "staying out does not cancel again";

  Walk({0.0F, 0.0F, 1.0F}, 0.8, Quaternion::identity);
  EXPECT_FALSE(Runtime()->InteractionRangeCancelled()) << "back in range re-arms";
  ASSERT_TRUE(view->OpenSettingsPanel());
  Walk({0.0F, 0.0F, -1.0F}, 0.8, Quaternion::identity);
  EXPECT_EQ(Runtime()->Follow().outOfRangeCancellations, 2);
  EXPECT_EQ(EventsOfKind("InteractionRangeCancelled"), 2);
}

TEST_F(RuntimeFollowing, OutOfRangeWithoutActiveInteractionCancelsNothing) {
  Walk({0.0F, 0.0F, -1.0F}, 0.8, Quaternion::identity);
  EXPECT_EQ(Runtime()->Follow().outOfRangeCancellations, 0);
  EXPECT_EQ(Runtime()->Epoch(), 1U);
}

TEST_F(RuntimeFollowing, MovementObservationsCarryTheProjectionWhileTheHeadIsUsable) {
  Runtime()->Button("button:follow");
  Walk({0.0F, 0.0F, 0.5F}, 1.0, Quaternion::identity);
  ASSERT_FALSE(Report().movementObservations.empty());
  const auto& row = *Report().movementObservations.back();
  EXPECT_TRUE(row.currentHeadAvailable);
  EXPECT_TRUE(row.following);
  ASSERT_TRUE(row.projection);
  const auto* evidence = row.projection.As<MovementProjectionEvidence>();
  ASSERT_NE(evidence, nullptr);
  EXPECT_TRUE(evidence->eyeValid);
  EXPECT_EQ(evidence->schemaVersion, 2);
  EXPECT_EQ(evidence->eyePosition, row.head.position);
  EXPECT_EQ(evidence->rootPosition, row.root.position);
}

}  // namespace
}  // namespace oxu::testing
