#pragma once
// MeshRenderer: draws the mesh of the object's MeshFilter as it is (no skinning, no blend shapes).
#include "platform/engine/mesh/renderer.h"

namespace oxu::engine {

class MeshRenderer final : public Cloneable<MeshRenderer, Renderer> {
 public:
  MeshRenderer() = default;
};

}  // namespace oxu::engine
