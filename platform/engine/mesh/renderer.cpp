#include "platform/engine/mesh/renderer.h"

#include "platform/engine/core/game_object.h"

namespace oxu::engine {

bool Renderer::isVisible() const {
  auto object = gameObject();
  return enabled() && object && object->activeInHierarchy();
}

Matrix4x4 Renderer::localToWorldMatrix() const { return transform()->localToWorldMatrix(); }

Matrix4x4 Renderer::worldToLocalMatrix() const { return transform()->worldToLocalMatrix(); }

}  // namespace oxu::engine
