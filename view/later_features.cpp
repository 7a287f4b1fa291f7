// Named landing places for view features that are built separately (demo mode, settings, the
// Safari tab picker, the notification panel). Until they land these do nothing and refuse what
// they would decide.
#include "view/mock_workspace_view.h"

namespace oxu {

bool OxuMockWorkspaceView::EnterDemoMode() { return false; }
bool OxuMockWorkspaceView::ExitDemoMode(std::string_view /*status*/) { return false; }
bool OxuMockWorkspaceView::OpenSettingsPanel() { return false; }
void OxuMockWorkspaceView::CloseSettingsPanel() {}
bool OxuMockWorkspaceView::RestoreDefaultSettings() { return false; }
void OxuMockWorkspaceView::CancelSafariPicker(std::string_view /*status*/) {}
bool OxuMockWorkspaceView::ActivateDemoMusic(std::string_view /*key*/) { return false; }
void OxuMockWorkspaceView::TickDemoNotification(float /*dt*/) {}
void OxuMockWorkspaceView::LoadLayoutSettings() {}
void OxuMockWorkspaceView::BuildSafariPicker() {}
void OxuMockWorkspaceView::BuildDemoEntry(const Vector3& /*centre*/, const Quaternion& /*rotation*/) {}

}  // namespace oxu
