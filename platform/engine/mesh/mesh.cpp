/*
 * Holds a mesh's geometry, skinning data and blend shapes, and keeps the per-vertex arrays
 * consistent with the vertex count. Vertices come first: the other setters check their input
 * against them, and replacing them with a different count drops the data that no longer fits.
 * Setters validate before they store, so a rejected call leaves the mesh as it was. Most access
 * passes through RequireReadable, which throws once the data has been released. Bounds change only
 * through RecalculateBounds and Clear here, not when vertices are set.
 */
#include "platform/engine/mesh/mesh.h"

#include <algorithm>
#include <utility>

#include "platform/engine/base/errors.h"

namespace oxu::engine {

std::shared_ptr<Mesh> Mesh::Create(std::string name) { return std::make_shared<Mesh>(Key{}, std::move(name)); }

// Starts with one empty submesh, so SetTriangles can target submesh 0 without a call to
// set_subMeshCount.
Mesh::Mesh(Key, std::string name) : Object(std::move(name)) { submeshes_.resize(1); }

void Mesh::RequireReadable() const {
  if (!readable_) throw InvalidOperationException("Not allowed to access vertices on mesh '" + name() + "'");
}

// Passing false does nothing. Passing true releases the vertex data and blend shapes, and nothing
// here makes the mesh readable again. Submeshes, bind poses and bounds are kept, though
// GetTriangles then throws.
void Mesh::UploadMeshData(bool markNoLongerReadable) {
  if (!markNoLongerReadable) return;
  readable_ = false;
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  boneWeights_.clear();
  bonesPerVertex_.clear();
  shapes_.clear();
}

void Mesh::set_vertices(std::vector<Vector3> vertices) {
  RequireReadable();
  // Taken before the move, after which the parameter's size can't be relied on.
  const std::size_t count = vertices.size();
  vertices_ = std::move(vertices);
  if (normals_.size() != count) normals_.clear();
  if (uv_.size() != count) uv_.clear();
  // The two skinning arrays are cleared together, because the weights can only be assigned to
  // vertices through the counts.
  if (bonesPerVertex_.size() != count) {
    bonesPerVertex_.clear();
    boneWeights_.clear();
  }
  for (const auto& shape : shapes_) {
    // The first frame stands for the rest, since AddBlendShapeFrame holds each frame to the vertex
    // count. One mismatch drops all shapes, and the break is required because clear() invalidates
    // the loop's iterators.
    if (!shape.frames.empty() && shape.frames.front().deltaVertices.size() != count) {
      shapes_.clear();
      break;
    }
  }
}

const std::vector<Vector3>& Mesh::vertices() const {
  RequireReadable();
  return vertices_;
}

// Copies into the caller's vector, reusing its capacity, whereas vertices() returns a reference
// that shows later changes to the mesh.
void Mesh::GetVertices(std::vector<Vector3>& into) const {
  RequireReadable();
  into.assign(vertices_.begin(), vertices_.end());
}

void Mesh::set_normals(std::vector<Vector3> normals) {
  RequireReadable();
  // An empty array is accepted and removes the normals.
  if (!normals.empty() && normals.size() != vertices_.size()) {
    throw ArgumentException("Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
  }
  normals_ = std::move(normals);
}

const std::vector<Vector3>& Mesh::normals() const {
  RequireReadable();
  return normals_;
}

void Mesh::set_uv(std::vector<Vector2> uv) {
  RequireReadable();
  if (!uv.empty() && uv.size() != vertices_.size()) {
    throw ArgumentException("Mesh.uv is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.");
  }
  uv_ = std::move(uv);
}

const std::vector<Vector2>& Mesh::uv() const {
  RequireReadable();
  return uv_;
}

void Mesh::set_subMeshCount(int count) {
  if (count < 0) throw ArgumentOutOfRangeException("value");
  // Shrinking discards the last submeshes with their triangles; growing appends empty ones.
  submeshes_.resize(static_cast<std::size_t>(count));
}

void Mesh::SetTriangles(std::vector<int> triangles, int submesh) {
  RequireReadable();
  if (submesh < 0 || submesh >= subMeshCount()) throw ArgumentOutOfRangeException("submesh");
  if (triangles.size() % 3 != 0) throw ArgumentException("Triangle index count must be a multiple of 3.");
  // Indices are checked against the vertex count at the time of this call, so set vertices first.
  // With 4 vertices, 0 to 3 are valid.
  for (const int index : triangles) {
    if (index < 0 || index >= vertexCount()) throw ArgumentOutOfRangeException("triangles");
  }
  submeshes_[static_cast<std::size_t>(submesh)] = std::move(triangles);
}

const std::vector<int>& Mesh::GetTriangles(int submesh) const {
  RequireReadable();
  if (submesh < 0 || submesh >= subMeshCount()) throw ArgumentOutOfRangeException("submesh");
  return submeshes_[static_cast<std::size_t>(submesh)];
}

void Mesh::set_bindposes(std::vector<Matrix4x4> bindposes) { bindposes_ = std::move(bindposes); }

const std::vector<Matrix4x4>& Mesh::bindposes() const { return bindposes_; }

void Mesh::SetBoneWeights(std::vector<std::uint8_t> bonesPerVertex, std::vector<BoneWeight1> weights) {
  RequireReadable();
  if (bonesPerVertex.size() != vertices_.size()) throw ArgumentException("bonesPerVertex must have one count per vertex.");
  // Weights lie flat in vertex order: counts {2, 1} need 3 weights, the first two for vertex 0 and
  // the last for vertex 1. The sum is a size_t because the 8-bit counts would wrap past 255.
  std::size_t total = 0;
  for (const auto count : bonesPerVertex) total += count;
  if (total != weights.size()) throw ArgumentException("weights must hold the sum of bonesPerVertex.");
  bonesPerVertex_ = std::move(bonesPerVertex);
  boneWeights_ = std::move(weights);
}

const std::vector<std::uint8_t>& Mesh::GetBonesPerVertex() const {
  RequireReadable();
  return bonesPerVertex_;
}

const std::vector<BoneWeight1>& Mesh::GetAllBoneWeights() const {
  RequireReadable();
  return boneWeights_;
}

int Mesh::GetBlendShapeIndex(std::string_view name) const {
  for (std::size_t i = 0; i < shapes_.size(); ++i) {
    if (shapes_[i].name == name) return static_cast<int>(i);
  }
  // Lets AddBlendShapeFrame tell a new name from an existing one; Shape rejects -1 if it is passed
  // on as an index.
  return -1;
}

const BlendShape& Mesh::Shape(int shape) const {
  if (shape < 0 || shape >= blendShapeCount()) throw ArgumentOutOfRangeException("shapeIndex");
  return shapes_[static_cast<std::size_t>(shape)];
}

const std::string& Mesh::GetBlendShapeName(int shape) const { return Shape(shape).name; }

int Mesh::GetBlendShapeFrameCount(int shape) const { return static_cast<int>(Shape(shape).frames.size()); }

const BlendShapeFrame& Mesh::GetBlendShapeFrame(int shape, int frame) const {
  RequireReadable();
  const auto& frames = Shape(shape).frames;
  if (frame < 0 || frame >= static_cast<int>(frames.size())) throw ArgumentOutOfRangeException("frameIndex");
  return frames[static_cast<std::size_t>(frame)];
}

// Goes through GetBlendShapeFrame, so it needs a readable mesh, unlike the name and frame count
// queries.
float Mesh::GetBlendShapeFrameWeight(int shape, int frame) const { return GetBlendShapeFrame(shape, frame).weight; }

void Mesh::AddBlendShapeFrame(std::string_view name, float weight, std::vector<Vector3> deltaVertices,
                              std::vector<Vector3> deltaNormals, std::vector<Vector3> deltaTangents) {
  RequireReadable();
  const std::size_t count = vertices_.size();
  if (deltaVertices.size() != count) throw ArgumentException("Blend shape delta vertices must match the vertex count.");
  // Omitted normals and tangents become zero deltas, so each stored frame has three arrays of full
  // length.
  if (deltaNormals.empty()) deltaNormals.assign(count, Vector3::zero);
  if (deltaTangents.empty()) deltaTangents.assign(count, Vector3::zero);
  if (deltaNormals.size() != count || deltaTangents.size() != count) {
    throw ArgumentException("Blend shape deltas must match the vertex count.");
  }
  const int existing = GetBlendShapeIndex(name);
  BlendShape* shape = nullptr;
  if (existing < 0) {
    // Reached only after the size checks, so a rejected frame leaves no empty shape behind. The
    // pointer is taken after push_back, which may reallocate the vector.
    shapes_.push_back(BlendShape{std::string(name), {}});
    shape = &shapes_.back();
  } else {
    shape = &shapes_[static_cast<std::size_t>(existing)];
    // Written as a negated greater-than so that NaN is refused along with equal weights. After a
    // frame at 50, another 50 throws and 100 is accepted.
    if (!shape->frames.empty() && !(weight > shape->frames.back().weight)) {
      throw ArgumentException("Blend shape frame weights must increase.");
    }
  }
  shape->frames.push_back(BlendShapeFrame{weight, std::move(deltaVertices), std::move(deltaNormals), std::move(deltaTangents)});
}

void Mesh::RecalculateBounds() {
  RequireReadable();
  if (vertices_.empty()) {
    bounds_ = Bounds();
    return;
  }
  // Seeded from a real vertex rather than zero, so the box does not stretch to the origin.
  // Vertices (1, 2, 3) and (4, 0, 5) give corners (1, 0, 3) and (4, 2, 5).
  Vector3 lo = vertices_.front();
  Vector3 hi = lo;
  for (const auto& v : vertices_) {
    lo = Vector3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
    hi = Vector3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
  }
  bounds_.SetMinMax(lo, hi);
}

void Mesh::Clear() {
  RequireReadable();
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  // Restores the single empty submesh that the constructor sets up, rather than leaving none.
  submeshes_.assign(1, {});
  bindposes_.clear();
  bonesPerVertex_.clear();
  boneWeights_.clear();
  shapes_.clear();
  bounds_ = Bounds();
}

}  // namespace oxu::engine
