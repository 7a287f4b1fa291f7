// Input steps of the calibrated branch whose routing is built separately: ray routing and its
// results, natural scroll routing, settings, Safari-open and picker routing, and the hand display
// limiter. Each has its call site in the frame already; until its routing lands it leaves input
// untouched and answers "nothing here".
#include "runtime/gesture_workspace_runtime.h"
#include "view/mock_workspace_view.h"

namespace oxu {

// ---- Rays ---------------------------------------------------------------------------------------
void OxuGestureWorkspaceRuntime::PrepareRayInput() {}
void OxuGestureWorkspaceRuntime::ProcessRayHand(int /*index*/, const Sample& /*sample*/, double /*now*/) {}
void OxuGestureWorkspaceRuntime::InterruptRayHand(int /*index*/, std::string_view /*reason*/) {}
void OxuGestureWorkspaceRuntime::InterruptRayPinch(std::string_view /*reason*/, double /*now*/) {}
void OxuGestureWorkspaceRuntime::ForgetRaySurfaceBinding() {}
void OxuGestureWorkspaceRuntime::InterruptRayPointer(std::string_view /*reason*/) {}
void OxuGestureWorkspaceRuntime::HandleRayResults(double /*now*/) {}
void OxuGestureWorkspaceRuntime::RefreshRayFeedback() {}
bool OxuGestureWorkspaceRuntime::RayOwnsLayoutCandidate(int /*index*/) const { return false; }
bool OxuGestureWorkspaceRuntime::OtherRayOwnsTarget(int /*index*/, const std::optional<std::string>& /*key*/) const {
  return false;
}
bool OxuGestureWorkspaceRuntime::UpdateRayDragPresentation() { return false; }
std::optional<std::string_view> OxuGestureWorkspaceRuntime::RayStabilityPhase(int /*index*/) const { return std::nullopt; }
bool OxuGestureWorkspaceRuntime::RayActive(int /*index*/) const { return false; }

// ---- Natural scroll -----------------------------------------------------------------------------
OxuGestureWorkspaceRuntime::ScrollOutcome OxuGestureWorkspaceRuntime::ProcessScroll(
    int /*index*/, const Sample& /*sample*/, const GestureAttachSnapshot& /*attach*/,
    const std::optional<std::string>& /*tapContact*/, double /*now*/, bool /*blocked*/) {
  return {};
}
void OxuGestureWorkspaceRuntime::InterruptNaturalScroll(std::string_view /*reason*/) {}
void OxuGestureWorkspaceRuntime::CancelBackgroundMotion(std::string_view /*reason*/) {}
bool OxuGestureWorkspaceRuntime::OwnsNaturalScroll(int /*index*/) const { return false; }
std::optional<std::string_view> OxuGestureWorkspaceRuntime::NonBodyScrollPhase() const { return std::nullopt; }
bool OxuGestureWorkspaceRuntime::NaturalScrollActive() const { return false; }

// ---- Settings, Safari-open and picker -------------------------------------------------------------

// ---- Hand display limiter ---------------------------------------------------------------------------
void OxuGestureWorkspaceRuntime::BindVisualSurfaces() {
  visualSurfacesDirty_ = false;
  if (view_) boundHandVisualGeometry_ = view_->RaySurfaceRevision();
}
void OxuGestureWorkspaceRuntime::UpdateSurfaceVisual(int /*index*/) {}
void OxuGestureWorkspaceRuntime::ReleaseHandVisuals(std::string_view /*reason*/) {}

}  // namespace oxu
