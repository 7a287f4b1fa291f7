#include "apps/mock_workspace/workspace_target_resolver.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "view/mock_workspace_view.h"

namespace oxu {

namespace {
xr::TargetPoint PointOn(const engine::RectTransform& surface, const engine::Rect& region) {
  const engine::Vector2 centre = region.center();
  const auto node = surface.transform();
  // Canvases face a viewer in front of them along their backward direction.
  return {node->TransformPoint({centre.x, centre.y, 0.0F}), -node->forward()};
}
}  // namespace

std::optional<xr::TargetPoint> OxuWorkspaceTargetResolver::Resolve(std::string_view key) const {
  const auto view = engine::Object::FindObjectOfType<OxuMockWorkspaceView>();
  if (!view) return std::nullopt;
  RaySurfaceInfoPtr ray;
  if (view->TryGetRaySurface(key, ray) && ray && ray->surface) return PointOn(*ray->surface, ray->region);
  OxuMockWorkspaceView::RectRef rect;
  if (view->TryGetSurface(key, rect) && rect) return PointOn(*rect, rect->rect());
  return std::nullopt;
}

}  // namespace oxu
