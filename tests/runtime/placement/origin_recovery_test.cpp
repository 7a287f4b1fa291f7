#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "platform/engine/math/pose.h"
#include "platform/engine/math/quaternion.h"
#include "runtime/placement/workspace_origin_recovery.h"

namespace oxu {
namespace {

using engine::Pose;
using engine::Quaternion;
using Recovery = OxuWorkspaceOriginRecovery;

const Pose kMapping{{0.2F, 0.0F, -0.1F}, Quaternion::Euler(0.0F, 30.0F, 0.0F)};

TEST(OriginRecoveryTest, NewRecoveryHasObservedNoChange) {
  const Recovery::Status status = Recovery().Snapshot();
  EXPECT_FALSE(status.requiresManualRecovery);
  EXPECT_EQ(status.generation, 0U);
  EXPECT_EQ(status.originType, -1);
  EXPECT_EQ(status.lastPositiveRecenterCount, -1);
  EXPECT_EQ(status.reason, "no origin change observed");
  EXPECT_EQ(status.strategy, "explicit valid-head application recenter; automatic origin mapping unavailable");
  EXPECT_TRUE(status.pendingRotation.Equals(Quaternion::identity));
}

TEST(OriginRecoveryTest, PendingOriginChangeRequiresRecoveryOncePerGeneration) {
  struct Case {
    const char* name;
    std::optional<Pose> pose;
    bool poseValid;
    const char* reason;
  };
  const Case cases[] = {
      {"with a mapping pose", kMapping, true, "origin change pending; application recenter required"},
      {"without a pose", std::nullopt, false,
       "origin change has no reliable mapping pose; application recenter required"},
      {"with a non-unit rotation", Pose{{0, 0, 0}, {0, 0, 0, 1.1F}}, false,
       "origin change has no reliable mapping pose; application recenter required"},
      {"with a non-finite position", Pose{{std::numeric_limits<float>::quiet_NaN(), 0, 0}, Quaternion::identity},
       false, "origin change has no reliable mapping pose; application recenter required"},
  };
  for (const Case& c : cases) {
    Recovery recovery;
    EXPECT_TRUE(recovery.NotifyPending(2, c.pose)) << c.name;
    Recovery::Status status = recovery.Snapshot();
    EXPECT_TRUE(recovery.RequiresManualRecovery()) << c.name;
    EXPECT_EQ(recovery.Generation(), 1U) << c.name;
    EXPECT_EQ(status.originType, 2) << c.name;
    EXPECT_EQ(status.pendingPoseValid, c.poseValid) << c.name;
    EXPECT_EQ(status.invalidPendingPoses, c.poseValid ? 0 : 1) << c.name;
    EXPECT_EQ(status.reason, c.reason) << c.name;
    EXPECT_TRUE(status.pendingPosition.Equals(c.poseValid ? kMapping.position : engine::Vector3::zero)) << c.name;

    // A second notice while recovery is owed keeps the generation.
    EXPECT_FALSE(recovery.NotifyPending(1, kMapping)) << c.name;
    status = recovery.Snapshot();
    EXPECT_EQ(status.generation, 1U) << c.name;
    EXPECT_EQ(status.pendingNotifications, 2) << c.name;
    EXPECT_EQ(status.originType, 1) << c.name;
    EXPECT_TRUE(status.pendingPoseValid) << c.name;
  }
}

TEST(OriginRecoveryTest, SystemRecenterCountsAreVersioned) {
  Recovery recovery;
  EXPECT_TRUE(recovery.NotifySystemRecenter(3));
  EXPECT_EQ(recovery.Snapshot().reason, "system recenter observed; application recenter required");
  ASSERT_TRUE(recovery.ResolveManual(true, 1));

  // The same positive count again is a duplicate and changes nothing else.
  const Recovery::Status before = recovery.Snapshot();
  EXPECT_FALSE(recovery.NotifySystemRecenter(3));
  Recovery::Status status = recovery.Snapshot();
  EXPECT_FALSE(status.requiresManualRecovery);
  EXPECT_EQ(status.duplicateRecenterNotifications, 1);
  EXPECT_EQ(status.recenterNotifications, 2);
  EXPECT_EQ(status.reason, before.reason);
  EXPECT_EQ(status.generation, before.generation);

  EXPECT_TRUE(recovery.NotifySystemRecenter(4));
  EXPECT_EQ(recovery.Generation(), 2U);
  EXPECT_EQ(recovery.Snapshot().lastPositiveRecenterCount, 4);
  ASSERT_TRUE(recovery.ResolveManual(true, 2));

  // Unversioned counts always demand recovery, and never count as duplicates.
  for (const std::int32_t count : {0, -1, 0}) {
    EXPECT_TRUE(recovery.NotifySystemRecenter(count)) << count;
    status = recovery.Snapshot();
    EXPECT_EQ(status.reason, "system recenter observed with unversioned count; application recenter required");
    EXPECT_EQ(status.lastPositiveRecenterCount, 4);
    ASSERT_TRUE(recovery.ResolveManual(true, recovery.Generation()));
  }
  EXPECT_EQ(recovery.Snapshot().duplicateRecenterNotifications, 1);
  EXPECT_EQ(recovery.Snapshot().manualRecoveries, 5);
}

TEST(OriginRecoveryTest, ManualRecoveryNeedsAValidHeadAndTheCurrentGeneration) {
  Recovery recovery;
  EXPECT_FALSE(recovery.ResolveManual(true, 0));  // nothing to recover
  recovery.NotifyPending(0, kMapping);
  recovery.ResolveManual(true, 1);
  recovery.NotifySystemRecenter(1);
  ASSERT_EQ(recovery.Generation(), 2U);

  struct Case {
    bool validHead;
    std::uint64_t generation;
  };
  for (const Case c : {Case{false, 2}, Case{true, 1}, Case{true, 3}}) {
    EXPECT_FALSE(recovery.ResolveManual(c.validHead, c.generation)) << c.validHead << " " << c.generation;
    EXPECT_TRUE(recovery.RequiresManualRecovery());
  }
  EXPECT_TRUE(recovery.ResolveManual(true, 2));
  const Recovery::Status status = recovery.Snapshot();
  EXPECT_FALSE(status.requiresManualRecovery);
  EXPECT_TRUE(status.headValid);
  EXPECT_EQ(status.lastResolvedGeneration, 2U);
  EXPECT_EQ(status.manualRecoveries, 2);
  EXPECT_EQ(status.rejectedManualRecoveries, 4);
  EXPECT_EQ(status.reason, "explicit application recenter completed");
}

TEST(OriginRecoveryTest, InitialCalibrationResolvesOnlyOncePerRun) {
  struct Case {
    const char* name;
    bool validHead, neverCompleted, workspaceEmpty;
    std::uint64_t generation;
  };
  const Case refused[] = {
      {"head invalid", false, true, true, 1},
      {"calibrated before", true, false, true, 1},
      {"slots in use", true, true, false, 1},
      {"stale generation", true, true, true, 0},
  };
  for (const Case& c : refused) {
    Recovery recovery;
    recovery.NotifyPending(0, std::nullopt);
    EXPECT_FALSE(recovery.ResolveInitialCalibration(c.validHead, c.neverCompleted, c.workspaceEmpty, c.generation))
        << c.name;
    EXPECT_TRUE(recovery.RequiresManualRecovery()) << c.name;
    EXPECT_EQ(recovery.Snapshot().rejectedInitialReferences, 1) << c.name;
  }

  Recovery recovery;
  EXPECT_FALSE(recovery.ResolveInitialCalibration(true, true, true, 0));  // not required
  recovery.NotifyPending(0, std::nullopt);
  EXPECT_TRUE(recovery.ResolveInitialCalibration(true, true, true, 1));
  Recovery::Status status = recovery.Snapshot();
  EXPECT_FALSE(status.requiresManualRecovery);
  EXPECT_EQ(status.freshInitialReferences, 1);
  EXPECT_EQ(status.lastResolvedGeneration, 1U);
  EXPECT_EQ(status.manualRecoveries, 0);
  EXPECT_EQ(status.reason, "fresh empty-workspace initial calibration references accepted; no origin mapping");

  recovery.NotifySystemRecenter(0);
  EXPECT_FALSE(recovery.ResolveInitialCalibration(true, true, true, 2));
  EXPECT_TRUE(recovery.RequiresManualRecovery());
  EXPECT_EQ(recovery.Snapshot().rejectedInitialReferences, 2);
  EXPECT_TRUE(recovery.ResolveManual(true, 2));
}

TEST(OriginRecoveryTest, HeadValidityIsRecorded) {
  Recovery recovery;
  recovery.ObserveHeadValidity(true);
  EXPECT_TRUE(recovery.Snapshot().headValid);
  recovery.ResolveInitialCalibration(false, true, true, 0);
  EXPECT_FALSE(recovery.Snapshot().headValid);
}

}  // namespace
}  // namespace oxu
