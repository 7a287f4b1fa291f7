#pragma once
// Mesh: vertex data with submeshes, skin weights, bind poses and blend shapes, kept in memory
// the way the engine keeps a CPU-readable mesh. After UploadMeshData(true) the CPU copy is gone:
// reads of vertex data throw, as they do for a mesh that is not readable.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector4.h"

namespace oxu::engine {

// Flags that keep an object out of saving and unloading; combined as bits.
enum class HideFlags : std::uint8_t {
  None = 0,
  HideInHierarchy = 1,
  HideInInspector = 2,
  DontSaveInEditor = 4,
  NotEditable = 8,
  DontSaveInBuild = 16,
  DontUnloadUnusedAsset = 32,
  DontSave = 52,
  HideAndDontSave = 61,
};
[[nodiscard]] constexpr HideFlags operator|(HideFlags a, HideFlags b) {
  return static_cast<HideFlags>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
[[nodiscard]] constexpr bool HasAll(HideFlags value, HideFlags wanted) {
  return (static_cast<std::uint8_t>(value) & static_cast<std::uint8_t>(wanted)) == static_cast<std::uint8_t>(wanted);
}

// One influence of a bone on a vertex.
struct BoneWeight1 {
  float weight = 0.0F;
  int boneIndex = 0;
};

// One frame of a blend shape: at `weight` the vertices move by the deltas.
struct BlendShapeFrame {
  float weight = 0.0F;
  std::vector<Vector3> deltaVertices;
  std::vector<Vector3> deltaNormals;
  std::vector<Vector3> deltaTangents;
};

struct BlendShape {
  std::string name;
  std::vector<BlendShapeFrame> frames;
};

class Mesh final : public Object {
 public:
  struct Key {};
  static std::shared_ptr<Mesh> Create(std::string name = {});
  explicit Mesh(Key, std::string name);

  [[nodiscard]] bool isReadable() const noexcept { return readable_; }
  // Frees the CPU copy when markNoLongerReadable (reads then throw).
  void UploadMeshData(bool markNoLongerReadable);
  void MarkDynamic() noexcept { dynamic_ = true; }
  [[nodiscard]] bool isDynamic() const noexcept { return dynamic_; }
  [[nodiscard]] HideFlags hideFlags() const noexcept { return hideFlags_; }
  void set_hideFlags(HideFlags flags) noexcept { hideFlags_ = flags; }

  [[nodiscard]] int vertexCount() const noexcept { return static_cast<int>(vertices_.size()); }
  // Setting the vertices keeps the other per-vertex lists only when their length still matches.
  void set_vertices(std::vector<Vector3> vertices);
  [[nodiscard]] const std::vector<Vector3>& vertices() const;
  // Copies into a caller's buffer (its capacity reused).
  void GetVertices(std::vector<Vector3>& into) const;
  void set_normals(std::vector<Vector3> normals);
  [[nodiscard]] const std::vector<Vector3>& normals() const;
  void set_uv(std::vector<Vector2> uv);
  [[nodiscard]] const std::vector<Vector2>& uv() const;

  [[nodiscard]] int subMeshCount() const noexcept { return static_cast<int>(submeshes_.size()); }
  void set_subMeshCount(int count);
  // Throws ArgumentOutOfRangeException for a bad submesh or an index outside the vertices.
  void SetTriangles(std::vector<int> triangles, int submesh);
  [[nodiscard]] const std::vector<int>& GetTriangles(int submesh) const;

  void set_bindposes(std::vector<Matrix4x4> bindposes);
  [[nodiscard]] const std::vector<Matrix4x4>& bindposes() const;
  // One count per vertex and the weights of all vertices in order (each vertex's heaviest first).
  void SetBoneWeights(std::vector<std::uint8_t> bonesPerVertex, std::vector<BoneWeight1> weights);
  [[nodiscard]] const std::vector<std::uint8_t>& GetBonesPerVertex() const;
  [[nodiscard]] const std::vector<BoneWeight1>& GetAllBoneWeights() const;

  [[nodiscard]] int blendShapeCount() const noexcept { return static_cast<int>(shapes_.size()); }
  // -1 when no shape has that name.
  [[nodiscard]] int GetBlendShapeIndex(std::string_view name) const;
  [[nodiscard]] const std::string& GetBlendShapeName(int shape) const;
  [[nodiscard]] int GetBlendShapeFrameCount(int shape) const;
  [[nodiscard]] float GetBlendShapeFrameWeight(int shape, int frame) const;
  [[nodiscard]] const BlendShapeFrame& GetBlendShapeFrame(int shape, int frame) const;
  // Adds a frame to the shape of that name (a new shape when none has it). Throws ArgumentException
  // when the deltas do not match the vertex count (empty normal and tangent lists mean zeros) or the
  // weight is not above the shape's last frame's.
  void AddBlendShapeFrame(std::string_view name, float weight, std::vector<Vector3> deltaVertices,
                          std::vector<Vector3> deltaNormals = {}, std::vector<Vector3> deltaTangents = {});
  void ClearBlendShapes() { shapes_.clear(); }
  [[nodiscard]] const std::vector<BlendShape>& blendShapes() const { return shapes_; }

  [[nodiscard]] Bounds bounds() const noexcept { return bounds_; }
  void set_bounds(const Bounds& value) noexcept { bounds_ = value; }
  void RecalculateBounds();
  // Removes everything, keeping the name and flags.
  void Clear();

 private:
  void RequireReadable() const;
  [[nodiscard]] const BlendShape& Shape(int shape) const;

  bool readable_ = true;
  bool dynamic_ = false;
  HideFlags hideFlags_ = HideFlags::None;
  std::vector<Vector3> vertices_;
  std::vector<Vector3> normals_;
  std::vector<Vector2> uv_;
  std::vector<std::vector<int>> submeshes_;
  std::vector<Matrix4x4> bindposes_;
  std::vector<std::uint8_t> bonesPerVertex_;
  std::vector<BoneWeight1> boneWeights_;
  std::vector<BlendShape> shapes_;
  Bounds bounds_;
};

}  // namespace oxu::engine
