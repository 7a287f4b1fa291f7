#pragma once
// Canvas: the root of a tree of UI graphics. Only world space is rendered here: the canvas's rect
// transform places the UI in the world like any object. A canvas inside another canvas is drawn as
// part of its parent unless it overrides sorting, in which case it sorts on its own order.
#include <cstdint>

#include "platform/engine/core/behaviour.h"
#include "platform/engine/core/ref.h"

namespace oxu::engine {

class Camera;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas final : public Cloneable<Canvas, Behaviour> {
 public:
  [[nodiscard]] RenderMode renderMode() const noexcept { return renderMode_; }
  void set_renderMode(RenderMode mode) noexcept { renderMode_ = mode; }
  // Order among canvases; for a nested canvas it takes effect only with overrideSorting.
  [[nodiscard]] int sortingOrder() const noexcept { return sortingOrder_; }
  void set_sortingOrder(int order) noexcept { sortingOrder_ = order; }
  [[nodiscard]] bool overrideSorting() const noexcept { return overrideSorting_; }
  void set_overrideSorting(bool value) noexcept { overrideSorting_ = value; }
  // Sprite pixels that make one canvas unit at a sprite density of 1 (sliced borders use it).
  [[nodiscard]] float referencePixelsPerUnit() const noexcept { return referencePixelsPerUnit_; }
  void set_referencePixelsPerUnit(float value) noexcept { referencePixelsPerUnit_ = value; }
  // The camera that UI events of this canvas are raised for (none: the main camera).
  [[nodiscard]] Ref<Camera> worldCamera() const { return worldCamera_; }
  void set_worldCamera(const Ref<Camera>& camera) { worldCamera_ = camera; }

  // Whether no enabled canvas lies above this one.
  [[nodiscard]] bool isRootCanvas() const;
  // The outermost canvas this one belongs to (itself for a root).
  [[nodiscard]] Ref<Canvas> rootCanvas() const;
  // The order this canvas sorts by: its own when root or overriding, else its parent's.
  [[nodiscard]] int effectiveSortingOrder() const;
  // Whether this canvas draws as its own batch (a root, or nested with overrideSorting).
  [[nodiscard]] bool sortsOnItsOwn() const { return isRootCanvas() || overrideSorting_; }

 private:
  RenderMode renderMode_ = RenderMode::WorldSpace;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float referencePixelsPerUnit_ = 100.0F;
  Ref<Camera> worldCamera_;
};

// The nearest enabled canvas at or above an object's transform (none when there is none).
[[nodiscard]] Ref<Canvas> FindCanvasFor(const Transform& node);
// The canvas above `canvas` (excluding itself), if any.
[[nodiscard]] Ref<Canvas> ParentCanvasOf(const Canvas& canvas);

}  // namespace oxu::engine
