// Input steps of the calibrated branch whose routing is built separately: ray routing and its
// results, natural scroll routing, settings, Safari-open and picker routing; and the hand display
// limiter's release. Each has its call site in the frame already; until its routing lands it leaves input
// untouched and answers "nothing here".
#include "runtime/gesture_workspace_runtime.h"
#include "view/hands/hand_surface_visual.h"
#include "view/mock_workspace_view.h"

namespace oxu {

// ---- Natural scroll -----------------------------------------------------------------------------
OxuGestureWorkspaceRuntime::ScrollOutcome OxuGestureWorkspaceRuntime::ProcessScroll(
    int /*index*/, const Sample& /*sample*/, const GestureAttachSnapshot& /*attach*/,
    const std::optional<std::string>& /*tapContact*/, double /*now*/, bool /*blocked*/) {
  return {};
}
void OxuGestureWorkspaceRuntime::InterruptNaturalScroll(std::string_view /*reason*/) {}
void OxuGestureWorkspaceRuntime::CancelBackgroundMotion(std::string_view /*reason*/) {}
bool OxuGestureWorkspaceRuntime::OwnsNaturalScroll(int /*index*/) const { return false; }
std::string_view OxuGestureWorkspaceRuntime::NaturalScrollSource() const { return {}; }
std::optional<std::string_view> OxuGestureWorkspaceRuntime::NonBodyScrollPhase() const { return std::nullopt; }
bool OxuGestureWorkspaceRuntime::NaturalScrollActive() const { return false; }

// ---- Settings, Safari-open and picker -------------------------------------------------------------

// ---- Hand display limiter ---------------------------------------------------------------------------
void OxuGestureWorkspaceRuntime::ReleaseHandVisuals(std::string_view reason) {
  if (handSurfaceVisual_) handSurfaceVisual_->ReleaseAll(reason);
}

}  // namespace oxu
