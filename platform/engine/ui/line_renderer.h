#pragma once
// LineRenderer: a polyline drawn as a camera-facing ribbon, as the engine's line renderer does.
// Positions are world points (useWorldSpace) or points of the object's own transform; the width at
// a point is widthMultiplier times the width curve at the point's fraction of the line's length,
// and the colour is the gradient there times the material's "_Color" (a property block's "_Color"
// stands in for the material's). A renderer without a material draws nothing.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/behaviour.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/ui/material.h"

namespace oxu::engine {

// A piecewise linear curve over (time, value) keys; before the first key the first holds, after
// the last the last. Without keys it reads 1.
class WidthCurve {
 public:
  struct Key {
    float time = 0;
    float value = 0;
  };
  WidthCurve() = default;
  WidthCurve(std::initializer_list<Key> keys) : keys_(keys) {}
  [[nodiscard]] float Evaluate(float time) const;
  [[nodiscard]] const std::vector<Key>& keys() const noexcept { return keys_; }

 private:
  std::vector<Key> keys_;
};

// Colour keys and alpha keys over 0..1, each interpolated linearly; without keys, opaque white.
class ColorGradient {
 public:
  struct ColorKey {
    Color color;
    float time = 0;
  };
  struct AlphaKey {
    float alpha = 1;
    float time = 0;
  };
  void SetKeys(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas) {
    colors_ = std::move(colors);
    alphas_ = std::move(alphas);
  }
  [[nodiscard]] Color Evaluate(float time) const;

 private:
  std::vector<ColorKey> colors_;
  std::vector<AlphaKey> alphas_;
};

// Per-renderer overrides of material properties.
class MaterialPropertyBlock {
 public:
  void SetColor(std::string name, const Color& color);
  [[nodiscard]] std::optional<Color> GetColor(std::string_view name) const;
  void Clear() noexcept { colors_.clear(); }

 private:
  std::vector<std::pair<std::string, Color>> colors_;
};

class LineRenderer final : public Behaviour {
 public:
  [[nodiscard]] int positionCount() const noexcept { return static_cast<int>(positions_.size()); }
  // Growing fills new positions with the zero vector, as the engine does.
  void set_positionCount(int count);
  // Throws ArgumentOutOfRangeException("index") outside 0..positionCount-1.
  void SetPosition(int index, const Vector3& position);
  [[nodiscard]] Vector3 GetPosition(int index) const;
  [[nodiscard]] const std::vector<Vector3>& positions() const noexcept { return positions_; }

  [[nodiscard]] bool useWorldSpace() const noexcept { return useWorldSpace_; }
  void set_useWorldSpace(bool value) noexcept { useWorldSpace_ = value; }
  [[nodiscard]] bool loop() const noexcept { return loop_; }
  void set_loop(bool value) noexcept { loop_ = value; }
  [[nodiscard]] float widthMultiplier() const noexcept { return widthMultiplier_; }
  void set_widthMultiplier(float value) noexcept { widthMultiplier_ = value; }
  [[nodiscard]] const WidthCurve& widthCurve() const noexcept { return widthCurve_; }
  void set_widthCurve(WidthCurve curve) { widthCurve_ = std::move(curve); }
  [[nodiscard]] const ColorGradient& colorGradient() const noexcept { return gradient_; }
  void set_colorGradient(ColorGradient gradient) { gradient_ = std::move(gradient); }
  [[nodiscard]] int numCapVertices() const noexcept { return capVertices_; }
  void set_numCapVertices(int value) noexcept { capVertices_ = value < 0 ? 0 : value; }

  [[nodiscard]] const std::shared_ptr<Material>& sharedMaterial() const noexcept { return material_; }
  void set_sharedMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  [[nodiscard]] const MaterialPropertyBlock& propertyBlock() const noexcept { return block_; }

  // The renderer's colour factor: the block's "_Color", else the material's, else white.
  [[nodiscard]] Color TintColor() const;
  // The positions in world space.
  [[nodiscard]] std::vector<Vector3> WorldPositions() const;
  // Drawn at all: enabled, on an object active in hierarchy, with a material and two positions.
  [[nodiscard]] bool Visible() const;

 private:
  std::vector<Vector3> positions_;
  bool useWorldSpace_ = true;
  bool loop_ = false;
  float widthMultiplier_ = 1.0F;
  WidthCurve widthCurve_;
  ColorGradient gradient_;
  int capVertices_ = 0;
  std::shared_ptr<Material> material_;
  MaterialPropertyBlock block_;
};

}  // namespace oxu::engine
