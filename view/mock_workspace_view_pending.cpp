// Operations that wait for the engine's UI text and image components and for the surface and
// calibration collaborators. Each definition here leaves as its real one lands.
#include "view/mock_workspace_view.h"

namespace oxu {

void OxuMockWorkspaceView::UpdateStatus(std::string_view /*message*/, std::string_view /*mode*/) {}
void OxuMockWorkspaceView::AlignStatusLabel(bool /*right*/) {}
void OxuMockWorkspaceView::UpdateContent() { RefreshBackgroundList(); }
void OxuMockWorkspaceView::UpdateContentGeometry() {}
void OxuMockWorkspaceView::SetFollowing(bool value) {
  if (value != following) {
    CloseSettingsPanel();
    CancelSafariPicker("模式改变 · 未提交选页已取消");
  }
  following = value;
}

}  // namespace oxu

namespace oxu {
void OxuMockWorkspaceView::SetLabelText(const TextRef& /*label*/, const std::string& /*text*/) {}
void OxuMockWorkspaceView::DestroyRuntimeSprites() {
  roundedSprite = nullptr;
  circleSprite = nullptr;
  proxyRingSprite = nullptr;
}
}  // namespace oxu
namespace oxu {
bool OxuMockWorkspaceView::HasLabel(const TextRef& /*label*/) { return false; }
}  // namespace oxu
namespace oxu {
void OxuMockWorkspaceView::RefreshInstance(const SurfacePtr& /*panel*/, const InstancePtr& /*page*/) {}
void OxuMockWorkspaceView::SetContentRects(const SurfacePtr& /*panel*/, bool /*dual*/, const InstancePtr& /*page*/) {}
void OxuMockWorkspaceView::ApplyContentScroll(const SurfacePtr& /*panel*/, const InstancePtr& /*page*/, bool /*dual*/) {}
}  // namespace oxu
