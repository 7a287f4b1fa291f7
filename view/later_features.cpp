// Named landing places for view features that are built separately (demo mode, the notification
// panel, the attach-progress ring). Until they land these do nothing and refuse what
// they would decide.
#include "view/mock_workspace_view.h"

namespace oxu {

bool OxuMockWorkspaceView::EnterDemoMode() { return false; }
bool OxuMockWorkspaceView::ExitDemoMode(std::string_view /*status*/) { return false; }
bool OxuMockWorkspaceView::ActivateDemoMusic(std::string_view /*key*/) { return false; }
void OxuMockWorkspaceView::TickDemoNotification(float /*dt*/) {}
// The attach-progress ring's operations, once the ring component joins its feedback object.
void OxuMockWorkspaceView::PresentAttachmentProgress(std::string_view /*route*/, int /*side*/, std::string_view /*source*/,
                                                     std::string_view /*operationKey*/, double /*progress*/,
                                                     bool /*timing*/, bool /*holding*/, const engine::Pose& /*headPose*/,
                                                     double /*now*/) {}
void OxuMockWorkspaceView::UpdateAttachmentProgressPose(const engine::Pose& /*headPose*/, double /*now*/) {}
void OxuMockWorkspaceView::ClearAttachmentProgress(std::string_view /*operationKey*/) {}
void OxuMockWorkspaceView::ClearAllAttachmentProgress() {}
void OxuMockWorkspaceView::BuildDemoEntry(const Vector3& /*centre*/, const Quaternion& /*rotation*/) {}

}  // namespace oxu
