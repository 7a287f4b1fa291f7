#pragma once
// Sprite: a rectangle of a texture with a pivot, a nine-slice border and a pixel density.
#include <memory>

#include "platform/engine/core/object.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector4.h"
#include "platform/engine/ui/texture2d.h"

namespace oxu::engine {

enum class SpriteMeshType { FullRect = 0, Tight = 1 };

class Sprite final : public Object {
 public:
  // rect: pixels of the texture; pivot: normalised within rect; border: (left, bottom, right, top)
  // in pixels. Throws ArgumentNullException("texture") without a texture and
  // ArgumentOutOfRangeException naming the argument for a rect outside the texture, a pixel
  // density that is not finite and above 0, or a border that is negative or wider than the rect.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                        float pixelsPerUnit = 100.0F, unsigned extrude = 0,
                                        SpriteMeshType meshType = SpriteMeshType::Tight,
                                        const Vector4& border = Vector4::zero);

  struct Key {};
  Sprite(Key, std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit,
         SpriteMeshType meshType, const Vector4& border);

  [[nodiscard]] const std::shared_ptr<Texture2D>& texture() const noexcept { return texture_; }
  [[nodiscard]] Rect rect() const noexcept { return rect_; }
  [[nodiscard]] Rect textureRect() const noexcept { return rect_; }
  // The pivot in pixels from the rect's lower-left corner, as the engine reports it.
  [[nodiscard]] Vector2 pivot() const noexcept { return Vector2::Scale(pivotNormalized_, rect_.size()); }
  [[nodiscard]] Vector2 pivotNormalized() const noexcept { return pivotNormalized_; }
  [[nodiscard]] Vector4 border() const noexcept { return border_; }
  [[nodiscard]] float pixelsPerUnit() const noexcept { return pixelsPerUnit_; }
  [[nodiscard]] SpriteMeshType meshType() const noexcept { return meshType_; }
  // The rect in the texture's normalised coordinates (x, y = lower-left).
  [[nodiscard]] Rect uvRect() const;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivotNormalized_;
  float pixelsPerUnit_;
  SpriteMeshType meshType_;
  Vector4 border_;
};

}  // namespace oxu::engine
