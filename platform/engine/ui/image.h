#pragma once
// Image: a graphic that draws a sprite, whole (simple) or as a nine-slice (sliced) whose border
// keeps its size while the centre stretches. Without a sprite it draws a plain quad.
#include <memory>

#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/sprite.h"

namespace oxu::engine {

class Image final : public Cloneable<Image, Graphic> {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };

  [[nodiscard]] const std::shared_ptr<Sprite>& sprite() const noexcept { return sprite_; }
  void set_sprite(std::shared_ptr<Sprite> value);
  [[nodiscard]] Type type() const noexcept { return type_; }
  void set_type(Type value);
  // Simple only: shrinks the drawn quad to the sprite's aspect inside the rect, placed by the pivot.
  [[nodiscard]] bool preserveAspect() const noexcept { return preserveAspect_; }
  void set_preserveAspect(bool value);
  // Sliced only: whether the centre slice is drawn.
  [[nodiscard]] bool fillCenter() const noexcept { return fillCenter_; }
  void set_fillCenter(bool value);
  // Scales the sprite's border for sliced drawing (above 0; smaller values give a wider border).
  [[nodiscard]] float pixelsPerUnitMultiplier() const noexcept { return pixelsPerUnitMultiplier_; }
  void set_pixelsPerUnitMultiplier(float value);
  [[nodiscard]] bool hasBorder() const;
  // Sprite pixels per canvas unit: the sprite's density over the canvas's reference density.
  [[nodiscard]] float pixelsPerUnit() const;

  [[nodiscard]] std::shared_ptr<Texture2D> mainTexture() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  void GenerateSimple(VertexHelper& vh) const;
  void GenerateSliced(VertexHelper& vh) const;

  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Simple;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  float pixelsPerUnitMultiplier_ = 1.0F;
};

}  // namespace oxu::engine
