/*
 * Turns phases and event kinds into fixed names by using the enum's number as a table index. The
 * returned views point at string literals, so they stay valid for the whole run.
 */
#include "gestures/ray_pinch/ray_pinch_phase.h"

#include <array>

namespace oxu {

std::string_view ToString(RayPinchPhase phase) noexcept {
  static constexpr std::array<std::string_view, 9> names = {
      "Idle", "Hover", "Candidate", "AwaitSecondPinch", "Scrolling", "Held", "Frozen", "Slider", "ReleaseWait"};
  // A negative value wraps to a huge index, so the single upper bound also catches it: -1 gives
  // "Undefined".
  const auto v = static_cast<std::size_t>(phase);
  return v < names.size() ? names[v] : "Undefined";
}

std::string_view ToString(RayPinchEventKind kind) noexcept {
  // Entries must follow the enum's numbering, so 16 gives "SliderPreview".
  static constexpr std::array<std::string_view, 21> names = {
      "None",          "Rearmed",          "CandidateStarted", "AwaitingSecondPinch",   "ClickRequested",
      "ScrollStarted", "ScrollDelta",      "ScrollEnded",      "HeldStarted",           "ProxyMoved",
      "DropTargetChanged", "DropRequested", "RolledBack",      "Frozen",                "Resumed",
      "SliderStarted", "SliderPreview",    "SliderCommitRequested", "SliderRolledBack", "Cancelled",
      "Rejected"};
  const auto v = static_cast<std::size_t>(kind);
  return v < names.size() ? names[v] : "Undefined";
}

}  // namespace oxu
