// Movement projection evidence captured from the built view.
#include <gtest/gtest.h>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/json/record_io.h"
#include "platform/engine/ui/rect_transform.h"
#include "runtime/following/movement_projection.h"
#include "tests/runtime/workspace/runtime_test_support.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

class MovementProjection : public RuntimeScene {
 protected:
  void SetUp() override { LaunchCalibrated(); }
  OxuMockWorkspaceView& View() { return *Runtime()->View(); }
};

TEST_F(MovementProjection, AValidEyeDescribesEveryPanelInTheEyesFrame) {
  const engine::Pose eye{{0.0F, 1.6F, 0.0F}, Quaternion::identity};
  const auto evidence = OxuMovementProjection::Capture(View(), eye);
  EXPECT_TRUE(evidence.eyeValid);
  EXPECT_TRUE(evidence.calibrated);
  EXPECT_EQ(evidence.eyePosition, eye.position);
  EXPECT_EQ(evidence.shoulderReferenceEyeLocal, View().ShoulderReferenceEyeLocal());
  EXPECT_EQ(evidence.scrollGeometryEpoch, View().ScrollGeometryEpoch());
  ASSERT_TRUE(evidence.empty);
  const auto& empty = *evidence.empty;
  EXPECT_EQ(empty.key, "workspace:empty");
  EXPECT_TRUE(empty.visible);
  EXPECT_GT(empty.centerDepthMetres, 0.3F) << "the empty panel sits in front of the eye";
  EXPECT_LT(std::fabs(empty.centerHeadingDegrees), 5.0F);
  EXPECT_TRUE(empty.centerWithinPrototypeNearReach);
  for (float distance : empty.cornerDistanceMetres) EXPECT_GT(distance, empty.centerDistanceMetres - 1e-4F);
  ASSERT_TRUE(evidence.notification);
  EXPECT_LT(evidence.notification->centerHeadingDegrees, 0.0F) << "the status wing is on the left";
}

TEST_F(MovementProjection, ANonUnitEyeRotationLeavesTheEyeFrameEmptyButKeepsTheShoulders) {
  const engine::Pose eye{{0.0F, 1.6F, 0.0F}, Quaternion{0.0F, 0.0F, 0.0F, 2.0F}};
  const auto evidence = OxuMovementProjection::Capture(View(), eye);
  const auto valid = OxuMovementProjection::Capture(View(), {{0.0F, 1.6F, 0.0F}, Quaternion::identity});
  EXPECT_FALSE(evidence.eyeValid);
  EXPECT_EQ(evidence.eyePosition, Vector3::zero);
  EXPECT_EQ(evidence.eyeRotation, Quaternion::identity);
  ASSERT_TRUE(evidence.empty);
  EXPECT_EQ(evidence.empty->centerDistanceMetres, 0.0F);
  EXPECT_EQ(evidence.empty->eyeLocalCorners[2], Vector3::zero);
  EXPECT_FALSE(evidence.empty->eyeValid);
  EXPECT_EQ(evidence.notificationShoulder.normalReferenceCenter, valid.notificationShoulder.normalReferenceCenter);
  EXPECT_EQ(evidence.backgroundShoulder.compatible, valid.backgroundShoulder.compatible);
}

TEST_F(MovementProjection, HiddenPagePanelsAreDescribedWithoutIdentity) {
  const auto evidence = OxuMovementProjection::Capture(View(), {{0.0F, 1.6F, 0.0F}, Quaternion::identity});
  ASSERT_TRUE(evidence.upper);
  EXPECT_FALSE(evidence.upper->visible);
  EXPECT_TRUE(evidence.upper->identity.empty());
  ASSERT_TRUE(evidence.lower);
  EXPECT_FALSE(evidence.lower->visible);
}

TEST_F(MovementProjection, AWingWithNoActiveElementReportsZeroMinimumsAndIsNotCompatible) {
  const engine::Pose eye{{0.0F, 1.6F, 0.0F}, Quaternion::identity};
  const auto built = OxuMovementProjection::Capture(View(), eye);
  ASSERT_GT(built.notificationShoulder.maximumReferenceCenterDistanceMetres, 0.0F) << "the built wing is measured";
  for (const auto& element : View().leftWingRects) {
    if (element) element->gameObject()->SetActive(false);
  }
  const auto evidence = OxuMovementProjection::Capture(View(), eye);
  const auto& wing = evidence.notificationShoulder;
  EXPECT_EQ(wing.minimumReferenceFrontMetres, 0.0F);
  EXPECT_EQ(wing.minimumReferenceHorizontalDistanceMetres, 0.0F);
  EXPECT_EQ(wing.minimumReferencePlaneDistanceMetres, 0.0F);
  EXPECT_EQ(wing.minimumReferenceFacingDot, 0.0F);
  EXPECT_EQ(wing.minimumCentralXClearanceMetres, 0.0F);
  EXPECT_EQ(wing.maximumReferenceCenterDistanceMetres, 0.0F);
  EXPECT_FALSE(wing.finiteSurfacesInFront);
  EXPECT_FALSE(wing.finiteSurfacesFaceReference);
  EXPECT_FALSE(wing.compatible);
  EXPECT_EQ(evidence.backgroundShoulder.minimumReferenceFrontMetres, built.backgroundShoulder.minimumReferenceFrontMetres)
      << "the other wing is measured as before";
}

// The frame step hands over a reading and the report writer completes it later: the evidence must
// be the scene as it was read, whatever moved or changed in between, and as a capture at that time.
TEST_F(MovementProjection, AReadingCompletesToTheSceneAsItWasRead) {
  const engine::Pose eye{{0.0F, 1.6F, 0.0F}, Quaternion::identity};
  const std::string captured = json::ToJson(OxuMovementProjection::Capture(View(), eye));
  const MovementProjectionReading reading = OxuMovementProjection::Read(View(), eye);
  const auto record = report::EmbeddedRecord::Completed(OxuMovementProjection::Read(View(), eye));

  // The layout changes before the writer gets to them: the root turns and moves, a card hides.
  View().transform()->SetPositionAndRotation(View().transform()->position() + Vector3{0.2F, 0.0F, 0.1F},
                                             Quaternion::Euler(0.0F, 20.0F, 0.0F));
  ASSERT_FALSE(View().backgroundCards.empty());
  View().backgroundCards.front()->rect->gameObject()->SetActive(false);
  const std::string changed = json::ToJson(OxuMovementProjection::Capture(View(), eye));
  ASSERT_NE(changed, captured) << "the change shows in a fresh capture";

  EXPECT_EQ(json::ToJson(reading.Complete()), captured);
  const auto* evidence = record.As<MovementProjectionEvidence>();
  ASSERT_NE(evidence, nullptr);
  EXPECT_EQ(json::ToJson(*evidence), captured);
  EXPECT_EQ(json::ToJson(record), captured) << "written as the record it completes to";
}

}  // namespace
}  // namespace oxu::testing
