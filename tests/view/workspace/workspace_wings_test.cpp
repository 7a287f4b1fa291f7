/*
 * Checks the side wings: their normal centres, how they fold around the user as the movement
 * layout amount goes from 0 to 1, and which parameters and bounds are refused. Elements are
 * registered with the pose they have at that moment, and folding is computed from there. After
 * SetMovementLayout the tests call ApplyMovementWing for each wing before reading positions. The
 * view is not initialised, so a wing holds just what the fixture registers, and the right one
 * stays empty.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/base/errors.h"
#include "platform/engine/math/bounds.h"
#include "tests/view/view_test_support.h"

namespace oxu {
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

class WorkspaceWingsTest : public ::testing::Test, protected testing::ViewFixture {
 protected:
  // A status-wing-like left set: a panel, two controls below it and the pet area, registered at
  // the normal centre for a single page.
  void BuildLeftWing() {
    const Vector3 centre = view().WingCenter(false, 520.0F);
    const Quaternion q = Quaternion::Euler(0.0F, view().Geometry().leftYawDegrees, 0.0F);
    const Vector3 offsets[] = {{0.0F, 0.0F, 0.0F}, {-0.035F, -0.375F, -0.02F}, {-0.035F, -0.437F, -0.02F}};
    const Vector2 sizes[] = {view().Geometry().statusSize, {53.0F, 53.0F}, {53.0F, 53.0F}};
    for (int i = 0; i < 3; ++i) {
      // The offset is turned by the wing's yaw before it is added, so it is meant along the wing's
      // own axes. The pet area's offset further down is added unturned.
      auto rect = Element(centre + q * offsets[i], sizes[i]);
      rect->set_localRotation(q);
      // Position and rotation must be set before this call, as the pose at registration is the one
      // a fold of 0 returns to. The copy kept in registered is what the tests compare with.
      view().RegisterWing(rect, false, centre);
      registered.push_back({rect, rect->localPosition(), rect->localRotation()});
    }
    auto pet = Element(centre + view().PetReservedOffset(), view().Geometry().petReservedSize);
    pet->set_localRotation(q);
    view().petReservedRect = pet;
    view().RegisterWing(pet, false, centre);
    registered.push_back({pet, pet->localPosition(), pet->localRotation()});
  }
  // Uses the page width of 520 for which the left wing was registered; another width would shift
  // the centre, and a fold of 0 would no longer match the recorded poses.
  void ApplyBoth() {
    view().ApplyMovementWing(view().leftWingRects, false, 520.0F);
    view().ApplyMovementWing(view().rightWingRects, true, 520.0F);
  }
  struct Registered {
    engine::Ref<engine::RectTransform> rect;
    Vector3 position;
    Quaternion rotation;
  };
  std::vector<Registered> registered;
};

TEST_F(WorkspaceWingsTest, NormalCentresFollowThePageWidth) {
  const Vector3 right = view().WingCenter(true, 520.0F);
  const Vector3 left = view().WingCenter(false, 520.0F);
  EXPECT_NEAR(right.x, 0.4786F, 1e-3F);
  EXPECT_NEAR(right.y, 0.0F, 1e-6F);
  EXPECT_NEAR(right.z, -0.06F, 1e-6F);
  EXPECT_NEAR(left.x, -0.4699F, 1e-3F);
  EXPECT_NEAR(left.y, 0.257F, 1e-3F);
  EXPECT_NEAR(left.z, -0.06F, 1e-6F);
  // A page 40 units wider is 0.04 m wider, so each wing moves outwards by half of that, 0.02 m.
  EXPECT_NEAR(view().WingCenter(true, 560.0F).x - right.x, 0.02F, 1e-5F);
  EXPECT_NEAR(left.x - view().WingCenter(false, 560.0F).x, 0.02F, 1e-5F);
}

TEST_F(WorkspaceWingsTest, FoldAtZeroReturnsEveryElementToItsRegistrationPose) {
  BuildLeftWing();
  view().SetMovementLayout(1.0F);
  ApplyBoth();
  // Proves that the full fold moved the panel; otherwise the return to the start would be
  // trivially true.
  EXPECT_GT((registered[0].rect->localPosition() - registered[0].position).magnitude(), 0.01F);
  view().SetMovementLayout(0.0F);
  ApplyBoth();
  for (const auto& element : registered) {
    EXPECT_LT((element.rect->localPosition() - element.position).magnitude(), 1e-5F);
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1.
    EXPECT_GT(std::fabs(Quaternion::Dot(element.rect->localRotation(), element.rotation)), 0.999999F);
  }
}

TEST_F(WorkspaceWingsTest, FullFoldTurnsBothWingsAndKeepsThemWithinTheNormalReach) {
  BuildLeftWing();
  view().SetMovementLayout(1.0F);
  const float yaw = view().MovementWingTargetYaw();
  EXPECT_GE(yaw, 55.0F);
  EXPECT_LE(yaw, 65.0F);
  EXPECT_LT(Quaternion::Angle(view().MovementWingRotation(false), Quaternion::Euler(0.0F, -yaw, 0.0F)), 0.01F);
  EXPECT_LT(Quaternion::Angle(view().MovementWingRotation(true), Quaternion::Euler(0.0F, yaw, 0.0F)), 0.01F);

  const Vector3 left = view().MovementWingCenter(false, 520.0F);
  const Vector3 right = view().MovementWingCenter(true, 520.0F);
  // Folded wings mirror each other in x and z, although their normal centres differ in distance
  // from the middle.
  EXPECT_NEAR(std::fabs(left.x), std::fabs(right.x), 1e-4F);
  EXPECT_NEAR(left.z, right.z, 1e-4F);
  const Vector3 eye = view().ShoulderReferenceEyeLocal();
  // Distance from the eye in the horizontal plane; height is left out. The nearer of the two
  // normal centres sets the limit for both folded wings.
  const auto reach = [&](const Vector3& p) { return std::hypot(p.x - eye.x, p.z - eye.z); };
  const float nearer = std::min(reach(view().WingCenter(false, 520.0F)), reach(view().WingCenter(true, 520.0F)));
  EXPECT_LE(reach(left), nearer + 1e-4F);
  EXPECT_LE(reach(right), nearer + 1e-4F);
}

// FiniteOr takes a value, a fallback and a range. NaN and infinity give the fallback 0.35, so
// infinity is not clamped to the upper end; finite values are clamped, 0.1 to 0.3 and 9 to 0.45.
TEST_F(WorkspaceWingsTest, BoundedParametersFallBackAndClamp) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    float expected;
  };
  const Case cases[] = {{0.4F, 0.4F}, {nan, 0.35F}, {inf, 0.35F}, {0.1F, 0.3F}, {9.0F, 0.45F}};
  for (const auto& c : cases) EXPECT_EQ(OxuMockWorkspaceView::FiniteOr(c.value, 0.35F, 0.3F, 0.45F), c.expected) << c.value;

  // A broken shoulder parameter folds exactly as its default does.
  BuildLeftWing();
  view().SetMovementLayout(1.0F);
  // Taken while the geometry still has its defaults, as the reference for the broken parameters
  // set afterwards.
  const Vector3 expected = view().MovementWingCenter(false, 520.0F);
  const float expectedYaw = view().MovementWingTargetYaw();
  view().Geometry().movementShoulderYawDegrees = nan;
  view().Geometry().movementShoulderLateralMetres = -inf;
  view().Geometry().movementShoulderLateralMetres = nan;
  EXPECT_EQ(view().MovementWingTargetYaw(), expectedYaw);
  EXPECT_LT((view().MovementWingCenter(false, 520.0F) - expected).magnitude(), 1e-6F);
}

TEST_F(WorkspaceWingsTest, EmptyWingsCollapseToTheirCentre) {
  // Both start at 1, so the zeros expected below must have been written by the call.
  Vector3 minimum(1.0F, 1.0F, 1.0F);
  Vector3 maximum(1.0F, 1.0F, 1.0F);
  view().WingFiniteExtents(true, Quaternion::identity, minimum, maximum);
  EXPECT_EQ(minimum, Vector3::zero);
  EXPECT_EQ(maximum, Vector3::zero);
  EXPECT_EQ(view().WingPerspectiveSpan(true, Quaternion::identity, 0.3F, 1.0F, 0.01F), 0.0F);
}

TEST_F(WorkspaceWingsTest, InvalidFoldAmountsAndPetBoundsThrowAndChangeNothing) {
  // The first value is the next float above 1, so the upper limit is exact. NaN needs a value of
  // its own, since every ordered comparison with it is false and a plain range test could let it
  // through.
  for (float amount : {1.0000001F, -0.01F, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_THROW(view().SetMovementLayout(amount), engine::ArgumentOutOfRangeException) << amount;
  }
  EXPECT_EQ(view().MovementLayoutAmount(), 0.0F);

  const engine::Bounds good(Vector3(0.0F, 0.05F, 0.0F), Vector3(0.1F, 0.2F, 0.1F));
  // Valid bounds go in first, so that there is something the two refused calls could have
  // overwritten. One has no height, the other an infinite centre.
  view().RegisterPetActivityBounds(good);
  const engine::Bounds flat(Vector3::zero, Vector3(0.1F, 0.0F, 0.1F));
  const engine::Bounds broken(Vector3(std::numeric_limits<float>::infinity(), 0.0F, 0.0F), Vector3::one);
  EXPECT_THROW(view().RegisterPetActivityBounds(flat), engine::ArgumentException);
  EXPECT_THROW(view().RegisterPetActivityBounds(broken), engine::ArgumentException);
  EXPECT_EQ(view().petActivityBoundsMetres.size(), good.size());
  EXPECT_EQ(view().petActivityBoundsMetres.center(), good.center());
}

TEST_F(WorkspaceWingsTest, PetActivityPointsCountAsPartOfTheLeftWing) {
  BuildLeftWing();
  Vector3 before;
  Vector3 beforeMax;
  view().WingFiniteExtents(false, Quaternion::identity, before, beforeMax);
  // A volume reaching far below the pet area widens the left wing's extents.
  view().RegisterPetActivityBounds(engine::Bounds(Vector3(0.0F, -0.5F, 0.0F), Vector3(0.1F, 0.2F, 0.1F)));
  Vector3 after;
  Vector3 afterMax;
  view().WingFiniteExtents(false, Quaternion::identity, after, afterMax);
  // The volume reaches from 0.6 to 0.4 m below the pet area's offset, far enough to lower the
  // wing's minimum by more than 0.1 m.
  EXPECT_LT(after.y, before.y - 0.1F);
  // Point 7 is the corner with the largest x, y and z: centre plus half the size, so y is -0.5 +
  // 0.1 = -0.4, counted from the pet area's offset.
  EXPECT_EQ(view().PetActivityWingPoint(7, Quaternion::identity),
            view().PetReservedOffset() + Vector3(0.05F, -0.4F, 0.05F));
}

}  // namespace
}  // namespace oxu
