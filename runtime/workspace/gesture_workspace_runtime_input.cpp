// The hand display limiter's release, called from the input reset.
#include "runtime/workspace/gesture_workspace_runtime.h"
#include "view/hands/hand_surface_visual.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

// ---- Hand display limiter ---------------------------------------------------------------------------
void OxuGestureWorkspaceRuntime::ReleaseHandVisuals(std::string_view reason) {
  if (handSurfaceVisual_) handSurfaceVisual_->ReleaseAll(reason);
}

}  // namespace oxu
