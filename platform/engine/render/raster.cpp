#include "platform/engine/render/raster.h"

namespace oxu::engine {
namespace {

RasterVertex Lerp(const RasterVertex& a, const RasterVertex& b, float t) {
  return {a.view + (b.view - a.view) * t, Color::LerpUnclamped(a.color, b.color, t), a.uv + (b.uv - a.uv) * t,
          a.canvas + (b.canvas - a.canvas) * t};
}

// Keeps the part of the polygon where sign * (z - plane) >= 0.
ClippedPolygon ClipAgainst(const ClippedPolygon& in, float plane, float sign) {
  ClippedPolygon out;
  for (std::size_t i = 0; i < in.count; ++i) {
    const RasterVertex& a = in.vertices[i];
    const RasterVertex& b = in.vertices[(i + 1) % in.count];
    const float da = sign * (a.view.z - plane);
    const float db = sign * (b.view.z - plane);
    if (da >= 0.0F) out.vertices[out.count++] = a;
    if ((da >= 0.0F) != (db >= 0.0F)) out.vertices[out.count++] = Lerp(a, b, da / (da - db));
  }
  return out;
}

}  // namespace

ClippedPolygon ClipToDepthRange(const std::array<RasterVertex, 3>& triangle, float nearPlane, float farPlane) {
  ClippedPolygon polygon;
  for (const RasterVertex& vertex : triangle) {
    // A vertex that is not finite would poison every pixel; the triangle is dropped instead.
    if (!std::isfinite(vertex.view.x) || !std::isfinite(vertex.view.y) || !std::isfinite(vertex.view.z)) return {};
    polygon.vertices[polygon.count++] = vertex;
  }
  polygon = ClipAgainst(polygon, nearPlane, 1.0F);
  if (polygon.count < 3) return {};
  polygon = ClipAgainst(polygon, farPlane, -1.0F);
  if (polygon.count < 3) return {};
  return polygon;
}

}  // namespace oxu::engine
