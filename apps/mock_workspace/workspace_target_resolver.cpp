#include "apps/mock_workspace/workspace_target_resolver.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "view/mock_workspace_view.h"

namespace oxu {

std::optional<xr::TargetPoint> WorkspaceTargetResolver::Resolve(std::string_view key) const {
  const auto view = engine::Object::FindObjectOfType<OxuMockWorkspaceView>(true);
  if (!view || !view->IsInitialized()) return std::nullopt;
  xr::TargetPoint target;
  if (view->TryGetInteractionPoint(key, target.position, target.normal)) return target;
  // Surfaces only a ray reaches ("surface:empty-workspace"): the centre of their ray region.
  RaySurfaceInfoPtr ray;
  if (view->TryGetRaySurface(key, ray) && ray && ray->surface) {
    const engine::Vector2 centre = ray->region.center();
    const auto node = ray->surface->transform();
    // Canvases face a viewer in front of them along their backward direction.
    return xr::TargetPoint{node->TransformPoint({centre.x, centre.y, 0.0F}), -node->forward()};
  }
  return std::nullopt;
}

}  // namespace oxu
