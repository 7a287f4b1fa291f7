#pragma once
// SkinnedMeshRenderer: draws a mesh deformed by its blend shapes and bones.
//
// Blend shape weights are in the mesh's frame weight units (a frame authored at 100 is reached
// at weight 100). A shape with one frame moves by delta * weight / frameWeight, also below 0 and
// above the frame's weight; with several frames the weight interpolates between the bracketing
// frames, from zero up to the first, and extrapolates past the last two.
// Skinning takes each vertex with its shapes applied through sum(weight * bone.localToWorld *
// bindpose) to world space. A mesh without bones or weights is drawn rigidly in the renderer's
// space.
#include <memory>
#include <vector>

#include "platform/engine/core/ref.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/mesh/mesh.h"
#include "platform/engine/mesh/renderer.h"

namespace oxu::engine {

class SkinnedMeshRenderer final : public Cloneable<SkinnedMeshRenderer, Renderer> {
 public:
  SkinnedMeshRenderer() = default;

  [[nodiscard]] const std::shared_ptr<Mesh>& sharedMesh() const noexcept { return mesh_; }
  // Keeps the weights of shapes that still exist by index; new shapes start at 0.
  void set_sharedMesh(std::shared_ptr<Mesh> mesh);
  [[nodiscard]] const std::vector<Ref<Transform>>& bones() const noexcept { return bones_; }
  void set_bones(std::vector<Ref<Transform>> bones) { bones_ = std::move(bones); }
  [[nodiscard]] Ref<Transform> rootBone() const { return rootBone_; }
  void set_rootBone(Ref<Transform> bone) { rootBone_ = std::move(bone); }

  // 0 for an index outside the mesh's shapes (as the engine answers).
  [[nodiscard]] float GetBlendShapeWeight(int index) const {
    return index < 0 || static_cast<std::size_t>(index) >= weights_.size() ? 0.0F : weights_[static_cast<std::size_t>(index)];
  }
  // Ignored for an index outside the mesh's shapes. Inline: a face sets hundreds each frame.
  void SetBlendShapeWeight(int index, float value) {
    if (index < 0 || static_cast<std::size_t>(index) >= weights_.size()) return;
    weights_[static_cast<std::size_t>(index)] = value;
  }
  [[nodiscard]] const std::vector<float>& blendShapeWeights() const noexcept { return weights_; }

  // The current pose into `mesh` (vertices and normals, triangles and uvs copied). With useScale
  // the vertices are in the renderer's local space (localToWorldMatrix takes them to the world);
  // without, relative to the renderer's position and rotation at scale 1, so the renderer's scale
  // is baked into them. Throws InvalidOperationException when the source mesh is missing or not
  // readable.
  void BakeMesh(Mesh& mesh, bool useScale = false) const;
  // The current pose in world space (vertices, and normals when asked), into reused buffers.
  void SkinToWorld(std::vector<Vector3>& vertices, std::vector<Vector3>* normals) const;

  void RemapReferences(const CloneMap& clones) override;

 private:
  std::shared_ptr<Mesh> mesh_;
  std::vector<Ref<Transform>> bones_;
  Ref<Transform> rootBone_;
  std::vector<float> weights_;
};

// The mesh's vertices (and normals when asked) with the given shape weights applied, into reused
// buffers. Weights beyond the list count as 0.
void ApplyBlendShapes(const Mesh& mesh, const std::vector<float>& weights, std::vector<Vector3>& vertices,
                      std::vector<Vector3>* normals);

}  // namespace oxu::engine
