#pragma once
// VertexHelper: the triangle mesh a UI graphic fills when it is rebuilt. Positions are in the
// graphic's local units; colours carry the graphic's colour; uv0 addresses its main texture.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/math/color.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/math/vector4.h"

namespace oxu::engine {

struct UIVertex {
  Vector3 position;
  Color32 color{255, 255, 255, 255};
  Vector4 uv0;

  static const UIVertex simpleVert;
};

inline constexpr UIVertex UIVertex::simpleVert{};

// A finished mesh: vertices and triangles as index triples.
struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;
};

class VertexHelper {
 public:
  void Clear();
  [[nodiscard]] int currentVertCount() const noexcept { return static_cast<int>(mesh_.vertices.size()); }
  [[nodiscard]] int currentIndexCount() const noexcept { return static_cast<int>(mesh_.indices.size()); }

  void AddVert(const Vector3& position, const Color32& color, const Vector4& uv0);
  void AddVert(const Vector3& position, const Color32& color, const Vector2& uv0) {
    AddVert(position, color, Vector4(uv0.x, uv0.y, 0.0F, 0.0F));
  }
  void AddVert(const UIVertex& vertex) { mesh_.vertices.push_back(vertex); }
  // Indices refer to vertices already added; throws ArgumentOutOfRangeException naming the first
  // index that does not.
  void AddTriangle(int idx0, int idx1, int idx2);
  // Four vertices and the two triangles (0, 1, 2) and (2, 3, 0).
  void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);

  // Reads or replaces an added vertex; throws ArgumentOutOfRangeException("i") outside the list.
  void PopulateUIVertex(UIVertex& vertex, int i) const;
  void SetUIVertex(const UIVertex& vertex, int i);

  // Copies the mesh out (the helper keeps its contents).
  void FillMesh(UIMesh& mesh) const { mesh = mesh_; }
  [[nodiscard]] const UIMesh& mesh() const noexcept { return mesh_; }

 private:
  UIMesh mesh_;
};

}  // namespace oxu::engine
