#include "platform/engine/ui/canvas.h"

#include "platform/engine/core/game_object.h"

namespace oxu::engine {
namespace {

Ref<Canvas> EnabledCanvasOn(const Transform& node) {
  for (const auto& canvas : node.gameObjectRaw().GetComponents<Canvas>()) {
    if (canvas->enabled()) return canvas;
  }
  return {};
}

}  // namespace

Ref<Canvas> FindCanvasFor(const Transform& node) {
  for (const Transform* at = &node; at != nullptr; at = at->ParentRaw()) {
    if (auto canvas = EnabledCanvasOn(*at)) return canvas;
  }
  return {};
}

Ref<Canvas> ParentCanvasOf(const Canvas& canvas) {
  const Transform* parent = canvas.transform()->ParentRaw();
  return parent == nullptr ? Ref<Canvas>{} : FindCanvasFor(*parent);
}

bool Canvas::isRootCanvas() const { return !ParentCanvasOf(*this); }

Ref<Canvas> Canvas::rootCanvas() const {
  Ref<Canvas> at = RefTo(const_cast<Canvas*>(this));
  while (auto parent = ParentCanvasOf(*at)) at = parent;
  return at;
}

int Canvas::effectiveSortingOrder() const {
  if (sortsOnItsOwn()) return sortingOrder_;
  return ParentCanvasOf(*this)->effectiveSortingOrder();
}

}  // namespace oxu::engine
