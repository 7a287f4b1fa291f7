#include "view/mock_workspace_view.h"

#include "gestures/background_scroll_motion_controller.h"

namespace oxu {

OxuMockWorkspaceView::OxuMockWorkspaceView() = default;
OxuMockWorkspaceView::~OxuMockWorkspaceView() = default;

void OxuMockWorkspaceView::Emit(const std::string& text) {
  if (!LocalInteraction.Empty()) LocalInteraction.Raise(text);
}

bool OxuMockWorkspaceView::SameOrder(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return a == b;
}

}  // namespace oxu
