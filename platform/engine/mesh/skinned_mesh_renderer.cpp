#include "platform/engine/mesh/skinned_mesh_renderer.h"

#include <cmath>

#include "platform/engine/base/errors.h"

namespace oxu::engine {
namespace {

// Unit length, or zero for a vector too short to have a direction (as Vector3::Normalize).
Vector3 Unit(const Vector3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > Vector3::kEpsilon ? Vector3(v.x / length, v.y / length, v.z / length) : Vector3::zero;
}

// Where the weight falls among the frames: two frames and the blend between them.
struct FrameBlend {
  const BlendShapeFrame* a = nullptr;  // null: zero deltas
  const BlendShapeFrame* b = nullptr;
  float t = 0.0F;
};

FrameBlend Locate(const BlendShape& shape, float weight) {
  const auto& frames = shape.frames;
  if (frames.size() == 1 || weight <= frames.front().weight) {
    const float f = frames.front().weight;
    return {nullptr, &frames.front(), f != 0.0F ? weight / f : 0.0F};
  }
  std::size_t upper = 1;
  while (upper + 1 < frames.size() && weight > frames[upper].weight) ++upper;
  const auto& lo = frames[upper - 1];
  const auto& hi = frames[upper];
  const float span = hi.weight - lo.weight;
  return {&lo, &hi, span != 0.0F ? (weight - lo.weight) / span : 0.0F};
}

void AddShape(const FrameBlend& blend, bool useNormals, std::vector<Vector3>& vertices, std::vector<Vector3>* normals) {
  const std::size_t count = vertices.size();
  for (std::size_t v = 0; v < count; ++v) {
    const Vector3 from = blend.a ? blend.a->deltaVertices[v] : Vector3::zero;
    vertices[v] += from + (blend.b->deltaVertices[v] - from) * blend.t;
  }
  if (!useNormals) return;
  for (std::size_t v = 0; v < count; ++v) {
    const Vector3 from = blend.a ? blend.a->deltaNormals[v] : Vector3::zero;
    (*normals)[v] += from + (blend.b->deltaNormals[v] - from) * blend.t;
  }
}

}  // namespace

void ApplyBlendShapes(const Mesh& mesh, const std::vector<float>& weights, std::vector<Vector3>& vertices,
                      std::vector<Vector3>* normals) {
  mesh.GetVertices(vertices);
  const bool useNormals = normals != nullptr && !mesh.normals().empty();
  if (normals != nullptr) {
    if (useNormals) {
      normals->assign(mesh.normals().begin(), mesh.normals().end());
    } else {
      normals->assign(vertices.size(), Vector3::zero);
    }
  }
  const auto& shapes = mesh.blendShapes();
  for (std::size_t s = 0; s < shapes.size() && s < weights.size(); ++s) {
    const float w = weights[s];
    if (w == 0.0F || shapes[s].frames.empty()) continue;
    AddShape(Locate(shapes[s], w), useNormals, vertices, normals);
  }
}

void SkinnedMeshRenderer::set_sharedMesh(std::shared_ptr<Mesh> mesh) {
  mesh_ = std::move(mesh);
  weights_.resize(mesh_ ? static_cast<std::size_t>(mesh_->blendShapeCount()) : 0U, 0.0F);
}

void SkinnedMeshRenderer::SkinToWorld(std::vector<Vector3>& vertices, std::vector<Vector3>* normals) const {
  if (!mesh_ || !mesh_->isReadable()) throw InvalidOperationException("BakeMesh needs a readable mesh.");
  ApplyBlendShapes(*mesh_, weights_, vertices, normals);
  const auto& counts = mesh_->GetBonesPerVertex();
  const auto& influences = mesh_->GetAllBoneWeights();
  const auto& bindposes = mesh_->bindposes();
  if (counts.empty() || bones_.empty()) {
    const Matrix4x4 m = localToWorldMatrix();
    for (auto& v : vertices) v = m.MultiplyPoint3x4(v);
    if (normals != nullptr) {
      for (auto& n : *normals) n = Unit(m.MultiplyVector(n));
    }
    return;
  }
  std::vector<Matrix4x4> skin(bones_.size(), Matrix4x4::zero);
  for (std::size_t b = 0; b < bones_.size(); ++b) {
    if (bones_[b] && b < bindposes.size()) skin[b] = bones_[b]->localToWorldMatrix() * bindposes[b];
  }
  std::size_t next = 0;
  for (std::size_t v = 0; v < vertices.size(); ++v) {
    Vector3 position;
    Vector3 normal;
    const std::size_t count = v < counts.size() ? counts[v] : 0U;
    for (std::size_t i = 0; i < count && next < influences.size(); ++i, ++next) {
      const BoneWeight1 influence = influences[next];
      if (influence.boneIndex < 0 || static_cast<std::size_t>(influence.boneIndex) >= skin.size()) continue;
      const Matrix4x4& m = skin[static_cast<std::size_t>(influence.boneIndex)];
      position += m.MultiplyPoint3x4(vertices[v]) * influence.weight;
      if (normals != nullptr) normal += m.MultiplyVector((*normals)[v]) * influence.weight;
    }
    vertices[v] = position;
    if (normals != nullptr) (*normals)[v] = Unit(normal);
  }
}

void SkinnedMeshRenderer::BakeMesh(Mesh& mesh, bool useScale) const {
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  SkinToWorld(vertices, &normals);
  const Ref<Transform> self = transform();
  const Matrix4x4 toBaked = useScale ? self->worldToLocalMatrix()
                                     : Matrix4x4::TRS(self->position(), self->rotation(), Vector3::one).inverse();
  for (auto& v : vertices) v = toBaked.MultiplyPoint3x4(v);
  for (auto& n : normals) n = Unit(toBaked.MultiplyVector(n));
  const bool sameLayout = mesh.vertexCount() == static_cast<int>(vertices.size()) && mesh.subMeshCount() == mesh_->subMeshCount();
  if (!sameLayout) {
    mesh.Clear();
    mesh.set_vertices(std::move(vertices));
    mesh.set_subMeshCount(mesh_->subMeshCount());
    for (int s = 0; s < mesh_->subMeshCount(); ++s) mesh.SetTriangles(mesh_->GetTriangles(s), s);
    mesh.set_uv(mesh_->uv());
  } else {
    mesh.set_vertices(std::move(vertices));
  }
  mesh.set_normals(std::move(normals));
  mesh.RecalculateBounds();
}

void SkinnedMeshRenderer::RemapReferences(const CloneMap& clones) {
  for (auto& bone : bones_) bone = clones.Remap(bone);
  rootBone_ = clones.Remap(rootBone_);
}

}  // namespace oxu::engine
