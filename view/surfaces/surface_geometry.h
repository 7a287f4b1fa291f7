#pragma once
// Geometry tests of the view's canvas surfaces: containment of a world point within a depth
// band, exact plane hits, the clipping of a list card by its list root and the metric position
// of a point in a surface's frame. Rectangles are in the surface's local canvas units, depths in
// metres.
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu {

struct OxuSurfaceGeometry {
  static constexpr float ExactPlaneDepthMetres = 0.001F;
  static constexpr float MinimumClipScale = 1e-6F;

  [[nodiscard]] static bool Finite(const engine::Vector3& point) noexcept;
  // The surface exists and is active in the scene.
  // Asked for every surface several times a frame: each handle is resolved once, and the object
  // is read through, not copied.
  [[nodiscard]] static bool IsShown(const engine::Ref<engine::RectTransform>& surface) { return IsShown(surface.get()); }
  // As above, for a handle the caller has resolved already (nullptr: missing).
  [[nodiscard]] static bool IsShown(const engine::RectTransform* rect) {
    if (rect == nullptr) return false;
    const engine::GameObject* object = rect->gameObject().get();
    return object != nullptr && object->activeInHierarchy();
  }
  // Absolute world scale per axis.
  [[nodiscard]] static engine::Vector3 AbsoluteScale(const engine::RectTransform& surface);

  // Shown, the point within depthMetres of the surface's plane, and its local x and y inside the
  // region (half-open).
  [[nodiscard]] static bool Contains(const engine::Ref<engine::RectTransform>& surface, const engine::Rect& region,
                                     const engine::Vector3& point, float depthMetres);
  // As above with the surface's own full rectangle.
  [[nodiscard]] static bool Contains(const engine::Ref<engine::RectTransform>& surface, const engine::Vector3& point,
                                     float depthMetres);
  // A local point's x and y inside the region (half-open; NaN is outside).
  [[nodiscard]] static bool InRegion(const engine::Vector3& local, const engine::Rect& region) noexcept {
    // Written so that NaN anywhere fails every comparison.
    return local.x >= region.xMin() && local.x < region.xMax() && local.y >= region.yMin() && local.y < region.yMax();
  }
  // A local point within depthMetres of the surface's plane (NaN is not).
  [[nodiscard]] static bool WithinDepth(const engine::RectTransform& surface, const engine::Vector3& local,
                                        float depthMetres);
  // Contains within 1 mm of the plane, for finite points only.
  [[nodiscard]] static bool ExactPlaneHit(const engine::Ref<engine::RectTransform>& surface,
                                          const engine::Rect& region, const engine::Vector3& point);

  // The part of own (a child's rectangle in its local units) that lies inside clip (its parent's
  // rectangle), given the child's local position and scale in that parent. Empty clips keep
  // their lower corner with a zero size.
  [[nodiscard]] static engine::Rect ClipToParent(const engine::Rect& own, const engine::Vector3& localPosition,
                                                 const engine::Vector3& localScale, const engine::Rect& clip);

  // A local point in metres: each local coordinate times the absolute world scale on its axis.
  [[nodiscard]] static engine::Vector3 LocalMetres(const engine::RectTransform& surface,
                                                   const engine::Vector3& localPoint);
};

}  // namespace oxu
