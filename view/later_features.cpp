// Named landing places for view features that are built separately (demo mode, settings, the
// Safari tab picker, drag and drop, the background list, the progress ring, the notification
// panel). Until they land these do nothing and refuse what they would decide.
#include "view/mock_workspace_view.h"

namespace oxu {

bool OxuMockWorkspaceView::EnterDemoMode() { return false; }
bool OxuMockWorkspaceView::ExitDemoMode(std::string_view /*status*/) { return false; }
bool OxuMockWorkspaceView::OpenSettingsPanel() { return false; }
void OxuMockWorkspaceView::CloseSettingsPanel() {}
bool OxuMockWorkspaceView::RestoreDefaultSettings() { return false; }
void OxuMockWorkspaceView::CancelSafariPicker(std::string_view /*status*/) {}
void OxuMockWorkspaceView::ClearDropCache() {}
void OxuMockWorkspaceView::ResetHeldEdgeState() {
  edgeDirection = 0.0F;
  edgeSource.reset();
  edgeEnteredAt = 0.0;
  edgeObservedAt = 0.0;
}
void OxuMockWorkspaceView::HideHeldCue() {}
bool OxuMockWorkspaceView::CanGrab(std::string_view /*sourceKey*/) const { return false; }
bool OxuMockWorkspaceView::IsSafariPickerOccluding(const Vector3& /*worldPoint*/) const { return false; }
void OxuMockWorkspaceView::ScrollBackgroundStep(int /*direction*/) {}
void OxuMockWorkspaceView::CancelBackgroundScroll() {}
bool OxuMockWorkspaceView::ApplyBackgroundListDelta(float /*deltaMetres*/) { return false; }
void OxuMockWorkspaceView::AdvanceBackgroundMotion(float /*dt*/) {}
void OxuMockWorkspaceView::RefreshBackgroundList() {}
bool OxuMockWorkspaceView::ActivateDemoMusic(std::string_view /*key*/) { return false; }
void OxuMockWorkspaceView::TickDemoNotification(float /*dt*/) {}
void OxuMockWorkspaceView::RenderHeldCard(float /*dt*/) {}
void OxuMockWorkspaceView::LoadLayoutSettings() {}
void OxuMockWorkspaceView::LoadBackgroundOrder() {}
void OxuMockWorkspaceView::BuildBackgroundList() {}
void OxuMockWorkspaceView::BuildSafariPicker() {}
void OxuMockWorkspaceView::BuildDemoEntry(const Vector3& /*centre*/, const Quaternion& /*rotation*/) {}
void OxuMockWorkspaceView::ClearAllAttachProgress() {}

// Cancelling the drag always finishes a running layout at once and shows the status, also when
// no drag runs; the drag's own cancellation lands with drag and drop.
void OxuMockWorkspaceView::CancelDrag(std::string_view status) {
  if (layoutAnimating) ApplyLayout(false);
  UpdateStatus(status, ModeText);
}

// A drag runs and the key names a filled slot whose page is not the dragged one (a dragged
// application card has no page, so every filled slot counts).
bool OxuMockWorkspaceView::OtherContentDuringDrag(std::string_view key) const {
  if (dragSource.empty()) return false;
  const InstancePtr page = InstanceForSource(key);
  return page != nullptr && page != InstanceForSource(dragSource);
}

bool OxuMockWorkspaceView::OtherRayContent(std::string_view key) const {
  return !dragSource.empty() && rayDragActive && OtherContentDuringDrag(key);
}

}  // namespace oxu
