#pragma once
// The open-palm swipe that opens the Safari tab picker: an open palm laid on a Safari page and swept
// quickly along the page's up axis, toward the side the page requires. Palm attach starts from the
// same still palm, so a swipe must start moving before the attach timing would complete, and once it
// moves it holds attach off. One hand owns the swipe at a time.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gestures/safari_open/safari_open_gesture_frame.h"

namespace oxu {

class SafariOpenGestureController {
 public:
  explicit SafariOpenGestureController(std::optional<SafariOpenGestureOptions> options = std::nullopt);

  [[nodiscard]] const SafariOpenGestureOptions& Options() const noexcept { return options_; }
  [[nodiscard]] SafariOpenGestureSnapshot Snapshot() const;

  // Uses the frame's time as now.
  SafariOpenGestureResult Update(const SafariOpenGestureFrame& frame);
  // ArgumentOutOfRangeException "now" for a now that is not finite or negative.
  SafariOpenGestureResult Update(const SafariOpenGestureFrame& frame, double now);
  // Ends a running swipe; an absent reason becomes "CONTEXT_CHANGED".
  SafariOpenGestureResult Interrupt(std::optional<std::string_view> reason = std::nullopt);

 private:
  using Kind = SafariOpenGestureEventKind;

  struct HandState {
    bool HasSample = false;
    bool Rearm = false;
    bool RearmSuppressAttach = false;
    std::uint64_t Sequence = 0;
    double Time = 0.0;
    double CooldownUntil = 0.0;
    std::optional<double> ExitStarted;
    std::optional<std::string> Source;
    std::optional<std::string> Instance;
    std::int32_t Direction = 0;
  };

  // Suppressions a check imposes regardless of state; value-initialised to none.
  struct Forced {
    bool Scroll;
    bool Attach;
  };

  [[nodiscard]] SafariOpenGestureResult Ordinary(int hand, Kind kind, std::string_view reason, Forced forced = Forced{false, false}) const;
  SafariOpenGestureResult Invalid(int hand, Kind kind, std::string_view reason, Forced forced, bool attachAllowed);
  SafariOpenGestureResult End(Kind kind, std::string_view reason, bool attachAllowed);
  SafariOpenGestureResult UpdateOwner(const SafariOpenGestureFrame::Fields& f, double now);
  [[nodiscard]] double Travel(const SafariOpenGestureFrame::Fields& f) const;

  std::array<HandState, 2> hands_{};
  SafariOpenGestureOptions options_;
  // The reason of the last interrupt, which its result's Reason views.
  std::string interruptReason_;
  int owner_ = -1;
  int lastHand_ = 0;
  SafariOpenGesturePhase phase_ = SafariOpenGesturePhase::Idle;
  GesturePoint wristStart_;
  GesturePoint headStart_;
  GesturePoint surfaceStart_;
  GesturePoint up_;
  GesturePoint previousWrist_;
  double started_ = 0.0;
  double movementStarted_ = 0.0;
  double travel_ = 0.0;
  double peak_ = 0.0;
  double clock_ = 0.0;
  std::uint64_t revision_ = 0;
  std::uint64_t epoch_ = 0;
};

}  // namespace oxu
