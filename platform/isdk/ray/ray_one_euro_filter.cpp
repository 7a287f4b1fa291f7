#include "platform/isdk/ray/ray_one_euro_filter.h"

#include <cmath>

namespace oxu::isdk {

namespace {
constexpr float kTwoPi = 6.28318530717958647692F;
}  // namespace

float OneEuroFilter::Alpha(float deltaTime, float cutoff) {
  const float tau = 1.0F / (kTwoPi * cutoff);
  return 1.0F / (1.0F + tau / deltaTime);
}

float OneEuroFilter::Step(float raw, float deltaTime) {
  if (first_) {
    first_ = false;
    previous_ = raw;
    previousDerivative_ = 0.0F;
    return raw;
  }
  if (!(deltaTime > 0.0F)) return previous_;
  const float derivative = (raw - previous_) / deltaTime;
  const float derivativeAlpha = Alpha(deltaTime, properties_.derivativeCutoff);
  const float smoothedDerivative = previousDerivative_ + derivativeAlpha * (derivative - previousDerivative_);
  const float cutoff = properties_.minCutoff + properties_.beta * std::abs(smoothedDerivative);
  const float alpha = Alpha(deltaTime, cutoff);
  previous_ = previous_ + alpha * (raw - previous_);
  previousDerivative_ = smoothedDerivative;
  return previous_;
}

}  // namespace oxu::isdk
