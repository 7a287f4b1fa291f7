#include "platform/engine/ui/sprite.h"

#include <cmath>
#include <utility>

#include "platform/engine/base/errors.h"

namespace oxu::engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot,
                                       float pixelsPerUnit, unsigned /*extrude*/, SpriteMeshType meshType,
                                       const Vector4& border) {
  if (!texture) throw ArgumentNullException("texture");
  const bool rectFinite = std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
                          std::isfinite(rect.height());
  if (!rectFinite || rect.x() < 0.0F || rect.y() < 0.0F || rect.width() <= 0.0F || rect.height() <= 0.0F ||
      rect.xMax() > static_cast<float>(texture->width()) || rect.yMax() > static_cast<float>(texture->height())) {
    throw ArgumentOutOfRangeException("rect");
  }
  if (!std::isfinite(pivot.x) || !std::isfinite(pivot.y)) throw ArgumentOutOfRangeException("pivot");
  if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0.0F) throw ArgumentOutOfRangeException("pixelsPerUnit");
  const bool borderValid = border.x >= 0.0F && border.y >= 0.0F && border.z >= 0.0F && border.w >= 0.0F &&
                           border.x + border.z <= rect.width() && border.y + border.w <= rect.height();
  if (!borderValid) throw ArgumentOutOfRangeException("border");
  return std::make_shared<Sprite>(Key{}, std::move(texture), rect, pivot, pixelsPerUnit, meshType, border);
}

Sprite::Sprite(Key, std::shared_ptr<Texture2D> texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit,
               SpriteMeshType meshType, const Vector4& border)
    : texture_(std::move(texture)),
      rect_(rect),
      pivotNormalized_(pivot),
      pixelsPerUnit_(pixelsPerUnit),
      meshType_(meshType),
      border_(border) {}

Rect Sprite::uvRect() const {
  const float w = static_cast<float>(texture_->width());
  const float h = static_cast<float>(texture_->height());
  return {rect_.x() / w, rect_.y() / h, rect_.width() / w, rect_.height() / h};
}

}  // namespace oxu::engine
