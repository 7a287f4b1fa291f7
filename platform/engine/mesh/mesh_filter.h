#pragma once
// MeshFilter: hands a mesh to the object's MeshRenderer.
#include <memory>

#include "platform/engine/core/component.h"
#include "platform/engine/mesh/mesh.h"

namespace oxu::engine {

class MeshFilter final : public Cloneable<MeshFilter, Component> {
 public:
  MeshFilter() = default;
  [[nodiscard]] const std::shared_ptr<Mesh>& sharedMesh() const noexcept { return mesh_; }
  void set_sharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace oxu::engine
