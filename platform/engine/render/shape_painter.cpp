#include "platform/engine/render/shape_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/core/game_object.h"

namespace oxu::engine {
namespace {

// Below this cosine between the surface and the view ray the shape draws as its dark rim, about the
// outer seventh of its radius: a pixel or more on a fingertip at arm's length.
constexpr float kRim = 0.5F;

struct Hit {
  float t = 0.0F;
  Vector3 normal;
};

// Ray from the origin along unit `rd` against the capsule a-b of radius r (view space).
bool IntersectCapsule(const Vector3& rd, const Vector3& a, const Vector3& b, float r, Hit& hit) {
  const Vector3 ro = Vector3::zero;
  const Vector3 ba = b - a;
  const Vector3 oa = ro - a;
  const float baba = Vector3::Dot(ba, ba);
  const auto sphere = [&](const Vector3& centre) {
    const Vector3 oc = ro - centre;
    const float half = Vector3::Dot(rd, oc);
    const float c = Vector3::Dot(oc, oc) - r * r;
    const float h = half * half - c;
    if (h < 0.0F) return false;
    const float t = -half - std::sqrt(h);
    if (t <= 0.0F) return false;
    hit.t = t;
    hit.normal = (rd * t - centre) / r;
    return true;
  };
  if (baba < 1e-12F) return sphere(a);
  const float bard = Vector3::Dot(ba, rd);
  const float baoa = Vector3::Dot(ba, oa);
  const float rdoa = Vector3::Dot(rd, oa);
  const float oaoa = Vector3::Dot(oa, oa);
  const float qa = baba - bard * bard;
  const float qb = baba * rdoa - baoa * bard;
  const float qc = baba * oaoa - baoa * baoa - r * r * baba;
  const float h = qb * qb - qa * qc;
  if (h < 0.0F) return false;
  if (qa > 1e-12F) {
    const float t = (-qb - std::sqrt(h)) / qa;
    const float y = baoa + t * bard;
    if (t > 0.0F && y > 0.0F && y < baba) {
      const Vector3 p = rd * t;
      const Vector3 axis = a + ba * (y / baba);
      hit.t = t;
      hit.normal = (p - axis) / r;
      return true;
    }
  }
  // The caps: whichever end the ray meets the cylinder's line beyond.
  const float y = qa > 1e-12F ? baoa + ((-qb - std::sqrt(h)) / qa) * bard : baoa;
  return sphere(y <= 0.0F ? a : b);
}

}  // namespace

std::size_t PaintShapes(FrameBuffer& target, const Projection& projection, const Matrix4x4& worldToView,
                        const SnapshotShapes& shapes) {
  const int width = target.width();
  const int height = target.height();
  std::vector<float> depth(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                           std::numeric_limits<float>::infinity());
  const Vector3 light = Vector3(-0.35F, 0.8F, -0.5F).normalized();
  std::size_t drawn = 0;
  for (const SnapshotCapsule& shape : shapes.capsules()) {
    if (!(shape.radius > 0.0F)) continue;
    const Vector3 a = worldToView.MultiplyPoint3x4(shape.a);
    const Vector3 b = worldToView.MultiplyPoint3x4(shape.b);
    const float r = shape.radius;
    if (std::min(a.z, b.z) - r < projection.nearPlane) continue;  // partly behind the camera: skip
    // Screen box of the view-space box around the capsule.
    float xMin = 1e9F, xMax = -1e9F, yMin = 1e9F, yMax = -1e9F;
    for (int corner = 0; corner < 8; ++corner) {
      const Vector3 p((corner & 1) ? std::max(a.x, b.x) + r : std::min(a.x, b.x) - r,
                      (corner & 2) ? std::max(a.y, b.y) + r : std::min(a.y, b.y) - r,
                      (corner & 4) ? std::max(a.z, b.z) + r : std::min(a.z, b.z) - r);
      const Vector2 s = projection.ToScreen(p);
      xMin = std::min(xMin, s.x);
      xMax = std::max(xMax, s.x);
      yMin = std::min(yMin, s.y);
      yMax = std::max(yMax, s.y);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(xMin)));
    const int x1 = std::min(width - 1, static_cast<int>(std::ceil(xMax)));
    const int y0 = std::max(0, static_cast<int>(std::floor(yMin)));
    const int y1 = std::min(height - 1, static_cast<int>(std::ceil(yMax)));
    bool any = false;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const float nx = (static_cast<float>(x) + 0.5F) / static_cast<float>(width) * 2.0F - 1.0F;
        const float ny = 1.0F - (static_cast<float>(y) + 0.5F) / static_cast<float>(height) * 2.0F;
        const Vector3 rd =
            Vector3(nx * projection.tanHalfFov * projection.aspect, ny * projection.tanHalfFov, 1.0F).normalized();
        Hit hit;
        if (!IntersectCapsule(rd, a, b, r, hit)) continue;
        const float z = rd.z * hit.t;
        float& nearest = depth[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
        if (z >= nearest) continue;
        nearest = z;
        any = true;
        const float facing = std::max(0.0F, -Vector3::Dot(hit.normal, rd));
        const float lit = 0.55F + 0.45F * std::max(0.0F, Vector3::Dot(hit.normal, light));
        Color color = shape.color;
        // A dark rim where the surface turns away: the outline of the shape.
        const float shade = facing < kRim ? 0.25F : lit;
        color.r *= shade;
        color.g *= shade;
        color.b *= shade;
        color.a = facing < kRim ? 1.0F : shape.color.a;
        // Nearer shapes replace what an earlier shape drew here; the first blends over the canvases.
        target.Blend(x, y, color);
      }
    }
    if (any) ++drawn;
  }
  return drawn;
}

std::size_t PaintSnapshotShapes(FrameBuffer& target, const Projection& projection, const Matrix4x4& worldToView) {
  SnapshotShapes shapes;
  for (const auto& source : Object::FindObjectsOfType<SnapshotShapeSource>()) {
    if (source->isActiveAndEnabled()) source->CollectSnapshotShapes(shapes);
  }
  return PaintShapes(target, projection, worldToView, shapes);
}

}  // namespace oxu::engine
