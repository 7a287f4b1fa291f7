#pragma once
// Mask: clips its subtree to the shape of the graphic on its own object (a stencil mask: pixels
// where that graphic's alpha is above 0.001). With showMaskGraphic false the graphic itself is not
// drawn. Masks nest: a child shows only inside every enclosing mask of the same sorting batch.
#include "platform/engine/core/behaviour.h"
#include "platform/engine/core/ref.h"

namespace oxu::engine {

class Graphic;
class RectTransform;

class Mask final : public Cloneable<Mask, Behaviour> {
 public:
  [[nodiscard]] bool showMaskGraphic() const noexcept { return showMaskGraphic_; }
  void set_showMaskGraphic(bool value) noexcept { showMaskGraphic_ = value; }
  [[nodiscard]] Ref<Graphic> graphic() const;
  [[nodiscard]] Ref<RectTransform> rectTransform() const;
  // Active, enabled and with a graphic to draw the shape.
  [[nodiscard]] bool MaskEnabled() const;

 private:
  bool showMaskGraphic_ = true;
};

}  // namespace oxu::engine
