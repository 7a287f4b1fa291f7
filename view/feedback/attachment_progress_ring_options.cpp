/*
 * Checks the ring settings once, in the constructor, so a finished options object holds values
 * within range, and derives the diameter from distance and viewing angle.
 */
#include "view/feedback/attachment_progress_ring_options.h"

#include <cmath>
#include <numbers>

#include "platform/engine/base/errors.h"

namespace oxu {

namespace {

template <typename T>
void RequireWithin(T value, T minimum, T maximum, const char* parameter) {
  // NaN makes both comparisons false, so only the finite test catches it.
  if (!std::isfinite(static_cast<double>(value)) || value < minimum || value > maximum) {
    throw engine::ArgumentOutOfRangeException(parameter);
  }
}

}  // namespace

float AttachmentProgressRingOptions::DiameterFor(float distanceMetres, float angularDiameterDegrees) noexcept {
  // Dividing by 360 rather than 180 halves the angle: 4.5 degrees becomes 0.0393 rad, and at 0.65
  // m the diameter is about 0.051 m.
  const double halfAngle = static_cast<double>(angularDiameterDegrees) * std::numbers::pi / 360.0;
  return static_cast<float>(2.0 * static_cast<double>(distanceMetres) * std::tan(halfAngle));
}

AttachmentProgressRingOptions::AttachmentProgressRingOptions(float distanceMetres, float angularDiameterDegrees,
                                                             float lineWidthMetres, std::int32_t segments,
                                                             double successHoldSeconds, double successFadeSeconds,
                                                             std::optional<engine::Color> ringColor,
                                                             std::int32_t sortingOrder)
    : distanceMetres_(distanceMetres),
      angularDiameterDegrees_(angularDiameterDegrees),
      lineWidthMetres_(lineWidthMetres),
      segments_(segments),
      sortingOrder_(sortingOrder),
      successHoldSeconds_(successHoldSeconds),
      successFadeSeconds_(successFadeSeconds),
      ringColor_(ringColor.value_or(DefaultRingColor())) {
  // Distance and angle come first because the line-width limit below is worked out from the
  // diameter they give.
  RequireWithin(distanceMetres, 0.3F, 1.5F, "distanceMetres");
  RequireWithin(angularDiameterDegrees, 1.0F, 10.0F, "angularDiameterDegrees");
  // This range alone is not enough: at 0.3 m and 1 degree the diameter is 0.0052 m, so a 0.0025 m
  // line fails the next test, whose limit is 0.0021 m.
  RequireWithin(lineWidthMetres, 0.0005F, 0.01F, "lineWidthMetres");
  // A line this wide would leave no hole in the ring.
  if (!(lineWidthMetres < 0.4F * DiameterMetres())) throw engine::ArgumentOutOfRangeException("lineWidthMetres");
  RequireWithin(segments, 32, 256, "segments");
  RequireWithin(sortingOrder, 0, 100, "sortingOrder");
  RequireWithin(successHoldSeconds, 0.0, 2.0, "successHoldSeconds");
  RequireWithin(successFadeSeconds, 0.0, 1.0, "successFadeSeconds");
  // Reads the member, so the default colour is checked as well.
  for (const float channel : {ringColor_.r, ringColor_.g, ringColor_.b, ringColor_.a}) {
    RequireWithin(channel, 0.0F, 1.0F, "ringColor");
  }
}

}  // namespace oxu
