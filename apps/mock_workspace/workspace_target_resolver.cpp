#include "apps/mock_workspace/workspace_target_resolver.h"

#include "platform/engine/core/game_object.h"
#include "view/mock_workspace_view.h"

namespace oxu {

std::optional<xr::TargetPoint> WorkspaceTargetResolver::Resolve(std::string_view key) const {
  const auto view = engine::Object::FindObjectOfType<OxuMockWorkspaceView>(true);
  if (!view || !view->IsInitialized()) return std::nullopt;
  xr::TargetPoint target;
  if (!view->TryGetInteractionPoint(key, target.position, target.normal)) return std::nullopt;
  return target;
}

}  // namespace oxu
