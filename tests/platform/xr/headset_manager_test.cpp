#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/engine/core/time.h"
#include "platform/xr/rig_camera.h"
#include "tests/platform/xr/headset_fixture.h"

namespace oxu::xr::testing {
namespace {

using engine::Pose;
using engine::Quaternion;
using engine::Vector3;

TEST_F(HeadsetTest, AnchorsFollowTheSourceThroughTheTrackingSpaceAndHoldWhileUntracked) {
  rig_->transform()->SetPositionAndRotation({1.0F, 0.0F, 2.0F}, Quaternion::Euler(0.0F, 90.0F, 0.0F));
  HeadState head{{{0.0F, 1.6F, 0.5F}, Quaternion::Euler(0.0F, 30.0F, 0.0F)}, true, true};
  source_->SetHead(head);
  HandState left = TrackedHandState();
  left.root = {{-0.2F, 1.3F, 0.4F}, Quaternion::identity};
  source_->SetHand(Handedness::Left, left);
  Step();

  // Tracking space +z is world +x after the rig's quarter turn.
  EXPECT_EQ(rig_->centerEyeAnchor()->position(), Vector3(1.5F, 1.6F, 2.0F));
  EXPECT_EQ(rig_->centerEyeAnchor()->rotation(), Quaternion::Euler(0.0F, 120.0F, 0.0F));
  EXPECT_EQ(rig_->leftHandAnchor()->position(), Vector3(1.4F, 1.3F, 2.2F));

  // Position lost, orientation kept; the hand drops out: each part holds its last pose.
  source_->SetHead({{{5.0F, 5.0F, 5.0F}, Quaternion::Euler(0.0F, -40.0F, 0.0F)}, false, true});
  HandState gone;
  gone.root = {{9.0F, 9.0F, 9.0F}, Quaternion::identity};
  source_->SetHand(Handedness::Left, gone);
  Step();
  EXPECT_EQ(rig_->centerEyeAnchor()->position(), Vector3(1.5F, 1.6F, 2.0F));
  EXPECT_EQ(rig_->centerEyeAnchor()->rotation(), Quaternion::Euler(0.0F, 50.0F, 0.0F));
  EXPECT_EQ(rig_->leftHandAnchor()->position(), Vector3(1.4F, 1.3F, 2.2F));
  EXPECT_FALSE(manager_->isCenterEyePositionTracked());
  EXPECT_TRUE(manager_->isCenterEyeOrientationTracked());
}

TEST_F(HeadsetTest, RigHasOneRenderingCentreCameraAndTwoEyeCameras) {
  const auto cameras = rig_->GetComponentsInChildren<RigCamera>(true);
  ASSERT_EQ(cameras.size(), 3U);
  EXPECT_EQ(rig_->centerEyeAnchor()->GetComponent<RigCamera>()->enabled(), true);
  EXPECT_EQ(rig_->leftEyeAnchor()->GetComponent<RigCamera>()->enabled(), false);
  EXPECT_EQ(rig_->leftEyeAnchor()->parent(), rig_->centerEyeAnchor());
  EXPECT_EQ(rig_->centerEyeAnchor()->parent(), rig_->trackingSpace());
  EXPECT_EQ(rig_->rightHandAnchor()->parent(), rig_->trackingSpace());
}

TEST_F(HeadsetTest, InputFocusEdgesAreRaisedOncePerChange) {
  std::vector<std::string> seen;
  manager_->inputFocusLost.Subscribe([&] { seen.push_back("lost@" + std::to_string(engine::Time::frameCount())); });
  manager_->inputFocusAcquired.Subscribe([&] { seen.push_back("acquired@" + std::to_string(engine::Time::frameCount())); });

  Step();  // focus present from the start: no edge
  source_->SetStatus({true, true, false, true});
  Step();
  Step();
  source_->SetStatus({true, true, true, true});
  Step();
  EXPECT_THAT(seen, ::testing::ElementsAre("lost@2", "acquired@4"));
  EXPECT_TRUE(manager_->hasInputFocus());
}

TEST_F(HeadsetTest, RecentreAndOriginEventsArriveInOrderWithCountAndPose) {
  std::vector<std::string> seen;
  std::optional<Pose> originPose;
  manager_->display().recentered.Subscribe(
      [&] { seen.push_back("recentred count " + std::to_string(manager_->trackingSpaceRecenterCount())); });
  manager_->trackingOriginChangePending.Subscribe([&](std::int32_t type, std::optional<Pose> pose) {
    seen.push_back("origin " + std::to_string(type));
    originPose = pose;
  });

  const Pose pose{{0.0F, 0.0F, 1.0F}, Quaternion::Euler(0.0F, 45.0F, 0.0F)};
  source_->Push({TrackingEventKind::Recenter, 0, std::nullopt});
  source_->Push({TrackingEventKind::OriginChangePending, kOriginFloorLevel, pose});
  source_->Push({TrackingEventKind::Recenter, 0, std::nullopt});
  Step();
  Step();  // events are delivered once
  EXPECT_THAT(seen, ::testing::ElementsAre("recentred count 1", "origin 1", "recentred count 2"));
  ASSERT_TRUE(originPose.has_value());
  EXPECT_EQ(*originPose, pose);
}

TEST_F(HeadsetTest, WithoutASourceTheHeadsetReadsAsAbsent) {
  source_->SetHead({Pose::identity, true, true});
  Step();
  EXPECT_TRUE(manager_->isHmdPresent());
  manager_->set_source(nullptr);
  Step();
  EXPECT_FALSE(manager_->isHmdPresent());
  EXPECT_FALSE(manager_->hasInputFocus());
  EXPECT_FALSE(manager_->hasVrFocus());
  EXPECT_FALSE(manager_->isCenterEyePositionTracked());
}

TEST_F(HeadsetTest, InstanceIsTheLiveManagerAndNullOnceDestroyed) {
  EXPECT_EQ(HeadsetManager::instance(), manager_);
  engine::Object::Destroy(manager_->gameObject());
  Step();
  EXPECT_FALSE(HeadsetManager::instance());
}

}  // namespace
}  // namespace oxu::xr::testing
