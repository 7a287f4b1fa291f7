#include "view/surfaces/surface_geometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu {
namespace {

using engine::Quaternion;
using engine::Rect;
using engine::RectTransform;
using engine::Ref;
using engine::Vector2;
using engine::Vector3;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kUnit = 1.0F / 1024.0F;

// A canvas of about a millimetre per unit (1/1024, so that edge points map back exactly) 1 m ahead,
// with one 100 x 50 unit panel centred 40 units right of the canvas centre.
class SurfaceGeometryTest : public ::testing::Test {
 protected:
  SurfaceGeometryTest() : engine_(std::make_shared<engine::ManualClock>()) {
    engine_.Play();
    canvas_ = RectTransform::Create("Canvas");
    canvas_->set_localScale(Vector3(kUnit, kUnit, kUnit));
    canvas_->set_position(Vector3(0.0F, 0.0F, 1.0F));
    panel_ = RectTransform::Create("Panel", canvas_->transform());
    panel_->set_sizeDelta(Vector2(100.0F, 50.0F));
    panel_->set_localPosition(Vector3(40.0F, 0.0F, 0.0F));
  }

  // World point of a panel-local point in millimetres.
  [[nodiscard]] Vector3 At(float x, float y, float z = 0.0F) const { return panel_->TransformPoint(Vector3(x, y, z)); }

  engine::Engine engine_;
  Ref<RectTransform> canvas_;
  Ref<RectTransform> panel_;
};

TEST_F(SurfaceGeometryTest, ContainmentIsHalfOpenWithinTheDepthBand) {
  struct Case {
    Vector3 local;
    float depth;
    bool inside;
  };
  const Case cases[] = {
      {{0.0F, 0.0F, 0.0F}, 0.0F, true},
      {{-50.0F, -25.0F, 0.0F}, 0.001F, true},  // minimum edges belong to the panel
      {{50.0F, 0.0F, 0.0F}, 0.001F, false},    // maximum edges do not
      {{0.0F, 25.0F, 0.0F}, 0.001F, false},
      {{10.0F, 5.0F, 20.0F}, 0.025F, true},    // about 20 mm behind within a 25 mm band
      {{10.0F, 5.0F, -30.0F}, 0.025F, false},  // about 30 mm in front
      {{10.0F, 5.0F, 0.0F}, -0.001F, false},
      {{10.0F, 5.0F, 0.0F}, kNaN, false},
      {{kNaN, 5.0F, 0.0F}, 0.025F, false},  // a point that is not one lies nowhere
      {{10.0F, 5.0F, kNaN}, 0.025F, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OxuSurfaceGeometry::Contains(panel_, At(c.local.x, c.local.y, c.local.z), c.depth), c.inside)
        << c.local.x << "," << c.local.y << "," << c.local.z << " depth " << c.depth;
  }
}

TEST_F(SurfaceGeometryTest, HiddenOrMissingSurfacesContainNothing) {
  const Vector3 centre = At(0.0F, 0.0F);
  canvas_->gameObject()->SetActive(false);
  EXPECT_FALSE(OxuSurfaceGeometry::Contains(panel_, centre, 0.01F));
  canvas_->gameObject()->SetActive(true);
  EXPECT_TRUE(OxuSurfaceGeometry::Contains(panel_, centre, 0.01F));
  EXPECT_FALSE(OxuSurfaceGeometry::Contains(Ref<RectTransform>{}, centre, 0.01F));
}

TEST_F(SurfaceGeometryTest, ExactPlaneHitNeedsAFinitePointOnThePlane) {
  const Rect region = panel_->rect();
  EXPECT_TRUE(OxuSurfaceGeometry::ExactPlaneHit(panel_, region, At(0.0F, 0.0F, 0.5F)));
  EXPECT_FALSE(OxuSurfaceGeometry::ExactPlaneHit(panel_, region, At(0.0F, 0.0F, 2.0F)));
  EXPECT_FALSE(OxuSurfaceGeometry::ExactPlaneHit(panel_, region, Vector3(kNaN, 0.0F, 1.0F)));
  // A region narrower than the panel limits the hit.
  EXPECT_FALSE(OxuSurfaceGeometry::ExactPlaneHit(panel_, Rect(-50.0F, -25.0F, 40.0F, 50.0F), At(0.0F, 0.0F)));
}

TEST_F(SurfaceGeometryTest, TurnedAndScaledSurfacesMeasureInMetres) {
  canvas_->set_localScale(Vector3(0.001F, 0.001F, 0.001F));
  canvas_->set_rotation(Quaternion::Euler(0.0F, 180.0F, 0.0F));
  const Vector3 local = panel_->InverseTransformPoint(At(10.0F, -5.0F, 30.0F));
  const Vector3 metres = OxuSurfaceGeometry::LocalMetres(*panel_, local);
  EXPECT_NEAR(metres.x, 0.010F, 1e-6F);
  EXPECT_NEAR(metres.y, -0.005F, 1e-6F);
  EXPECT_NEAR(metres.z, 0.030F, 1e-6F);
  EXPECT_TRUE(OxuSurfaceGeometry::Contains(panel_, At(10.0F, -5.0F, 30.0F), 0.031F));
  EXPECT_FALSE(OxuSurfaceGeometry::Contains(panel_, At(10.0F, -5.0F, 30.0F), 0.029F));
}

TEST(SurfaceClippingTest, ChildRectanglesAreClippedToTheirParent) {
  const Rect card(-50.0F, -30.0F, 100.0F, 60.0F);
  const Rect root(-100.0F, -100.0F, 200.0F, 200.0F);
  struct Case {
    Vector3 position;
    Vector3 scale;
    Rect expected;
  };
  const Case cases[] = {
      {{0.0F, 0.0F, 0.0F}, {1.0F, 1.0F, 1.0F}, card},                              // fully inside
      {{0.0F, 100.0F, 0.0F}, {1.0F, 1.0F, 1.0F}, Rect(-50.0F, -30.0F, 100.0F, 30.0F)},  // lower half
      {{0.0F, -250.0F, 0.0F}, {1.0F, 1.0F, 1.0F}, Rect(-50.0F, 150.0F, 100.0F, 0.0F)},  // gone
      {{0.0F, 100.0F, 0.0F}, {2.0F, -2.0F, 1.0F}, Rect(-50.0F, -30.0F, 100.0F, 30.0F)},  // scale by magnitude
      {{0.0F, 0.0F, 0.0F}, {0.0F, 0.0F, 1.0F}, card},  // degenerate scale counts as tiny, not zero
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OxuSurfaceGeometry::ClipToParent(card, c.position, c.scale, root), c.expected)
        << c.position.y << " " << c.scale.x;
  }
}

}  // namespace
}  // namespace oxu
