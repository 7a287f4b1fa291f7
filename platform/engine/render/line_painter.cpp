#include "platform/engine/render/line_painter.h"

#include <cmath>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/line_renderer.h"

namespace oxu::engine {

void LinePainter::PaintAll() {
  for (const auto& line : Object::FindObjectsOfType<LineRenderer>()) {
    if (line->Visible()) Paint(*line);
  }
}

void LinePainter::Paint(const LineRenderer& line) {
  std::vector<Vector3> points = line.WorldPositions();
  if (line.loop() && points.size() > 2) points.push_back(points.front());
  if (points.size() < 2) return;
  std::vector<float> along(points.size(), 0.0F);
  for (std::size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + Vector3::Distance(points[i - 1], points[i]);
  const float total = along.back();
  if (!(total > 0.0F) || !std::isfinite(total)) return;
  const Color tint = line.TintColor();
  const auto width = [&](std::size_t i) { return line.widthMultiplier() * line.widthCurve().Evaluate(along[i] / total); };
  const auto colour = [&](std::size_t i) { return line.colorGradient().Evaluate(along[i] / total) * tint; };
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Vector3 direction = points[i + 1] - points[i];
    if (direction.sqrMagnitude() <= 0.0F) continue;
    const Vector3 middle = (points[i] + points[i + 1]) * 0.5F;
    Vector3 side = Vector3::Cross(direction, eye_ - middle);
    if (side.sqrMagnitude() <= 1e-20F) continue;
    side = side.normalized();
    const Vector3 ha = side * (width(i) * 0.5F);
    const Vector3 hb = side * (width(i + 1) * 0.5F);
    Quad(points[i] - ha, points[i] + ha, points[i + 1] - hb, points[i + 1] + hb, colour(i), colour(i + 1));
  }
  ++lines_;
}

void LinePainter::Quad(const Vector3& a0, const Vector3& a1, const Vector3& b0, const Vector3& b1, const Color& ca,
                       const Color& cb) {
  const auto vertex = [&](const Vector3& world, const Color& color) {
    RasterVertex v;
    v.view = worldToView_.MultiplyPoint3x4(world);
    v.color = color;
    return v;
  };
  const RasterVertex v0 = vertex(a0, ca);
  const RasterVertex v1 = vertex(a1, ca);
  const RasterVertex v2 = vertex(b1, cb);
  const RasterVertex v3 = vertex(b0, cb);
  const auto emit = [&](const Fragment& f) { target_.Blend(f.x, f.y, f.color); };
  RasterizeTriangle(projection_, {v0, v1, v2}, emit);
  RasterizeTriangle(projection_, {v0, v2, v3}, emit);
  triangles_ += 2;
}

}  // namespace oxu::engine
