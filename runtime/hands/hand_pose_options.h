#pragma once
// Thresholds of the hand sampler's fist test, in nominal metres for a hand of scale 1; every use
// multiplies them by the sample's `handScaleUsed`.
namespace oxu {

class HandPoseOptions {
 public:
  // Throws ArgumentOutOfRangeException naming the first parameter that is not finite or lies
  // outside its range: wrap distance 0.005..0.04, inward travel 0.005..0.025, knuckle span
  // 0.005..0.02.
  explicit HandPoseOptions(float maximumThumbWrapDistanceMetres = 0.03F, float minimumThumbInwardTravelMetres = 0.01F,
                           float minimumKnuckleSpanMetres = 0.008F);

  [[nodiscard]] float MaximumThumbWrapDistanceMetres() const noexcept { return maximumThumbWrapDistanceMetres_; }
  [[nodiscard]] float MinimumThumbInwardTravelMetres() const noexcept { return minimumThumbInwardTravelMetres_; }
  [[nodiscard]] float MinimumKnuckleSpanMetres() const noexcept { return minimumKnuckleSpanMetres_; }

 private:
  float maximumThumbWrapDistanceMetres_;
  float minimumThumbInwardTravelMetres_;
  float minimumKnuckleSpanMetres_;
};

}  // namespace oxu
