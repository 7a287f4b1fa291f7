/*
 * Draws the calibration box as a wireframe mesh. SetBounds stores the two corners and marks the
 * vertices dirty; OnPopulateMesh later turns the corner pairs in Edges into flat strips.
 */
#include "view/calibration/calibration_bounds_graphic.h"

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector4.h"

namespace oxu {

using engine::Vector3;

void OxuCalibrationBoundsGraphic::SetBounds(const Vector3& min, const Vector3& max) {
  // Compared with the stored corners, not the last ones passed, so slow drift adds up until it
  // triggers a rebuild.
  if ((min - minimum_).sqrMagnitude() < 1e-10F && (max - maximum_).sqrMagnitude() < 1e-10F) return;
  minimum_ = min;
  maximum_ = max;
  SetVerticesDirty();
}

Vector3 OxuCalibrationBoundsGraphic::Corner(int index) const {
  // Corner 5 has bits 0 and 2 set: maximum x, minimum y, maximum z.
  return {(index & 1) != 0 ? maximum_.x : minimum_.x, (index & 2) != 0 ? maximum_.y : minimum_.y,
          (index & 4) != 0 ? maximum_.z : minimum_.z};
}

void OxuCalibrationBoundsGraphic::OnPopulateMesh(engine::VertexHelper& vh) {
  vh.Clear();
  const engine::Color32 colour(color());
  for (std::size_t edge = 0; edge < Edges.size(); edge += 2) {
    const Vector3 a = Corner(Edges[edge]);
    const Vector3 b = Corner(Edges[edge + 1]);
    Vector3 side = Vector3::Cross(b - a, Vector3::forward);
    // Edges along the depth axis lie in the forward direction; widen them sideways instead.
    if (side.sqrMagnitude() < 1e-10F) side = Vector3::Cross(b - a, Vector3::up);
    // An edge of no length gets a zero side vector instead of a division by zero.
    side = side.magnitude() > 1e-5F ? side / side.magnitude() : Vector3::zero;
    const Vector3 offset = side * StripHalfWidth;
    const int first = vh.currentVertCount();
    const engine::Vector4 uv = engine::Vector4::zero;
    vh.AddVert(a - offset, colour, uv);
    vh.AddVert(a + offset, colour, uv);
    vh.AddVert(b + offset, colour, uv);
    vh.AddVert(b - offset, colour, uv);
    vh.AddTriangle(first, first + 1, first + 2);
    vh.AddTriangle(first, first + 2, first + 3);
  }
}

}  // namespace oxu
