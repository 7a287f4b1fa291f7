#include "platform/engine/ui/vertex_helper.h"

#include "platform/engine/base/errors.h"

namespace oxu::engine {

void VertexHelper::Clear() {
  mesh_.vertices.clear();
  mesh_.indices.clear();
}

void VertexHelper::AddVert(const Vector3& position, const Color32& color, const Vector4& uv0) {
  mesh_.vertices.push_back(UIVertex{position, color, uv0});
}

void VertexHelper::AddTriangle(int idx0, int idx1, int idx2) {
  const int count = currentVertCount();
  if (idx0 < 0 || idx0 >= count) throw ArgumentOutOfRangeException("idx0");
  if (idx1 < 0 || idx1 >= count) throw ArgumentOutOfRangeException("idx1");
  if (idx2 < 0 || idx2 >= count) throw ArgumentOutOfRangeException("idx2");
  mesh_.indices.push_back(idx0);
  mesh_.indices.push_back(idx1);
  mesh_.indices.push_back(idx2);
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
  const int start = currentVertCount();
  for (const UIVertex& vertex : quad) AddVert(vertex);
  AddTriangle(start, start + 1, start + 2);
  AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int i) const {
  if (i < 0 || i >= currentVertCount()) throw ArgumentOutOfRangeException("i");
  vertex = mesh_.vertices[static_cast<std::size_t>(i)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int i) {
  if (i < 0 || i >= currentVertCount()) throw ArgumentOutOfRangeException("i");
  mesh_.vertices[static_cast<std::size_t>(i)] = vertex;
}

}  // namespace oxu::engine
