#include "platform/xr/scripted/session.h"

#include <cmath>

namespace oxu::xr {

namespace {
// Times are decimal texts; a frame time that equals a keyframe time up to rounding counts as it.
constexpr double kFrameSlack = 1e-9;
}  // namespace

int Session::FrameCount() const noexcept { return FrameAt(duration) + 1; }

int Session::FrameAt(double time) const noexcept {
  const double frame = std::ceil(time * frameRate - kFrameSlack);
  return frame < 0.0 ? 0 : static_cast<int>(frame);
}

std::string_view SessionEventTypeName(SessionEventType type) noexcept {
  switch (type) {
    case SessionEventType::InputFocusLost: return "input-focus-lost";
    case SessionEventType::InputFocusAcquired: return "input-focus-acquired";
    case SessionEventType::AppPause: return "app-pause";
    case SessionEventType::AppResume: return "app-resume";
    case SessionEventType::AppFocusLost: return "app-focus-lost";
    case SessionEventType::AppFocusGained: return "app-focus-gained";
    case SessionEventType::Recenter: return "recenter";
    case SessionEventType::TrackingOriginChange: return "tracking-origin-change";
  }
  return "unknown";
}

}  // namespace oxu::xr
