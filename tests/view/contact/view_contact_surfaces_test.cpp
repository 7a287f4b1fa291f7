#include "view/contact/view_contact_surfaces.h"

#include <gtest/gtest.h>

#include <string>

#include "gestures/contact/workspace_contact_resolver.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/view/view_test_support.h"
#include "view/surfaces/surface_registry.h"

namespace oxu {
namespace {

using engine::Vector3;
using Resolver = OxuWorkspaceContactResolver;

// The resolver over the real, calibrated workspace with one page in the single slot.
class ViewContactSurfacesTest : public testing::InitializedViewTest {
 protected:
  void SetUp() override {
    InitializedViewTest::SetUp();
    Calibrate();
    Place("notes");
  }

  // A reliable hand whose index tip stands `depth` in front of the local point of a surface.
  ContactHand HandAt(const engine::RectTransform& surface, const Vector3& local, float depth) const {
    ContactHand hand;
    hand.reliable = true;
    hand.geometryComplete = true;
    const Vector3 onSurface = surface.TransformPoint(local);
    hand.palm = OxuViewContactSurfaces::ToContact(onSurface - surface.transform()->forward() * 0.2F);
    hand.tips.fill(hand.palm);
    hand.tips[1] = OxuViewContactSurfaces::ToContact(onSurface - surface.transform()->forward() * depth);
    hand.fingerGeometryValid.fill(true);
    hand.fingerReliable.fill(true);
    return hand;
  }

  OxuViewContactSurfaces surfaces{view()};
  Resolver resolver;
};

TEST_F(ViewContactSurfacesTest, AFingertipOnThePageResolvesToItsSlotWithTheViewsGeometry) {
  const auto& panel = *view().upperPanel->rect;
  const Vector3 local(40.0F, -25.0F, 0.0F);

  const ContactHand far = HandAt(panel, local, 0.03F);
  EXPECT_EQ(resolver.Resolve(&surfaces, &far, 1.0, {}), nullptr);
  const ContactHand near = HandAt(panel, local, 0.02F);
  const Resolver::Hit* hit = resolver.Resolve(&surfaces, &near, 1.0 + 1.0 / 60.0, {});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->key, "slot:single");
  EXPECT_EQ(hit->phase, "SURFACE_ENTRY");
  EXPECT_EQ(hit->surface.id, OxuViewContactSurfaces::IdOf(&panel));
  EXPECT_NEAR(hit->localPoint.x, local.x, 0.05F);
  EXPECT_NEAR(hit->localPoint.y, local.y, 0.05F);
  EXPECT_NEAR(hit->signedDepthMetres, 0.02F, 1e-4F);

  // The view counts depth the other way round.
  SurfaceContactInfo info;
  ASSERT_TRUE(view().TryGetSurfaceContact(hit->key, OxuViewContactSurfaces::ToEngine(hit->rawPoint), info));
  EXPECT_NEAR(info.signedDepthMetres, -0.02F, 1e-4F);
  // The projected contact lies on the plane.
  ASSERT_TRUE(view().TryGetSurfaceContact(hit->key, OxuViewContactSurfaces::ToEngine(hit->worldContact), info));
  EXPECT_NEAR(info.signedDepthMetres, 0.0F, 1e-5F);
}

TEST_F(ViewContactSurfacesTest, ButtonsAnswerOnlyAsPrioritySource) {
  engine::Ref<engine::RectTransform> recenter;
  ASSERT_TRUE(view().TryGetSurface("button:recenter", recenter));
  const ContactHand hand = HandAt(*recenter, Vector3::zero, 0.0F);
  EXPECT_EQ(resolver.Resolve(&surfaces, &hand, 1.0, {}), nullptr);
  const Resolver::Hit* hit = resolver.Resolve(&surfaces, &hand, 1.01, Resolver::Query().WithPriority("button:recenter"));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->key, "button:recenter");
}

}  // namespace
}  // namespace oxu
