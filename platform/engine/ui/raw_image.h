#pragma once
// RawImage: a graphic that draws a texture directly, through a window of its uv space (uvRect), so
// a picture can show a part of a texture without a sprite.
#include <memory>

#include "platform/engine/math/rect.h"
#include "platform/engine/ui/graphic.h"

namespace oxu::engine {

class RawImage final : public Cloneable<RawImage, Graphic> {
 public:
  [[nodiscard]] const std::shared_ptr<Texture2D>& texture() const noexcept { return texture_; }
  void set_texture(std::shared_ptr<Texture2D> value);
  // Normalised (x, y, width, height) of the texture shown; (0, 0, 1, 1) shows all of it.
  [[nodiscard]] Rect uvRect() const noexcept { return uvRect_; }
  void set_uvRect(const Rect& value);

  // The texture, else the material's, else white.
  [[nodiscard]] std::shared_ptr<Texture2D> mainTexture() const override;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override;

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect uvRect_{0.0F, 0.0F, 1.0F, 1.0F};
};

}  // namespace oxu::engine
