#include "platform/engine/math/mathf.h"

namespace oxu::engine {

detail::SmoothDampTerms detail::SmoothDampPrepare(float smoothTime, float deltaTime) {
  smoothTime = Mathf::Max(0.0001F, smoothTime);
  const float omega = 2.0F / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0F / (1.0F + x + 0.48F * x * x + 0.235F * x * x * x);
  return {smoothTime, omega, decay};
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
  const auto terms = detail::SmoothDampPrepare(smoothTime, deltaTime);
  const float originalTo = target;
  const float maxChange = maxSpeed * terms.smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;

  const float temp = (currentVelocity + terms.omega * change) * deltaTime;
  currentVelocity = (currentVelocity - terms.omega * temp) * terms.decay;
  float output = target + (change + temp) * terms.decay;

  // Never pass the original target. Arriving there leaves the spring at rest; the velocity is set
  // to zero directly because (output - target) / deltaTime is 0/0 on a zero time step.
  if ((originalTo - current > 0.0F) == (output > originalTo)) {
    output = originalTo;
    currentVelocity = 0.0F;
  }
  return output;
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                             float deltaTime) {
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace oxu::engine
