// Input steps of the calibrated branch whose routing is built separately (near-field taps and palm
// attach, natural scroll, ray routing and results, settings and picker routing, attachment
// feedback, drag display and the hand display limiter). Each has its call site in the frame
// skeleton already; until its routing lands it leaves input untouched.
#include "runtime/gesture_workspace_runtime.h"
#include "view/hands/hand_surface_visual.h"
#include "view/mock_workspace_view.h"

namespace oxu {

void OxuGestureWorkspaceRuntime::Handle(const GestureAttachEvent& /*result*/) {}

void OxuGestureWorkspaceRuntime::ClearSurfaceInput() {
  InterruptRayPointer("INPUT_INTERRUPTED");
  raySuppressesContact_ = {};
  ForgetRaySurfaceBinding();
  if (view_) view_->ClearContactFeedback();
  if (handSurfaceVisual_) handSurfaceVisual_->ReleaseAll("explicit-release");
}

void OxuGestureWorkspaceRuntime::TouchRecovery(int /*index*/, const Sample& /*sample*/, double /*now*/) {}
void OxuGestureWorkspaceRuntime::ProcessHand(int /*index*/, const Sample& /*sample*/, double /*now*/) {}
void OxuGestureWorkspaceRuntime::HandleRayResults(double /*now*/) {}
void OxuGestureWorkspaceRuntime::UpdateDragPresentation() {}
void OxuGestureWorkspaceRuntime::InterruptNaturalScroll(std::string_view /*reason*/) {}
void OxuGestureWorkspaceRuntime::InterruptSafariOpen(std::string_view /*reason*/) {}
void OxuGestureWorkspaceRuntime::BeginPicker(const std::string& /*key*/) {}
void OxuGestureWorkspaceRuntime::PoseAttachProgress(double now) {
  if (!view_) return;
  if (const auto head = HeadPose()) view_->UpdateAttachmentProgressPose(*head, now);
}

}  // namespace oxu
