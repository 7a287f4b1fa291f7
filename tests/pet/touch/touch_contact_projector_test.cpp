// Whether a fingertip probe reaches a contact box of the pet, in the anchor's metric space.
#include "pet/touch/contact/touch_contact_projector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

namespace oxu {
namespace {

using engine::Bounds;
using engine::Vector3;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The engine clock is a ManualClock, and the anchor sits away from the origin with a quarter turn.
// World and local coordinates therefore differ, and a contact point returned in world space would
// fail the checks, which expect anchor-local values.
class TouchContactProjectorTest : public ::testing::Test {
 protected:
  TouchContactProjectorTest() : engine_(std::make_shared<engine::ManualClock>()) {
    engine_.Play();
    anchor_ = engine::GameObject::Create("Head anchor");
    anchor_->transform()->set_position({1.0F, 1.2F, 0.5F});
    anchor_->transform()->set_eulerAngles({0.0F, 90.0F, 0.0F});
  }

  // A 4 cm cube around the anchor's local origin.
  const Bounds box_{Vector3::zero, {0.04F, 0.04F, 0.04F}};
  // Declared before anchor_, so it outlives it: members are destroyed in reverse order, and the
  // anchor reference is dropped while the engine still exists.
  engine::Engine engine_;
  engine::Ref<engine::GameObject> anchor_;
};

// The box is 0.04 m wide, so its +x face lies at 0.02 m. A probe at local x 0.03 m is 0.01 m away:
// a radius of 0.015 reaches it, 0.009 does not.
TEST_F(TouchContactProjectorTest, AProbeWithinItsRadiusOfAFaceTouchesThatFace) {
  auto& anchor = *anchor_->transform();
  // 0.01 m outside the local +x face.
  const Vector3 probe = anchor.TransformPoint({0.03F, 0.005F, -0.01F});
  // Starts far from any valid answer, so the checks below can only pass if the call writes the
  // point.
  Vector3 point{9.0F, 9.0F, 9.0F};
  ASSERT_TRUE(OxuTouchContactProjector::TryBox(anchor_->transform(), box_, probe, 0.015F, point));
  EXPECT_NEAR(point.x, 0.02F, 1e-5F);
  EXPECT_NEAR(point.y, 0.005F, 1e-5F);
  EXPECT_NEAR(point.z, -0.01F, 1e-5F);
  // This radius would span the 0.01 m gap, but it exceeds the accepted maximum. The call refuses
  // it rather than shortening it to the limit, and clears the point left by the successful call.
  EXPECT_FALSE(OxuTouchContactProjector::TryBox(anchor_->transform(), box_, probe, 0.016F, point));
  EXPECT_EQ(point, Vector3::zero);
  EXPECT_FALSE(OxuTouchContactProjector::TryBox(anchor_->transform(), box_, probe, 0.009F, point));

  // Inside the box the probe is its own surface point.
  const Vector3 inside = anchor.TransformPoint({0.005F, -0.01F, 0.0F});
  // A radius of zero is valid; it is enough here because a probe inside the box has no distance to
  // cover.
  ASSERT_TRUE(OxuTouchContactProjector::TryBox(anchor_->transform(), box_, inside, 0.0F, point));
  EXPECT_NEAR(point.x, 0.005F, 1e-5F);
  EXPECT_NEAR(point.y, -0.01F, 1e-5F);
}

// Just outside each of the six faces, 5 mm out: the surface point lies on that face, the other
// two coordinates are the probe's own.
TEST_F(TouchContactProjectorTest, EachFaceHoldsTheProbeOnItsOwnAxis) {
  auto& anchor = *anchor_->transform();
  const Vector3 cases[] = {
      {0.025F, 0.005F, -0.01F}, {-0.025F, 0.005F, -0.01F}, {0.005F, 0.025F, -0.01F},
      {0.005F, -0.025F, -0.01F}, {0.005F, -0.01F, 0.025F}, {0.005F, -0.01F, -0.025F},
  };
  for (const Vector3& local : cases) {
    SCOPED_TRACE(local.ToString());
    // Clamping each coordinate to half the box size gives the nearest point of the box. For
    // example (0.025, 0.005, -0.01) becomes (0.02, 0.005, -0.01): only the axis that sticks out
    // changes.
    const Vector3 expected(std::clamp(local.x, -0.02F, 0.02F), std::clamp(local.y, -0.02F, 0.02F),
                           std::clamp(local.z, -0.02F, 0.02F));
    Vector3 point;
    ASSERT_TRUE(OxuTouchContactProjector::TryBox(anchor_->transform(), box_, anchor.TransformPoint(local), 0.006F, point));
    EXPECT_NEAR(point.x, expected.x, 1e-5F);
    EXPECT_NEAR(point.y, expected.y, 1e-5F);
    EXPECT_NEAR(point.z, expected.z, 1e-5F);
    // The radii 0.006 and 0.004 bracket the 0.005 m gap, so a face that is off by more than a
    // millimetre fails one of the two calls.
    EXPECT_FALSE(OxuTouchContactProjector::TryBox(anchor_->transform(), box_, anchor.TransformPoint(local), 0.004F, point));
  }
}

// Every refused row spoils one input of the usable row, so a refusal can be traced to that input
// alone. A refusal must also zero the output point.
TEST_F(TouchContactProjectorTest, RefusesUnusableAnchorsBoxesProbesAndRadii) {
  // Taken at the anchor's own origin, which scaling does not move. The same world position
  // therefore stays at the centre of the box for each scale in the table.
  const Vector3 probe = anchor_->transform()->TransformPoint({0.0F, 0.0F, 0.0F});
  struct Case {
    const char* name;
    Vector3 scale;
    Bounds box;
    Vector3 probe;
    float radius;
    bool touches;
  };
  const Bounds flat{Vector3::zero, {0.04F, 0.0F, 0.04F}};
  const Bounds nowhere{{kNaN, 0.0F, 0.0F}, {0.04F, 0.04F, 0.04F}};
  const Case cases[] = {
      {"usable", {1.0F, 1.0F, 1.0F}, box_, probe, 0.01F, true},
      {"scale just inside the tolerance", {1.0009F, 1.0F, 0.9991F}, box_, probe, 0.01F, true},
      {"scaled anchor", {1.0F, 0.998F, 1.0F}, box_, probe, 0.01F, false},
      {"flat box", {1.0F, 1.0F, 1.0F}, flat, probe, 0.01F, false},
      {"box without a centre", {1.0F, 1.0F, 1.0F}, nowhere, probe, 0.01F, false},
      {"probe not finite", {1.0F, 1.0F, 1.0F}, box_, {kNaN, 0.0F, 0.0F}, 0.01F, false},
      {"negative radius", {1.0F, 1.0F, 1.0F}, box_, probe, -0.001F, false},
      {"radius above the maximum", {1.0F, 1.0F, 1.0F}, box_, probe, 0.0151F, false},
      {"radius not finite", {1.0F, 1.0F, 1.0F}, box_, probe, kNaN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each row because the anchor is shared; otherwise the scale of one row would
    // carry over into the next.
    anchor_->transform()->set_localScale(c.scale);
    Vector3 point{1.0F, 1.0F, 1.0F};
    EXPECT_EQ(OxuTouchContactProjector::TryBox(anchor_->transform(), c.box, c.probe, c.radius, point), c.touches);
    if (!c.touches) {
      EXPECT_EQ(point, Vector3::zero);
    }
  }
  // With unit scale and a usable box, probe and radius, the inactive anchor is the one reason left
  // for the next refusal.
  anchor_->transform()->set_localScale(Vector3::one);
  Vector3 point;
  anchor_->SetActive(false);
  EXPECT_FALSE(OxuTouchContactProjector::TryBox(anchor_->transform(), box_, probe, 0.01F, point));
  EXPECT_FALSE(OxuTouchContactProjector::TryBox({}, box_, probe, 0.01F, point));
}

}  // namespace
}  // namespace oxu
