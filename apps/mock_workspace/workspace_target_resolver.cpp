#include "apps/mock_workspace/workspace_target_resolver.h"

#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

namespace {
// A session cannot know a picker's transaction id before the run; this prefix names the open one.
constexpr std::string_view kOpenPicker = "picker:open:";
}  // namespace

std::optional<xr::TargetPoint> WorkspaceTargetResolver::Resolve(std::string_view key) const {
  const auto view = engine::Object::FindObjectOfType<OxuMockWorkspaceView>(true);
  if (!view || !view->IsInitialized()) return std::nullopt;
  std::string resolved(key);
  if (key.substr(0, kOpenPicker.size()) == kOpenPicker) {
    const SafariPickerSnapshot* open = view->picker.Snapshot();
    // A hand leaving a picker its tap just closed moves on from where the key last was.
    if (open == nullptr) return lastPickerTarget_;
    resolved = "picker:" + open->transactionId + ":" + std::string(key.substr(kOpenPicker.size()));
  }
  xr::TargetPoint target;
  if (view->TryGetInteractionPoint(resolved, target.position, target.normal)) {
    if (resolved != key) lastPickerTarget_ = target;
    return target;
  }
  // Surfaces only a ray reaches ("surface:empty-workspace"): the centre of their ray region.
  RaySurfaceInfoPtr ray;
  if (view->TryGetRaySurface(resolved, ray) && ray && ray->surface) {
    const engine::Vector2 centre = ray->region.center();
    const auto node = ray->surface->transform();
    // Canvases face a viewer in front of them along their backward direction.
    return xr::TargetPoint{node->TransformPoint({centre.x, centre.y, 0.0F}), -node->forward()};
  }
  return std::nullopt;
}

}  // namespace oxu
