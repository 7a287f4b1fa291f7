/*
 * Plain per-hand record that carries a gesture from one frame to the next: its phase, the stamps
 * and identities it began with, its timers, and the start and previous geometry. A default record
 * is idle and unarmed, has no sample, and has all its optionals absent.
 */
#pragma once
// What the ray pinch recogniser keeps per hand between frames. The recogniser's geometry reads it;
// only the recogniser writes it.
#include <cstdint>
#include <optional>
#include <string>

#include "gestures/common/gesture_point.h"
#include "gestures/common/head_basis.h"
#include "gestures/ray_pinch/ray_pinch_phase.h"
#include "gestures/ray_pinch/ray_pinch_scroll_observation.h"

namespace oxu {

struct RayPinchHandState {
  bool HasSample = false;
  bool Armed = false;
  // The running candidate is the second pinch of a click.
  bool Second = false;
  std::uint64_t Sequence = 0;
  std::uint64_t Operation = 0;
  // These four start at 0 while a frame's matching stamps default to 1, so an unwritten record
  // does not match a default frame.
  std::uint64_t Revision = 0;
  std::uint64_t Calibration = 0;
  std::uint64_t Geometry = 0;
  std::uint64_t Modal = 0;
  std::uint64_t ControlSession = 0;
  double Time = 0.0;
  double LastReliable = 0.0;
  double Started = 0.0;
  double FirstRelease = 0.0;
  // The controller's clock starts at 0 and negative times are refused, so this default leaves no
  // cooldown pending.
  double CooldownUntil = 0.0;
  double FreezeDeadline = 0.0;
  double TargetSince = 0.0;
  RayPinchPhase Phase = RayPinchPhase::Idle;
  std::optional<std::string> Source;
  std::optional<std::string> Instance;
  std::optional<std::string> Target;
  RayPinchCapabilities Capabilities = RayPinchCapabilities::None;
  GesturePoint WristStart;
  GesturePoint HeadStart;
  GesturePoint SurfaceStart;
  GesturePoint Axis;
  GesturePoint PreviousWrist;
  GesturePoint PreviousHead;
  GesturePoint PreviousSurface;
  GesturePoint Proxy;
  HeadBasis StartHeadBasis;
  HeadBasis PreviousHeadBasis;
  std::optional<std::string> ScrollViewport;
  std::optional<std::string> ScrollInstance;
  GesturePoint ScrollAxisLocal;
  std::optional<RayPinchScrollObservation> ScrollStart;
  std::optional<RayPinchScrollObservation> ScrollPrevious;
  GesturePoint ScrollRawActive;
  GesturePoint ScrollVisibleActive;
  // Optional because 0 can be a real slider value and must differ from no value.
  std::optional<double> Slider;
};

}  // namespace oxu
