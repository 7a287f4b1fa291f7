#pragma once
// The One-Euro filter (Casiez, Roussel and Vogel 2012) as the interaction SDK implements it: a
// low-pass filter whose cutoff rises with the signal's speed, in single precision. The first step
// after creation or Reset passes the value through. Vectors are filtered one component at a time.
#include <array>

#include "platform/engine/math/vector3.h"

namespace oxu::isdk {

struct OneEuroFilterProperties {
  float minCutoff = 1.0F;
  float beta = 0.0F;
  float derivativeCutoff = 1.0F;
};

class OneEuroFilter {
 public:
  void SetProperties(const OneEuroFilterProperties& properties) noexcept { properties_ = properties; }
  [[nodiscard]] const OneEuroFilterProperties& properties() const noexcept { return properties_; }
  // `deltaTime` in seconds; a step of 0 or less leaves the output where it was.
  float Step(float raw, float deltaTime);
  void Reset() noexcept { first_ = true; }
  [[nodiscard]] float Value() const noexcept { return previous_; }

  // Smoothing factor of one step: 1 / (1 + tau / Te) with tau = 1 / (2 pi cutoff).
  [[nodiscard]] static float Alpha(float deltaTime, float cutoff);

 private:
  OneEuroFilterProperties properties_;
  bool first_ = true;
  float previous_ = 0.0F;
  float previousDerivative_ = 0.0F;
};

class OneEuroFilterVector3 {
 public:
  void SetProperties(const OneEuroFilterProperties& properties) noexcept {
    for (auto& filter : axes_) filter.SetProperties(properties);
  }
  engine::Vector3 Step(const engine::Vector3& raw, float deltaTime) {
    return {axes_[0].Step(raw.x, deltaTime), axes_[1].Step(raw.y, deltaTime), axes_[2].Step(raw.z, deltaTime)};
  }
  void Reset() noexcept {
    for (auto& filter : axes_) filter.Reset();
  }

 private:
  std::array<OneEuroFilter, 3> axes_{};
};

}  // namespace oxu::isdk
