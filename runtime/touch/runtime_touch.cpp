#include "runtime/touch/runtime_touch.h"

namespace oxu {

std::optional<std::string> OxuRuntimeTouch::Observe(const OxuWorkspaceHandSample& sample,
                                                    const std::optional<std::string>& contact, bool suppressed,
                                                    double now) {
  if (suppressed || !sample.reliable || !sample.indexReliable || sample.systemGesture) {
    ResetBlocked();
    return std::nullopt;
  }
  if (!contact) {
    std::optional<std::string> tapped;
    if (held && !blocked && now - last < TapGapSeconds && now - started < TapSeconds) tapped = held;
    Reset();
    return tapped;
  }
  if (previous) {
    // The slide is compared in single precision, as the tip is tracked.
    if (now - last >= TapGapSeconds || *contact != *previous ||
        engine::Vector3::Distance(origin, sample.indexTip) > TapSlideMetres) {
      blocked = true;
    }
  } else if (!blocked) {
    held = contact;
    origin = sample.indexTip;
    started = now;
  }
  previous = contact;
  last = now;
  return std::nullopt;
}

}  // namespace oxu
