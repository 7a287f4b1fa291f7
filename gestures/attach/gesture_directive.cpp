/*
 * Supplies the text for cancellation reasons and one shared empty directive.
 */
#include "gestures/attach/gesture_directive.h"

namespace oxu {

// The views point at string literals and never dangle. A number cast from outside the enumeration
// falls through the switch to "Undefined".
std::string_view ToString(GestureCancellationReason reason) noexcept {
  switch (reason) {
    case GestureCancellationReason::None: return "None";
    case GestureCancellationReason::Explicit: return "Explicit";
    case GestureCancellationReason::TrackingLost: return "TrackingLost";
    case GestureCancellationReason::TrackingLossTimeout: return "TrackingLossTimeout";
    case GestureCancellationReason::SystemGesture: return "SystemGesture";
    case GestureCancellationReason::FocusLost: return "FocusLost";
    case GestureCancellationReason::SystemInterrupted: return "SystemInterrupted";
    case GestureCancellationReason::CalibrationChanged: return "CalibrationChanged";
  }
  return "Undefined";
}

// Built once on first use and returned by const reference; the arbiter copies it into the caller's
// directive before filling anything in.
const GestureDirective& GestureDirective::None() noexcept {
  static const GestureDirective none{};
  return none;
}

}  // namespace oxu
