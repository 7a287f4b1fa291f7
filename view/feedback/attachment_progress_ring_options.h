#pragma once
// The ring's size, look and timing. Validated on construction; the default value holds the
// workspace's own settings (0.65 m ahead, 4.5 degrees across, about 0.05 m).
#include <cstdint>
#include <optional>

#include "platform/engine/math/color.h"

namespace oxu {

class AttachmentProgressRingOptions {
 public:
  static constexpr float DefaultDistanceMetres = 0.65F;
  static constexpr float DefaultAngularDiameterDegrees = 4.5F;
  static constexpr float DefaultLineWidthMetres = 0.0025F;
  static constexpr std::int32_t DefaultSegments = 128;
  static constexpr double DefaultSuccessHoldSeconds = 0.18;
  static constexpr double DefaultSuccessFadeSeconds = 0.12;
  static constexpr std::int32_t DefaultSortingOrder = 12;
  [[nodiscard]] static engine::Color DefaultRingColor() noexcept { return {0.24F, 0.93F, 0.72F, 0.98F}; }

  AttachmentProgressRingOptions()
      : AttachmentProgressRingOptions(DefaultDistanceMetres, DefaultAngularDiameterDegrees, DefaultLineWidthMetres,
                                      DefaultSegments, DefaultSuccessHoldSeconds, DefaultSuccessFadeSeconds,
                                      std::nullopt, DefaultSortingOrder) {}
  // ArgumentOutOfRangeException naming the first parameter out of its range (all bounds inclusive):
  // distance 0.3..1.5 m, angular diameter 1..10 degrees, line width 0.0005..0.01 m and below 0.4 x the
  // diameter ("lineWidthMetres"), segments 32..256, sorting order 0..100, success hold 0..2 s, success
  // fade 0..1 s, each colour channel 0..1 ("ringColor").
  AttachmentProgressRingOptions(float distanceMetres, float angularDiameterDegrees, float lineWidthMetres,
                                std::int32_t segments, double successHoldSeconds, double successFadeSeconds,
                                std::optional<engine::Color> ringColor, std::int32_t sortingOrder);

  [[nodiscard]] float DistanceMetres() const noexcept { return distanceMetres_; }
  [[nodiscard]] float AngularDiameterDegrees() const noexcept { return angularDiameterDegrees_; }
  [[nodiscard]] float LineWidthMetres() const noexcept { return lineWidthMetres_; }
  [[nodiscard]] std::int32_t Segments() const noexcept { return segments_; }
  [[nodiscard]] std::int32_t SortingOrder() const noexcept { return sortingOrder_; }
  [[nodiscard]] double SuccessHoldSeconds() const noexcept { return successHoldSeconds_; }
  [[nodiscard]] double SuccessFadeSeconds() const noexcept { return successFadeSeconds_; }
  [[nodiscard]] engine::Color RingColor() const noexcept { return ringColor_; }
  // 2 x distance x tan(angular diameter / 2).
  [[nodiscard]] float DiameterMetres() const noexcept { return DiameterFor(distanceMetres_, angularDiameterDegrees_); }
  [[nodiscard]] static float DiameterFor(float distanceMetres, float angularDiameterDegrees) noexcept;

 private:
  float distanceMetres_;
  float angularDiameterDegrees_;
  float lineWidthMetres_;
  std::int32_t segments_;
  std::int32_t sortingOrder_;
  double successHoldSeconds_;
  double successFadeSeconds_;
  engine::Color ringColor_;
};

}  // namespace oxu
