#include "platform/engine/ui/raw_image.h"

#include <utility>

#include "platform/engine/ui/rect_transform.h"

namespace oxu::engine {

void RawImage::set_texture(std::shared_ptr<Texture2D> value) {
  if (Assign(texture_, std::move(value))) SetMaterialDirty();
}

void RawImage::set_uvRect(const Rect& value) {
  if (Assign(uvRect_, value)) SetVerticesDirty();
}

std::shared_ptr<Texture2D> RawImage::mainTexture() const { return texture_ ? texture_ : Graphic::mainTexture(); }

void RawImage::OnPopulateMesh(VertexHelper& vh) {
  const Rect r = GetPixelAdjustedRect();
  const Color32 c(color());
  const Rect uv = uvRect_;
  vh.Clear();
  vh.AddVert(Vector3(r.xMin(), r.yMin(), 0.0F), c, Vector2(uv.xMin(), uv.yMin()));
  vh.AddVert(Vector3(r.xMin(), r.yMax(), 0.0F), c, Vector2(uv.xMin(), uv.yMax()));
  vh.AddVert(Vector3(r.xMax(), r.yMax(), 0.0F), c, Vector2(uv.xMax(), uv.yMax()));
  vh.AddVert(Vector3(r.xMax(), r.yMin(), 0.0F), c, Vector2(uv.xMax(), uv.yMin()));
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

}  // namespace oxu::engine
