// The view's pass-through to its attach-progress ring, built with the feedback panels.
#include "view/feedback/attachment_progress_ring.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

bool OxuMockWorkspaceView::PresentAttachmentProgress(const AttachmentProgressRingFrame& frame,
                                                     const engine::Pose& headPose, double now) {
  return attachmentProgressRing && attachmentProgressRing->Present(frame, headPose, now);
}

bool OxuMockWorkspaceView::UpdateAttachmentProgressPose(const engine::Pose& headPose, double now) {
  return attachmentProgressRing && attachmentProgressRing->UpdatePose(headPose, now);
}

bool OxuMockWorkspaceView::ClearAttachmentProgress(std::string_view operationKey) {
  return attachmentProgressRing && attachmentProgressRing->Clear(operationKey, "CANCELLED");
}

void OxuMockWorkspaceView::ClearAllAttachmentProgress() {
  if (attachmentProgressRing) attachmentProgressRing->ClearAll("CLEARED");
}

bool OxuMockWorkspaceView::AttachmentProgressVisible() const {
  return attachmentProgressRing && attachmentProgressRing->IsVisible();
}

}  // namespace oxu
