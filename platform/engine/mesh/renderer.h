#pragma once
// Renderer: what draws an object's geometry with its materials (one per submesh). Disabling it
// hides the geometry; isVisible is what the engine's culling would see (no camera frustum here:
// an enabled renderer on an object active in hierarchy counts as visible).
#include <memory>
#include <vector>

#include "platform/engine/core/behaviour.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/ui/material.h"

namespace oxu::engine {

class Renderer : public Behaviour {
 public:
  [[nodiscard]] const std::vector<std::shared_ptr<Material>>& sharedMaterials() const noexcept { return materials_; }
  void set_sharedMaterials(std::vector<std::shared_ptr<Material>> materials) { materials_ = std::move(materials); }
  [[nodiscard]] std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
  [[nodiscard]] bool isVisible() const;
  [[nodiscard]] Matrix4x4 localToWorldMatrix() const;
  [[nodiscard]] Matrix4x4 worldToLocalMatrix() const;

 protected:
  Renderer() = default;
  Renderer(const Renderer& other) = default;

 private:
  std::vector<std::shared_ptr<Material>> materials_;
};

}  // namespace oxu::engine
