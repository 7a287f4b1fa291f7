#pragma once
// Triangle rasterisation with perspective projection. Triangles come in camera space (+z forward,
// metres), are clipped to the near and far planes (so nothing behind the camera is drawn), projected
// and scanned at pixel centres with a top-left fill rule (an edge shared by two triangles is drawn
// once). Colour, uv and canvas position are interpolated perspective-correctly.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"

namespace oxu::engine {

struct RasterVertex {
  Vector3 view;
  Color color;
  Vector2 uv;
  // Position in the root canvas's units, for rectangular clipping.
  Vector2 canvas;
};

struct Fragment {
  int x = 0;
  int y = 0;
  Color color;
  Vector2 uv;
  Vector2 canvas;
};

struct Projection {
  int width = 1;
  int height = 1;
  float tanHalfFov = 1.0F;
  float aspect = 1.0F;
  float nearPlane = 0.01F;
  float farPlane = 1000.0F;

  // Pixels, x right and y down from the top-left corner.
  [[nodiscard]] Vector2 ToScreen(const Vector3& view) const {
    const float nx = view.x / (view.z * tanHalfFov * aspect);
    const float ny = view.y / (view.z * tanHalfFov);
    return {(nx + 1.0F) * 0.5F * static_cast<float>(width), (1.0F - (ny + 1.0F) * 0.5F) * static_cast<float>(height)};
  }
};

// At most seven vertices: a triangle cut by two planes.
struct ClippedPolygon {
  std::array<RasterVertex, 8> vertices;
  std::size_t count = 0;
};

// The part of the triangle between the near and far planes.
[[nodiscard]] ClippedPolygon ClipToDepthRange(const std::array<RasterVertex, 3>& triangle, float nearPlane,
                                              float farPlane);

namespace detail {

inline float Edge(const Vector2& a, const Vector2& b, float px, float py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Pixels exactly on an edge belong to one side only: the edges whose direction is "top" or "left".
inline bool Owns(const Vector2& a, const Vector2& b, float w) {
  if (w != 0.0F) return w > 0.0F;
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  return dy < 0.0F || (dy == 0.0F && dx > 0.0F);
}

template <typename Emit>
void ScanTriangle(const Projection& projection, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                  Emit& emit) {
  const std::array<const RasterVertex*, 3> v{&a, &b, &c};
  std::array<Vector2, 3> s{projection.ToScreen(a.view), projection.ToScreen(b.view), projection.ToScreen(c.view)};
  float area = Edge(s[0], s[1], s[2].x, s[2].y);
  if (!std::isfinite(area) || area == 0.0F) return;
  std::array<std::size_t, 3> order{0, 1, 2};
  if (area < 0.0F) {
    std::swap(order[1], order[2]);
    area = -area;
  }
  const Vector2 p0 = s[order[0]];
  const Vector2 p1 = s[order[1]];
  const Vector2 p2 = s[order[2]];
  const RasterVertex& v0 = *v[order[0]];
  const RasterVertex& v1 = *v[order[1]];
  const RasterVertex& v2 = *v[order[2]];
  const float iz0 = 1.0F / v0.view.z;
  const float iz1 = 1.0F / v1.view.z;
  const float iz2 = 1.0F / v2.view.z;

  const int xMin = std::max(0, static_cast<int>(std::floor(std::min({p0.x, p1.x, p2.x}))));
  const int xMax = std::min(projection.width - 1, static_cast<int>(std::ceil(std::max({p0.x, p1.x, p2.x}))));
  const int yMin = std::max(0, static_cast<int>(std::floor(std::min({p0.y, p1.y, p2.y}))));
  const int yMax = std::min(projection.height - 1, static_cast<int>(std::ceil(std::max({p0.y, p1.y, p2.y}))));
  Fragment f;
  for (int y = yMin; y <= yMax; ++y) {
    const float py = static_cast<float>(y) + 0.5F;
    for (int x = xMin; x <= xMax; ++x) {
      const float px = static_cast<float>(x) + 0.5F;
      // Edge functions are positive inside a triangle with positive area (y down).
      const float w0 = Edge(p1, p2, px, py);
      const float w1 = Edge(p2, p0, px, py);
      const float w2 = Edge(p0, p1, px, py);
      if (!Owns(p1, p2, w0) || !Owns(p2, p0, w1) || !Owns(p0, p1, w2)) continue;
      const float b0 = w0 / area * iz0;
      const float b1 = w1 / area * iz1;
      const float b2 = w2 / area * iz2;
      const float norm = 1.0F / (b0 + b1 + b2);
      const float k0 = b0 * norm;
      const float k1 = b1 * norm;
      const float k2 = b2 * norm;
      f.x = x;
      f.y = y;
      f.color = v0.color * k0 + v1.color * k1 + v2.color * k2;
      f.uv = v0.uv * k0 + v1.uv * k1 + v2.uv * k2;
      f.canvas = v0.canvas * k0 + v1.canvas * k1 + v2.canvas * k2;
      emit(f);
    }
  }
}

}  // namespace detail

// Calls emit(const Fragment&) for every covered pixel.
template <typename Emit>
void RasterizeTriangle(const Projection& projection, const std::array<RasterVertex, 3>& triangle, Emit&& emit) {
  const ClippedPolygon polygon = ClipToDepthRange(triangle, projection.nearPlane, projection.farPlane);
  for (std::size_t i = 1; i + 1 < polygon.count; ++i) {
    detail::ScanTriangle(projection, polygon.vertices[0], polygon.vertices[i], polygon.vertices[i + 1], emit);
  }
}

}  // namespace oxu::engine
