#pragma once
// The filled part of a ring as a triangle mesh: a quad per whole segment from the top, clockwise as
// the user sees it, and one partial quad for the rest of the fill. Never a ray or pointer target.
#include <cstdint>
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/ui/graphic.h"

namespace oxu {

class OxuAttachmentProgressAnnulusGraphic final : public engine::Graphic {
 public:
  OxuAttachmentProgressAnnulusGraphic() = default;

  // ArgumentOutOfRangeException "count" outside 32..256, "widthMetres" unless finite and above 0.
  void Configure(std::int32_t count, float widthMetres, const engine::Color& color);
  // Clamped to 0..1; a value that is not finite counts as 0.
  void SetProgress(double progress);

  [[nodiscard]] float Fill() const noexcept { return fill_; }
  [[nodiscard]] std::int32_t Segments() const noexcept { return segments_; }
  [[nodiscard]] float LineWidthMetres() const noexcept { return lineWidthMetres_; }

  [[nodiscard]] bool Raycast(const engine::Ray& worldRay, float* distance = nullptr) const override;

 protected:
  void Awake() override;
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  void AddQuad(engine::VertexHelper& vh, const engine::Vector2& start, const engine::Vector2& end, float outer,
               float inner, const engine::Color32& color) const;

  std::vector<engine::Vector2> circle_;  // segments + 1 points on the unit circle, the last equal to the first
  std::int32_t segments_ = 0;
  float lineWidthMetres_ = 0.0F;
  float fill_ = 0.0F;
};

}  // namespace oxu
