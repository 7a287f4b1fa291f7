#pragma once
// Placing a demo element by its parent's top-left corner: anchored position (left, -top) and size
// (max(0, width), max(0, height)), each written only when it changed by the caller's measure, so a
// steady layout writes nothing.
#include "platform/engine/core/ref.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu::demo_placement {

using Changed = bool (*)(const engine::Vector2& current, const engine::Vector2& wanted);

inline void PlaceTopLeft(const engine::Ref<engine::RectTransform>& rect, float left, float top, float width, float height,
                         Changed changed) {
  if (!rect) return;
  const engine::Vector2 position(left, -top);
  const engine::Vector2 size(width > 0.0F ? width : 0.0F, height > 0.0F ? height : 0.0F);
  if (changed(rect->anchoredPosition(), position)) rect->set_anchoredPosition(position);
  if (changed(rect->sizeDelta(), size)) rect->set_sizeDelta(size);
}

// Anchors and pivot at the parent's top-left corner, unit scale, no rotation.
inline void AnchorTopLeft(const engine::Ref<engine::RectTransform>& rect) {
  const engine::Vector2 topLeft(0.0F, 1.0F);
  rect->set_anchorMin(topLeft);
  rect->set_anchorMax(topLeft);
  rect->set_pivot(topLeft);
  rect->set_localScale(engine::Vector3(1.0F, 1.0F, 1.0F));
  rect->set_localRotation(engine::Quaternion::identity);
}

}  // namespace oxu::demo_placement
