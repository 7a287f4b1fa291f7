#pragma once
// RectMask2D: clips the graphics below it to its rect, as an axis-aligned rectangle in the root
// canvas's local units. Nested masks intersect. A mask does not clip graphics on its own object,
// and a mask above a nested canvas that overrides sorting does not reach into that canvas.
#include <optional>

#include "platform/engine/core/behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/math/rect.h"

namespace oxu::engine {

class Graphic;
class RectTransform;
class Transform;

class RectMask2D final : public Cloneable<RectMask2D, Behaviour> {
 public:
  [[nodiscard]] Ref<RectTransform> rectTransform() const;
  // The rect in the root canvas's local units, spanned by the first world corner (bottom-left) and
  // the third (top-right); in world units when there is no canvas.
  [[nodiscard]] Rect canvasRect() const;
};

// The clip rect that applies to a node, in its root canvas's local units: the intersection of every
// active and enabled RectMask2D above it (its own object excluded); none when no mask applies. An
// empty intersection gives a rect of zero size, which clips everything.
[[nodiscard]] std::optional<Rect> ClipRectFor(const Transform& node);

}  // namespace oxu::engine
