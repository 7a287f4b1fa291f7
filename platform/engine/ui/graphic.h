#pragma once
// Graphic: the base of every drawn UI element. A graphic fills a triangle mesh in its rect
// transform's local units (OnPopulateMesh); the mesh is rebuilt lazily, when it was marked dirty or
// the rect changed since the last fill. Drawing multiplies the vertex colours by the material's
// "_Color", the main texture and the canvas groups' alpha.
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/engine/core/behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/ray.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/ui/material.h"
#include "platform/engine/ui/texture2d.h"
#include "platform/engine/ui/vertex_helper.h"

namespace oxu::engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
 public:
  // The shared material of graphics without their own ("UI/Default").
  [[nodiscard]] static const std::shared_ptr<Material>& defaultGraphicMaterial();

  [[nodiscard]] Color color() const noexcept { return color_; }
  // Inline: the workspace repaints its surfaces several times a frame, mostly to the colour held.
  void set_color(const Color& value) {
    if (color_.Equals(value)) return;
    color_ = value;
    SetVerticesDirty();
  }
  // Whether pointer and ray hits may land on this graphic.
  [[nodiscard]] bool raycastTarget() const noexcept { return raycastTarget_; }
  void set_raycastTarget(bool value) noexcept { raycastTarget_ = value; }
  // The graphic's own material, or the default one.
  [[nodiscard]] std::shared_ptr<Material> material() const;
  void set_material(std::shared_ptr<Material> value);
  // The texture the mesh's uv0 addresses: the material's "_MainTex", else white.
  [[nodiscard]] virtual std::shared_ptr<Texture2D> mainTexture() const;

  // The object's rect transform, added when missing.
  [[nodiscard]] Ref<RectTransform> rectTransform() const;
  // The nearest enabled canvas at or above this graphic.
  [[nodiscard]] Ref<Canvas> canvas() const;
  [[nodiscard]] Rect GetPixelAdjustedRect() const;

  void SetVerticesDirty() noexcept { verticesDirty_ = true; }
  void SetMaterialDirty() noexcept { materialDirty_ = true; }
  void SetAllDirty() noexcept {
    SetVerticesDirty();
    SetMaterialDirty();
  }
  [[nodiscard]] bool verticesDirty() const noexcept { return verticesDirty_; }

  // The current mesh, refilled first when needed.
  const UIMesh& mesh();
  // Refills the mesh now.
  void Rebuild();
  // How many times the mesh was filled.
  [[nodiscard]] std::uint64_t meshRebuildCount() const noexcept { return rebuilds_; }

  // Whether a world ray hits this graphic's rect from either side (distance along the ray out):
  // only for a raycast target that is active and enabled under groups that block rays.
  [[nodiscard]] virtual bool Raycast(const Ray& worldRay, float* distance = nullptr) const;

 protected:
  Graphic() = default;
  Graphic(const Graphic& other);

  // Stores a property value; true when it changed (the caller marks what the change dirties).
  template <typename T>
  static bool Assign(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
  }

  // Fills the mesh; the default is one quad over the rect in the graphic's colour.
  virtual void OnPopulateMesh(VertexHelper& vh);
  void OnEnable() override { SetAllDirty(); }

 private:
  Color color_ = Color::white;
  bool raycastTarget_ = true;
  std::shared_ptr<Material> material_;
  bool verticesDirty_ = true;
  bool materialDirty_ = true;
  Rect builtRect_;
  std::uint64_t rebuilds_ = 0;
  VertexHelper helper_;
  UIMesh mesh_;
};

}  // namespace oxu::engine
