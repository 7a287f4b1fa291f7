// Shapes drawn over the canvases: where they land on screen, which of two overlapping ones shows,
// and the dark rim that outlines them.
#include <gtest/gtest.h>

#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/render/shape_painter.h"

namespace oxu::engine {
namespace {

Projection Square(int size) {
  Projection projection;
  projection.width = projection.height = size;
  projection.tanHalfFov = 0.5F;
  projection.aspect = 1.0F;
  return projection;
}

TEST(ShapePainter, NearestShapeShowsAndEdgesAreRimmed) {
  FrameBuffer frame(64, 64);
  SnapshotShapes shapes;
  const Color red(1, 0, 0, 1);
  const Color green(0, 1, 0, 1);
  shapes.AddSphere(Vector3(0, 0, 1.0F), 0.2F, red);  // nearer, drawn first
  shapes.AddCapsule(Vector3(-0.6F, 0, 1.5F), Vector3(0.6F, 0, 1.5F), 0.05F, green);  // farther, wider
  shapes.AddSphere(Vector3(0, 0, -1.0F), 0.05F, red);                          // behind the camera
  EXPECT_EQ(PaintShapes(frame, Square(64), Matrix4x4::identity, shapes), 2U);
  const Color centre = frame.At(32, 32);
  EXPECT_GT(centre.r, 0.3F);
  EXPECT_EQ(centre.g, 0.0F);
  // Off the sphere but on the capsule.
  EXPECT_GT(frame.At(50, 32).g, 0.3F);
  EXPECT_EQ(frame.At(50, 32).r, 0.0F);
  // Above both: untouched.
  EXPECT_EQ(frame.At(32, 5), FrameBuffer(64, 64).At(32, 5));
  // The sphere's silhouette (radius 0.2 at 1 m is 12.8 px) is drawn dark.
  const Color rim = frame.At(32, 20);
  EXPECT_LT(rim.r, 0.3F);
}

}  // namespace
}  // namespace oxu::engine
