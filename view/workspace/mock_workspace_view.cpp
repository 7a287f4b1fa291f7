#include "view/workspace/mock_workspace_view.h"

#include <ctime>

#include "gestures/scroll/background_scroll_motion_controller.h"
#include "platform/engine/core/time.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu {

OxuMockWorkspaceView::OxuMockWorkspaceView() = default;
OxuMockWorkspaceView::~OxuMockWorkspaceView() = default;

void OxuMockWorkspaceView::Emit(const std::string& text) {
  MarkRaySurfacesChanged();
  if (!LocalInteraction.Empty()) LocalInteraction.Raise(text);
}

bool OxuMockWorkspaceView::SameOrder(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return a == b;
}

void OxuMockWorkspaceView::Update() { Tick(engine::Time::unscaledDeltaTime()); }

void OxuMockWorkspaceView::Tick(float dt) {
  ApplyCalibrationPreparationVisibility();
  AdvanceBackgroundScrollMotion(dt);
  AdvanceBackgroundScrollAnimation(dt);
  clockRefresh += dt;
  if (clockRefresh >= 1.0F && HasLabel(clockLabel)) {
    clockRefresh = 0.0F;
    SetLabelText(clockLabel, LocalClockText());
  }
  if (demo.Active() && demo.HasNotification() && calibrated && !calibrationPreparing && drag.TrackingAvailable()) {
    TickDemoNotification(dt);
  }
  drag.Advance(dt);
}

// Panels other features showed during the frame are hidden again before rendering while
// calibration is not done.
void OxuMockWorkspaceView::LateUpdate() { ApplyCalibrationPreparationVisibility(); }

void OxuMockWorkspaceView::OnDestroy() {
  demo.Release();
  DestroyRuntimeSprites();
}

std::string OxuMockWorkspaceView::LocalClockText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[8];
  std::strftime(text, sizeof text, "%H:%M", &local);
  return text;
}

}  // namespace oxu
