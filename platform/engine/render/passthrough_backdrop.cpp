#include "platform/engine/render/passthrough_backdrop.h"

#include <algorithm>
#include <cmath>

namespace oxu::engine {
namespace {

constexpr float kGridSpacing = 0.5F;
constexpr float kGridLineWidth = 0.012F;

float GridLine(float coordinate) {
  const float cell = coordinate / kGridSpacing;
  const float distance = std::fabs(cell - std::round(cell)) * kGridSpacing;
  return distance < kGridLineWidth ? 1.0F : 0.0F;
}

}  // namespace

void DrawPassthroughBackdrop(FrameBuffer& target, const Projection& projection, const BackdropView& view) {
  const Color ceiling(0.56F, 0.57F, 0.58F, 1.0F);
  const Color horizon(0.43F, 0.43F, 0.42F, 1.0F);
  const Color floor(0.27F, 0.26F, 0.25F, 1.0F);
  const Color grid(0.36F, 0.36F, 0.35F, 1.0F);
  for (int y = 0; y < target.height(); ++y) {
    for (int x = 0; x < target.width(); ++x) {
      const float nx = ((static_cast<float>(x) + 0.5F) / static_cast<float>(target.width())) * 2.0F - 1.0F;
      const float ny = 1.0F - ((static_cast<float>(y) + 0.5F) / static_cast<float>(target.height())) * 2.0F;
      const Vector3 local(nx * projection.tanHalfFov * projection.aspect, ny * projection.tanHalfFov, 1.0F);
      const Vector3 direction = (view.rotation * local).normalized();
      Color c = direction.y >= 0.0F ? Color::Lerp(horizon, ceiling, direction.y)
                                    : Color::Lerp(horizon, floor, std::min(1.0F, -direction.y * 2.0F));
      if (direction.y < -1e-3F && view.position.y > view.floorY) {
        const float t = (view.floorY - view.position.y) / direction.y;
        const Vector3 hit = view.position + direction * t;
        // Lines fade with distance so the horizon does not alias into noise.
        const float fade = std::clamp(1.0F - t / 12.0F, 0.0F, 1.0F);
        const float line = std::max(GridLine(hit.x), GridLine(hit.z)) * fade;
        c = Color::Lerp(c, grid, line);
      }
      target.Set(x, y, c);
    }
  }
}

}  // namespace oxu::engine
