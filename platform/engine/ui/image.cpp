#include "platform/engine/ui/image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu::engine {
namespace {

void AddQuad(VertexHelper& vh, const Vector2& posMin, const Vector2& posMax, const Color32& color, const Vector2& uvMin,
             const Vector2& uvMax) {
  const int start = vh.currentVertCount();
  vh.AddVert(Vector3(posMin.x, posMin.y, 0.0F), color, Vector2(uvMin.x, uvMin.y));
  vh.AddVert(Vector3(posMin.x, posMax.y, 0.0F), color, Vector2(uvMin.x, uvMax.y));
  vh.AddVert(Vector3(posMax.x, posMax.y, 0.0F), color, Vector2(uvMax.x, uvMax.y));
  vh.AddVert(Vector3(posMax.x, posMin.y, 0.0F), color, Vector2(uvMax.x, uvMin.y));
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start + 2, start + 3, start);
}

// Shrinks the border where the rect is smaller than both borders together, keeping their ratio.
Vector4 AdjustedBorders(Vector4 border, const Rect& rect) {
  for (int axis = 0; axis <= 1; ++axis) {
    const float size = rect.size()[axis];
    const float combined = border[axis] + border[axis + 2];
    if (size < combined && combined != 0.0F) {
      const float ratio = size / combined;
      border[axis] *= ratio;
      border[axis + 2] *= ratio;
    }
  }
  return border;
}

}  // namespace

void Image::set_sprite(std::shared_ptr<Sprite> value) {
  if (Assign(sprite_, std::move(value))) SetAllDirty();
}

void Image::set_type(Type value) {
  if (Assign(type_, std::move(value))) SetVerticesDirty();
}

void Image::set_preserveAspect(bool value) {
  if (Assign(preserveAspect_, std::move(value))) SetVerticesDirty();
}

void Image::set_fillCenter(bool value) {
  if (Assign(fillCenter_, std::move(value))) SetVerticesDirty();
}

void Image::set_pixelsPerUnitMultiplier(float value) {
  const float clamped = std::isfinite(value) ? std::max(0.01F, value) : 1.0F;
  if (clamped == pixelsPerUnitMultiplier_) return;
  pixelsPerUnitMultiplier_ = clamped;
  SetVerticesDirty();
}

bool Image::hasBorder() const { return sprite_ && sprite_->border().sqrMagnitude() > 0.0F; }

float Image::pixelsPerUnit() const {
  const float spritePixelsPerUnit = sprite_ ? sprite_->pixelsPerUnit() : 100.0F;
  auto owner = canvas();
  const float reference = owner ? owner->referencePixelsPerUnit() : 100.0F;
  return spritePixelsPerUnit / reference;
}

std::shared_ptr<Texture2D> Image::mainTexture() const {
  if (sprite_) return sprite_->texture();
  return Graphic::mainTexture();
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  if (!sprite_) {
    Graphic::OnPopulateMesh(vh);
    return;
  }
  if (type_ == Type::Sliced && hasBorder()) {
    GenerateSliced(vh);
  } else {
    GenerateSimple(vh);
  }
}

void Image::GenerateSimple(VertexHelper& vh) const {
  Rect r = GetPixelAdjustedRect();
  const Vector2 size = sprite_->rect().size();
  if (preserveAspect_ && size.y > 0.0F && r.height() > 0.0F) {
    const Vector2 pivot = rectTransform()->pivot();
    const float spriteRatio = size.x / size.y;
    const float rectRatio = r.width() / r.height();
    if (spriteRatio > rectRatio) {
      const float oldHeight = r.height();
      r.set_height(r.width() * (1.0F / spriteRatio));
      r.set_y(r.y() + (oldHeight - r.height()) * pivot.y);
    } else {
      const float oldWidth = r.width();
      r.set_width(r.height() * spriteRatio);
      r.set_x(r.x() + (oldWidth - r.width()) * pivot.x);
    }
  }
  const Rect uv = sprite_->uvRect();
  AddQuad(vh, r.min(), r.max(), Color32(color()), uv.min(), uv.max());
}

void Image::GenerateSliced(VertexHelper& vh) const {
  const Rect r = GetPixelAdjustedRect();
  const Rect outerUv = sprite_->uvRect();
  const Vector4 pixelBorder = sprite_->border();
  const float texW = static_cast<float>(sprite_->texture()->width());
  const float texH = static_cast<float>(sprite_->texture()->height());
  const Rect spriteRect = sprite_->rect();
  const Rect innerUv = Rect::MinMaxRect((spriteRect.xMin() + pixelBorder.x) / texW, (spriteRect.yMin() + pixelBorder.y) / texH,
                                        (spriteRect.xMax() - pixelBorder.z) / texW, (spriteRect.yMax() - pixelBorder.w) / texH);
  const Vector4 border = AdjustedBorders(pixelBorder / (pixelsPerUnit() * pixelsPerUnitMultiplier_), r);

  const std::array<float, 4> xs{r.xMin(), r.xMin() + border.x, r.xMax() - border.z, r.xMax()};
  const std::array<float, 4> ys{r.yMin(), r.yMin() + border.y, r.yMax() - border.w, r.yMax()};
  const std::array<float, 4> us{outerUv.xMin(), innerUv.xMin(), innerUv.xMax(), outerUv.xMax()};
  const std::array<float, 4> vs{outerUv.yMin(), innerUv.yMin(), innerUv.yMax(), outerUv.yMax()};
  const Color32 c(color());
  for (std::size_t x = 0; x < 3; ++x) {
    for (std::size_t y = 0; y < 3; ++y) {
      if (!fillCenter_ && x == 1 && y == 1) continue;
      AddQuad(vh, Vector2(xs[x], ys[y]), Vector2(xs[x + 1], ys[y + 1]), c, Vector2(us[x], vs[y]),
              Vector2(us[x + 1], vs[y + 1]));
    }
  }
}

}  // namespace oxu::engine
