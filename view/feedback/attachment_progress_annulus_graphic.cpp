/*
 * Draws a progress ring by keeping a table of unit-circle points and turning the filled share of
 * it into quads. Configure must run first, because the mesh stays empty without the table.
 * Configure and SetProgress only store values and mark the vertices dirty; OnPopulateMesh builds
 * the triangles, scaling the table to the current rect.
 */
#include "view/feedback/attachment_progress_annulus_graphic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/engine/base/errors.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu {

namespace {

// Where the partial last segment ends: a fill this close to a whole segment draws none.
constexpr double kPartialSegmentEpsilon = 1e-6;

// Sine goes to x and cosine to y, so 0 turns is the top (0, 1) and 0.25 turns the right (1, 0).
engine::Vector2 OnCircle(double turns) {
  const double theta = turns * 2.0 * std::numbers::pi;
  return {static_cast<float>(std::sin(theta)), static_cast<float>(std::cos(theta))};
}

}  // namespace

void OxuAttachmentProgressAnnulusGraphic::Awake() { set_raycastTarget(false); }

bool OxuAttachmentProgressAnnulusGraphic::Raycast(const engine::Ray& /*worldRay*/, float* /*distance*/) const {
  return false;
}

void OxuAttachmentProgressAnnulusGraphic::Configure(std::int32_t count, float widthMetres, const engine::Color& color) {
  // Both checks come before any change, so a throw leaves the graphic as it was.
  if (count < 32 || count > 256) throw engine::ArgumentOutOfRangeException("count");
  if (!std::isfinite(widthMetres) || widthMetres <= 0.0F) throw engine::ArgumentOutOfRangeException("widthMetres");
  set_raycastTarget(false);
  if (circle_.empty() || count != segments_) {
    circle_.resize(static_cast<std::size_t>(count) + 1);
    for (std::int32_t i = 0; i < count; ++i) {
      circle_[static_cast<std::size_t>(i)] = OnCircle(static_cast<double>(i) / count);
    }
    // Copied rather than computed, since the sine of a rounded full turn is not exactly 0.
    circle_.back() = circle_.front();
    segments_ = count;
  }
  lineWidthMetres_ = widthMetres;
  set_color(color);
  SetVerticesDirty();
}

void OxuAttachmentProgressAnnulusGraphic::SetProgress(double progress) {
  // The clamp alone would turn infinity into a full ring and let NaN through.
  const float fill = std::isfinite(progress) ? static_cast<float>(std::clamp(progress, 0.0, 1.0)) : 0.0F;
  if (fill == fill_) return;
  fill_ = fill;
  SetVerticesDirty();
}

void OxuAttachmentProgressAnnulusGraphic::OnPopulateMesh(engine::VertexHelper& vh) {
  vh.Clear();
  if (circle_.empty() || fill_ <= 0.0F) return;
  const engine::Rect rect = rectTransform()->rect();
  const float outer = 0.5F * std::min(rect.width(), rect.height());
  // A line as wide as the outer radius gives 0 here, and then nothing is drawn.
  const float inner = std::max(0.0F, outer - lineWidthMetres_);
  if (outer <= 0.0F || inner <= 0.0F) return;

  const engine::Color32 color(this->color());
  // 128 segments filled to 0.3 give n = 38.4: 38 whole quads, then one from point 38 to 0.3 turns.
  const double n = static_cast<double>(fill_) * segments_;
  const auto whole = static_cast<std::int32_t>(std::floor(n));
  for (std::int32_t i = 0; i < whole; ++i) {
    AddQuad(vh, circle_[static_cast<std::size_t>(i)], circle_[static_cast<std::size_t>(i) + 1], outer, inner, color);
  }
  if (n - whole > kPartialSegmentEpsilon && whole < segments_) {
    AddQuad(vh, circle_[static_cast<std::size_t>(whole)], OnCircle(n / segments_), outer, inner, color);
  }
}

void OxuAttachmentProgressAnnulusGraphic::AddQuad(engine::VertexHelper& vh, const engine::Vector2& start,
                                                  const engine::Vector2& end, float outer, float inner,
                                                  const engine::Color32& color) const {
  // Indices count on from earlier quads: the second quad starts at 4 and uses 4, 5, 6 and 4, 6, 7.
  const int first = vh.currentVertCount();
  const engine::Vector4 uv(0.0F, 0.0F, 0.0F, 0.0F);
  vh.AddVert(engine::Vector3(start.x * outer, start.y * outer, 0.0F), color, uv);
  vh.AddVert(engine::Vector3(end.x * outer, end.y * outer, 0.0F), color, uv);
  vh.AddVert(engine::Vector3(end.x * inner, end.y * inner, 0.0F), color, uv);
  vh.AddVert(engine::Vector3(start.x * inner, start.y * inner, 0.0F), color, uv);
  vh.AddTriangle(first, first + 1, first + 2);
  vh.AddTriangle(first, first + 2, first + 3);
}

}  // namespace oxu
