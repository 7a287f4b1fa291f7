// Named landing places for view features that are built separately (demo mode, the notification
// panel). Until they land these do nothing and refuse what they would decide.
#include "view/mock_workspace_view.h"

namespace oxu {

bool OxuMockWorkspaceView::EnterDemoMode() { return false; }
bool OxuMockWorkspaceView::ExitDemoMode(std::string_view /*status*/) { return false; }
bool OxuMockWorkspaceView::ActivateDemoMusic(std::string_view /*key*/) { return false; }
void OxuMockWorkspaceView::TickDemoNotification(float /*dt*/) {}
const std::vector<std::shared_ptr<const RayDropSurfaceInfo>>& OxuMockWorkspaceView::GetRayDropSurfaces(
    std::string_view /*sourceKey*/, const std::optional<std::string>& /*identity*/) const {
  return drag.RayDropSurfaces();
}
void OxuMockWorkspaceView::BuildDemoEntry(const Vector3& /*centre*/, const Quaternion& /*rotation*/) {}

}  // namespace oxu
