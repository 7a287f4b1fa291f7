// Input steps of the calibrated branch whose routing is built separately: ray routing and its
// results, natural scroll routing, settings, Safari-open and picker routing; and the hand display
// limiter's release. Each has its call site in the frame already; until its routing lands it leaves input
// untouched and answers "nothing here".
#include "runtime/gesture_workspace_runtime.h"
#include "view/hands/hand_surface_visual.h"
#include "view/mock_workspace_view.h"

namespace oxu {

// ---- Rays ---------------------------------------------------------------------------------------
void OxuGestureWorkspaceRuntime::InterruptRayPinch(std::string_view /*reason*/, double /*now*/) {}
void OxuGestureWorkspaceRuntime::HandleRayResults(double /*now*/) {}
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
void OxuGestureWorkspaceRuntime::ProcessSettingsHand(int /*index*/, const Sample& /*sample*/, double /*now*/) {}
void OxuGestureWorkspaceRuntime::CancelSettingsInput(std::string_view /*status*/) {}
OxuGestureWorkspaceRuntime::SafariOutcome OxuGestureWorkspaceRuntime::ProcessSafariOpening(
    int /*index*/, const Sample& /*sample*/, const GestureAttachSnapshot& /*attach*/,
    const std::optional<std::string>& /*hitKey*/, const std::optional<std::string>& /*tapContact*/, double /*now*/) {
  return {};
}
void OxuGestureWorkspaceRuntime::ProcessPickerHand(int /*index*/, const Sample& /*sample*/, bool /*suppressScroll*/,
                                                   double /*now*/) {}
void OxuGestureWorkspaceRuntime::InterruptSafariOpen(std::string_view /*reason*/) {}
void OxuGestureWorkspaceRuntime::InterruptPickerTap() {}
void OxuGestureWorkspaceRuntime::CancelPicker(std::string_view /*status*/) {}
bool OxuGestureWorkspaceRuntime::BeginPicker(const std::string& /*key*/, int /*slideDirection*/) { return false; }
bool OxuGestureWorkspaceRuntime::OwnsSafariOpen(int /*index*/) const { return false; }

// ---- Hand display limiter ---------------------------------------------------------------------------
void OxuGestureWorkspaceRuntime::ReleaseHandVisuals(std::string_view reason) {
  if (handSurfaceVisual_) handSurfaceVisual_->ReleaseAll(reason);
}

}  // namespace oxu
