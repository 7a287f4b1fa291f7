#include "platform/engine/ui/rect_mask_2d.h"

#include <algorithm>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu::engine {
namespace {

bool OverridesSorting(const Transform& node) {
  for (const auto& canvas : node.gameObjectRaw().GetComponents<Canvas>()) {
    if (canvas->enabled() && canvas->overrideSorting() && !canvas->isRootCanvas()) return true;
  }
  return false;
}

Rect Intersect(const Rect& a, const Rect& b) {
  const float xMin = std::max(a.xMin(), b.xMin());
  const float yMin = std::max(a.yMin(), b.yMin());
  const float xMax = std::max(xMin, std::min(a.xMax(), b.xMax()));
  const float yMax = std::max(yMin, std::min(a.yMax(), b.yMax()));
  return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

}  // namespace

Ref<RectTransform> RectMask2D::rectTransform() const { return RectTransform::Of(gameObject()); }

Rect RectMask2D::canvasRect() const {
  const auto corners = rectTransform()->GetWorldCorners();
  auto nearest = FindCanvasFor(*transform());
  std::array<Vector3, 4> local = corners;
  if (nearest) {
    const Matrix4x4 toCanvas = nearest->rootCanvas()->transform()->worldToLocalMatrix();
    for (Vector3& corner : local) corner = toCanvas.MultiplyPoint3x4(corner);
  }
  return Rect::MinMaxRect(std::min(local[0].x, local[2].x), std::min(local[0].y, local[2].y),
                          std::max(local[0].x, local[2].x), std::max(local[0].y, local[2].y));
}

std::optional<Rect> ClipRectFor(const Transform& node) {
  std::optional<Rect> clip;
  for (const Transform* at = node.ParentRaw(), *below = &node; at != nullptr; below = at, at = at->ParentRaw()) {
    // The walk leaves the sorting batch once it passes a nested canvas with its own sorting.
    if (OverridesSorting(*below)) break;
    for (const auto& mask : at->gameObjectRaw().GetComponents<RectMask2D>()) {
      if (!mask->isActiveAndEnabled()) continue;
      const Rect r = mask->canvasRect();
      clip = clip ? Intersect(*clip, r) : r;
    }
  }
  return clip;
}

}  // namespace oxu::engine
