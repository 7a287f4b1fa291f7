/*
 * Turns the selected kind into triangles whenever the mesh is populated. OnPopulateMesh clears the
 * helper, wraps it with the graphic's rectangle and colour in a MeshWriter, and picks the shapes
 * by kind_. The transport glyphs are given in fractions of the rectangle and stretch with it,
 * while the sun is sized by the shorter side and stays round. SetKind draws nothing itself; it
 * stores the kind and marks the vertices dirty.
 */
#include "view/demo/demo_notification_icon.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace oxu {
namespace {

using engine::Vector2;
using engine::Vector3;

constexpr int kDiscTriangles = 24;
constexpr int kSunRays = 8;

// Holds the helper by reference, so it must not outlive the OnPopulateMesh call that makes it.
class MeshWriter {
 public:
  MeshWriter(engine::VertexHelper& vh, const engine::Rect& rect, const engine::Color32& color) : vh_(vh), rect_(rect), color_(color) {}

  // A point of the rectangle at normalised (u, v), v upwards.
  [[nodiscard]] Vector2 P(float u, float v) const {
    return {rect_.xMin() + rect_.width() * std::clamp(u, 0.0F, 1.0F), rect_.yMin() + rect_.height() * std::clamp(v, 0.0F, 1.0F)};
  }
  void Triangle(const Vector2& a, const Vector2& b, const Vector2& c) {
    // AddTriangle takes absolute indices, so the vertex count before adding is the base: with 3
    // vertices present the new triangle is 3, 4, 5.
    const int start = vh_.currentVertCount();
    Add(a);
    Add(b);
    Add(c);
    vh_.AddTriangle(start, start + 1, start + 2);
  }
  void Quad(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d) {
    const int start = vh_.currentVertCount();
    Add(a);
    Add(b);
    Add(c);
    Add(d);
    vh_.AddTriangle(start, start + 1, start + 2);
    vh_.AddTriangle(start, start + 2, start + 3);
  }
  // The rectangle from P1 to P2.
  void Box(const Vector2& p1, const Vector2& p2) { Quad(p1, Vector2(p1.x, p2.y), p2, Vector2(p2.x, p1.y)); }

 private:
  void Add(const Vector2& p) { vh_.AddVert(Vector3(p.x, p.y, 0.0F), color_, Vector2(0.0F, 0.0F)); }

  engine::VertexHelper& vh_;
  engine::Rect rect_;
  engine::Color32 color_;
};

void Sun(MeshWriter& mesh, const engine::Rect& rect) {
  const Vector2 centre = rect.center();
  // The rays below end at 1.88 r, about 0.43 of the shorter side from the centre, so the whole sun
  // stays inside the rectangle.
  const float r = 0.23F * std::min(rect.width(), rect.height());
  const float step = 2.0F * std::numbers::pi_v<float> / static_cast<float>(kDiscTriangles);
  for (int i = 0; i < kDiscTriangles; ++i) {
    const float a = static_cast<float>(i) * step;
    const float b = static_cast<float>(i + 1) * step;
    mesh.Triangle(centre, centre + r * Vector2(std::cos(a), std::sin(a)), centre + r * Vector2(std::cos(b), std::sin(b)));
  }
  for (int j = 0; j < kSunRays; ++j) {
    // Steps of pi / 4 spread exactly 8 rays over the circle; another kSunRays needs another step
    // here.
    const float phi = static_cast<float>(j) * std::numbers::pi_v<float> / 4.0F;
    const Vector2 u(std::cos(phi), std::sin(phi));
    const Vector2 o = 0.1F * r * Vector2(-std::sin(phi), std::cos(phi));
    mesh.Quad(centre + 1.36F * r * u - o, centre + 1.36F * r * u + o, centre + 1.88F * r * u + o, centre + 1.88F * r * u - o);
  }
}

}  // namespace

void OxuDemoNotificationIcon::SetKind(Kind kind) {
  if (kind_ == kind) return;
  kind_ = kind;
  SetVerticesDirty();
}

void OxuDemoNotificationIcon::OnPopulateMesh(engine::VertexHelper& vh) {
  vh.Clear();
  const engine::Rect rect = GetPixelAdjustedRect();
  MeshWriter mesh(vh, rect, engine::Color32(color()));
  switch (kind_) {
    case Kind::Play:
      mesh.Triangle(mesh.P(0.15F, 0.08F), mesh.P(0.15F, 0.92F), mesh.P(0.92F, 0.5F));
      break;
    case Kind::Pause:
      mesh.Box(mesh.P(0.12F, 0.1F), mesh.P(0.38F, 0.9F));
      mesh.Box(mesh.P(0.62F, 0.1F), mesh.P(0.88F, 0.9F));
      break;
    case Kind::Previous:
      mesh.Box(mesh.P(0.1F, 0.13F), mesh.P(0.23F, 0.87F));
      mesh.Triangle(mesh.P(0.84F, 0.12F), mesh.P(0.84F, 0.88F), mesh.P(0.28F, 0.5F));
      break;
    case Kind::Next:
      // Mirror image of Previous, each u replaced by 1 - u: the bar's 0.1 to 0.23 becomes 0.77 to
      // 0.9.
      mesh.Box(mesh.P(0.77F, 0.13F), mesh.P(0.9F, 0.87F));
      mesh.Triangle(mesh.P(0.16F, 0.12F), mesh.P(0.16F, 0.88F), mesh.P(0.72F, 0.5F));
      break;
    case Kind::Sun:
    default:
      Sun(mesh, rect);
      break;
  }
}

}  // namespace oxu
