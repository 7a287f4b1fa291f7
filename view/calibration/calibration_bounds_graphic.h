#pragma once
// OxuCalibrationBoundsGraphic: the chest guide's translucent wireframe box, drawn as twelve flat
// strips 1.5 mm wide in the guide root's local frame (metres).
#include <array>

#include "platform/engine/math/vector3.h"
#include "platform/engine/ui/graphic.h"

namespace oxu {

class OxuCalibrationBoundsGraphic final : public engine::Cloneable<OxuCalibrationBoundsGraphic, engine::Graphic> {
 public:
  // The twelve edges as pairs of corner indices. Corner bit 0 selects maximum x, bit 1 maximum
  // y, bit 2 maximum z.
  static constexpr std::array<int, 24> Edges = {0, 1, 1, 3, 3, 2, 2, 0, 4, 5, 5, 7,
                                                7, 6, 6, 4, 0, 4, 1, 5, 2, 6, 3, 7};
  static constexpr float StripHalfWidth = 0.00075F;

  // Stores the box and marks the mesh for rebuilding, unless both corners moved by less than
  // float noise (squared distance 1e-10).
  void SetBounds(const engine::Vector3& min, const engine::Vector3& max);
  [[nodiscard]] engine::Vector3 Corner(int index) const;
  [[nodiscard]] engine::Vector3 minimum() const noexcept { return minimum_; }
  [[nodiscard]] engine::Vector3 maximum() const noexcept { return maximum_; }

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  engine::Vector3 minimum_;
  engine::Vector3 maximum_;
};

}  // namespace oxu
