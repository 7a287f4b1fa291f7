/*
 * Decides whether a world point touches a canvas rectangle by moving the point into the surface's
 * local frame, testing x and y there and scaling only local z to metres for the depth test. Both
 * Contains overloads test in the same order, shown, rectangle, depth, and ExactPlaneHit puts a
 * finiteness check in front. No state is kept, so calls may come in any order.
 */
#include "view/surfaces/surface_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"

namespace oxu {

using engine::Rect;
using engine::Ref;
using engine::RectTransform;
using engine::Vector3;

bool OxuSurfaceGeometry::Finite(const Vector3& point) noexcept {
  return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

Vector3 OxuSurfaceGeometry::AbsoluteScale(const RectTransform& surface) {
  const Vector3 scale = surface.lossyScale();
  return {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
}

// Both containment tests are asked of many surfaces per fingertip and frame: the handle is
// resolved once, not on every use.
bool OxuSurfaceGeometry::Contains(const Ref<RectTransform>& surface, const Rect& region, const Vector3& point,
                                  float depthMetres) {
  const RectTransform* rect = surface.get();
  if (!IsShown(rect)) return false;
  const Vector3 local = rect->InverseTransformPoint(point);
  // The rectangle first: most surfaces lie beside the point, and their world scale is then never needed.
  return InRegion(local, region) && WithinDepth(*rect, local, depthMetres);
}

bool OxuSurfaceGeometry::WithinDepth(const RectTransform& surface, const Vector3& local, float depthMetres) {
  // Both sides of the plane count: local z -3 at world scale 0.001 is 0.003 m deep and passes a
  // tolerance of 0.005.
  const float depth = std::fabs(local.z * AbsoluteScale(surface).z);
  return depth <= depthMetres;
}

bool OxuSurfaceGeometry::Contains(const Ref<RectTransform>& surface, const Vector3& point, float depthMetres) {
  // Shown first: a hidden surface's rectangle is never needed.
  const RectTransform* rect = surface.get();
  if (!IsShown(rect)) return false;
  const Vector3 local = rect->InverseTransformPoint(point);
  return InRegion(local, rect->rect()) && WithinDepth(*rect, local, depthMetres);
}

bool OxuSurfaceGeometry::ExactPlaneHit(const Ref<RectTransform>& surface, const Rect& region, const Vector3& point) {
  return Finite(point) && Contains(surface, region, point, ExactPlaneDepthMetres);
}

Rect OxuSurfaceGeometry::ClipToParent(const Rect& own, const Vector3& localPosition, const Vector3& localScale,
                                      const Rect& clip) {
  // The floor avoids a division by zero when the child is scaled to nothing on an axis.
  const float scaleX = std::max(std::fabs(localScale.x), MinimumClipScale);
  const float scaleY = std::max(std::fabs(localScale.y), MinimumClipScale);
  // Brings the parent's edge into child units: a clip edge at 100 with the child at 40 and scale
  // 0.5 gives (100 - 40) / 0.5 = 120.
  const float lowerX = std::max(own.xMin(), (clip.xMin() - localPosition.x) / scaleX);
  const float lowerY = std::max(own.yMin(), (clip.yMin() - localPosition.y) / scaleY);
  const float upperX = std::min(own.xMax(), (clip.xMax() - localPosition.x) / scaleX);
  const float upperY = std::min(own.yMax(), (clip.yMax() - localPosition.y) / scaleY);
  // Without overlap the upper edge lies below the lower one, so the size is held at 0 instead of
  // going negative.
  return {lowerX, lowerY, std::max(0.0F, upperX - lowerX), std::max(0.0F, upperY - lowerY)};
}

Vector3 OxuSurfaceGeometry::LocalMetres(const RectTransform& surface, const Vector3& localPoint) {
  const Vector3 scale = AbsoluteScale(surface);
  return {localPoint.x * scale.x, localPoint.y * scale.y, localPoint.z * scale.z};
}

}  // namespace oxu
