#include "platform/engine/ui/graphic.h"

#include <cmath>
#include <utility>

#include "platform/engine/core/game_object.h"
#include "platform/engine/math/plane.h"
#include "platform/engine/ui/built_in_resources.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu::engine {

const std::shared_ptr<Material>& Graphic::defaultGraphicMaterial() {
  static const std::shared_ptr<Material> material = [] {
    auto created = Material::Create(DefaultUiShader());
    created->set_name("Default UI Material");
    return created;
  }();
  return material;
}

Graphic::Graphic(const Graphic& other)
    : Behaviour(other), color_(other.color_), raycastTarget_(other.raycastTarget_), material_(other.material_) {}

std::shared_ptr<Material> Graphic::material() const { return material_ ? material_ : defaultGraphicMaterial(); }

void Graphic::set_material(std::shared_ptr<Material> value) {
  if (material_ == value) return;
  material_ = std::move(value);
  SetMaterialDirty();
}

std::shared_ptr<Texture2D> Graphic::mainTexture() const {
  auto texture = material()->mainTexture();
  return texture ? texture : Texture2D::whiteTexture();
}

Ref<RectTransform> Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

Ref<Canvas> Graphic::canvas() const { return FindCanvasFor(*transform()); }

Rect Graphic::GetPixelAdjustedRect() const { return rectTransform()->rect(); }

const UIMesh& Graphic::mesh() {
  if (verticesDirty_ || rectTransform()->rect() != builtRect_) Rebuild();
  return mesh_;
}

void Graphic::Rebuild() {
  builtRect_ = rectTransform()->rect();
  helper_.Clear();
  OnPopulateMesh(helper_);
  helper_.FillMesh(mesh_);
  verticesDirty_ = false;
  materialDirty_ = false;
  ++rebuilds_;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
  const Rect r = GetPixelAdjustedRect();
  const Color32 c(color_);
  vh.Clear();
  vh.AddVert(Vector3(r.xMin(), r.yMin(), 0.0F), c, Vector2(0.0F, 0.0F));
  vh.AddVert(Vector3(r.xMin(), r.yMax(), 0.0F), c, Vector2(0.0F, 1.0F));
  vh.AddVert(Vector3(r.xMax(), r.yMax(), 0.0F), c, Vector2(1.0F, 1.0F));
  vh.AddVert(Vector3(r.xMax(), r.yMin(), 0.0F), c, Vector2(1.0F, 0.0F));
  vh.AddTriangle(0, 1, 2);
  vh.AddTriangle(2, 3, 0);
}

bool Graphic::Raycast(const Ray& worldRay, float* distance) const {
  if (!raycastTarget_ || !isActiveAndEnabled()) return false;
  const Transform& node = *transform();
  if (!EffectiveGroupState(node).blocksRaycasts) return false;
  const Plane plane(node.forward(), node.position());
  float enter = 0.0F;
  if (!plane.Raycast(worldRay, enter) || enter < 0.0F) return false;
  const Vector3 local = node.InverseTransformPoint(worldRay.GetPoint(enter));
  const Rect r = rectTransform()->rect();
  // Edges count as inside, as the engine's rect hit test does.
  if (!(local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax())) return false;
  if (distance != nullptr) *distance = enter;
  return true;
}

}  // namespace oxu::engine
