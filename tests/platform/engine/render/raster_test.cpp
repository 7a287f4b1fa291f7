#include <gtest/gtest.h>

#include <array>
#include <map>
#include <utility>

#include "platform/engine/render/raster.h"

namespace oxu::engine::testing {
namespace {

// 20 x 20 pixels, 90 degrees of view: at depth 1 the view spans -1..1 in x and y.
Projection SmallView() {
  Projection p;
  p.width = 20;
  p.height = 20;
  p.tanHalfFov = 1.0F;
  p.aspect = 1.0F;
  p.nearPlane = 0.1F;
  p.farPlane = 10.0F;
  return p;
}

RasterVertex At(float x, float y, float z, float u = 0, float v = 0) { return {{x, y, z}, Color::white, {u, v}, {x, y}}; }

std::map<std::pair<int, int>, int> Cover(const Projection& p, const std::array<RasterVertex, 3>& triangle,
                                         std::map<std::pair<int, int>, int> hits = {}) {
  RasterizeTriangle(p, triangle, [&](const Fragment& f) { ++hits[{f.x, f.y}]; });
  return hits;
}

TEST(RasterTest, TwoTrianglesOfAQuadCoverEveryPixelExactlyOnce) {
  const Projection p = SmallView();
  const RasterVertex a = At(-0.5F, -0.5F, 1), b = At(-0.5F, 0.5F, 1), c = At(0.5F, 0.5F, 1), d = At(0.5F, -0.5F, 1);
  auto hits = Cover(p, {a, b, c});
  hits = Cover(p, {c, d, a}, hits);
  // x -0.5..0.5 maps to pixels 5..14 on both axes.
  EXPECT_EQ(hits.size(), 100U);
  for (const auto& [pixel, count] : hits) {
    EXPECT_EQ(count, 1) << pixel.first << "," << pixel.second;
    EXPECT_GE(pixel.first, 5);
    EXPECT_LE(pixel.first, 14);
  }
}

TEST(RasterTest, PartsBehindTheNearPlaneAreCutAndBehindTheCameraNothingIsDrawn) {
  const Projection p = SmallView();
  EXPECT_TRUE(Cover(p, {At(-1, -1, -1), At(0, 1, -1), At(1, -1, -1)}).empty());
  // Reaching from in front of the camera to behind it: only the front part is drawn, and no pixel
  // of the mirrored back half appears above the horizon row.
  const auto hits = Cover(p, {At(-0.2F, -0.5F, 1), At(0.2F, -0.5F, 1), At(0, -0.5F, -1)});
  ASSERT_FALSE(hits.empty());
  for (const auto& [pixel, count] : hits) EXPECT_GE(pixel.second, 10) << pixel.first << "," << pixel.second;
  const ClippedPolygon clipped = ClipToDepthRange({At(0, 0, 1), At(1, 0, 1), At(0, 0, -1)}, 0.1F, 10.0F);
  ASSERT_EQ(clipped.count, 4U);
  for (std::size_t i = 0; i < clipped.count; ++i) EXPECT_GE(clipped.vertices[i].view.z, 0.1F - 1e-6F);
}

TEST(RasterTest, AttributesInterpolateWithPerspective) {
  const Projection p = SmallView();
  // A floor-like quad receding from depth 1 to 3: the screen midpoint between its near and far
  // edges is not the texture's midpoint.
  const RasterVertex a = At(-1, -1, 1, 0, 0), b = At(-1, -1, 3, 0, 1), c = At(1, -1, 3, 1, 1), d = At(1, -1, 1, 1, 0);
  // Row 13 (screen y 13.5 -> view slope -0.35) sees the floor at depth 1/0.35 = 2.857, v = 0.93.
  float v13 = -1.0F;
  RasterizeTriangle(p, {a, b, c}, [&](const Fragment& f) {
    if (f.y == 13 && f.x == 9) v13 = f.uv.y;
  });
  RasterizeTriangle(p, {c, d, a}, [&](const Fragment& f) {
    if (f.y == 13 && f.x == 9) v13 = f.uv.y;
  });
  EXPECT_NEAR(v13, (1.0F / 0.35F - 1.0F) / 2.0F, 0.01F);
}

}  // namespace
}  // namespace oxu::engine::testing
