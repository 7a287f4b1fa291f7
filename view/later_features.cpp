// Named landing places for view features that are built separately. Until they land these do
// nothing and refuse what they would decide.
#include "view/mock_workspace_view.h"

namespace oxu {

const std::vector<std::shared_ptr<const RayDropSurfaceInfo>>& OxuMockWorkspaceView::GetRayDropSurfaces(
    std::string_view /*sourceKey*/, const std::optional<std::string>& /*identity*/) const {
  return drag.RayDropSurfaces();
}

}  // namespace oxu
