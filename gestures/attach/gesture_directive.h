#pragma once
// What the layout arbiter asks its client to do after an observation or a time step.
#include <cstdint>
#include <optional>
#include <string_view>

#include "gestures/attach/layout_transaction.h"

namespace oxu {

enum class GestureCancellationReason : std::int32_t {
  None = 0,
  Explicit = 1,
  TrackingLost = 2,
  TrackingLossTimeout = 3,
  SystemGesture = 4,
  FocusLost = 5,
  SystemInterrupted = 6,
  CalibrationChanged = 7,
};

enum class GestureDirectiveKind : std::int32_t { None = 0, FreezeLayoutProxy = 1, ResumeLayoutProxy = 2, CancelLayout = 3 };

[[nodiscard]] constexpr bool IsDefined(GestureCancellationReason reason) noexcept {
  const auto v = static_cast<std::int32_t>(reason);
  return v >= 0 && v <= 7;
}

// The member name exactly as in the enumeration; reports and cancellation events carry it.
[[nodiscard]] std::string_view ToString(GestureCancellationReason reason) noexcept;

struct GestureDirective {
  GestureDirectiveKind Kind = GestureDirectiveKind::None;
  std::optional<LayoutTransactionSnapshot> Layout;
  GestureCancellationReason CancellationReason = GestureCancellationReason::None;
  std::optional<double> FreezeDeadlineSeconds;  // freeze directives only

  // The one "nothing to do" directive.
  [[nodiscard]] static const GestureDirective& None() noexcept;
};

}  // namespace oxu
