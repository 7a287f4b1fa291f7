#include "pet/touch/contact/touch_contact_projector.h"

#include <cmath>

#include "platform/engine/core/game_object.h"

namespace oxu {
namespace {

// A metric anchor may differ from unit scale by less than this on each axis.
constexpr float kUnitScaleTolerance = 0.001F;

bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Finite(const engine::Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

bool UnitScale(const engine::Vector3& scale) {
  return Finite(scale) && std::fabs(scale.x - 1.0F) < kUnitScaleTolerance &&
         std::fabs(scale.y - 1.0F) < kUnitScaleTolerance && std::fabs(scale.z - 1.0F) < kUnitScaleTolerance;
}

bool UsableBox(const engine::Bounds& box) {
  const engine::Vector3 size = box.size();
  return Finite(box.center()) && Finite(size) && size.x > 0.0F && size.y > 0.0F && size.z > 0.0F;
}

}  // namespace

bool OxuTouchContactProjector::TryBox(const engine::Ref<engine::Transform>& metricAnchor,
                                      const engine::Bounds& localMetreBounds, const engine::Vector3& currentWorldProbe,
                                      float actualProbeRadiusMetres, engine::Vector3& surfacePoint) {
  surfacePoint = engine::Vector3::zero;
  // The handle is resolved once: nothing below can destroy the anchor.
  const engine::Transform* anchor = metricAnchor.get();
  if (anchor == nullptr || !anchor->gameObjectRaw().activeInHierarchy()) return false;
  if (!Finite(anchor->position()) || !Finite(anchor->rotation())) return false;
  if (!UnitScale(anchor->lossyScale())) return false;
  if (!Finite(currentWorldProbe) || !UsableBox(localMetreBounds)) return false;
  if (!std::isfinite(actualProbeRadiusMetres) || actualProbeRadiusMetres < 0.0F ||
      actualProbeRadiusMetres > MaximumProbeRadiusMetres) {
    return false;
  }
  const engine::Vector3 local = anchor->InverseTransformPoint(currentWorldProbe);
  if (!Finite(local)) return false;
  const engine::Vector3 closest = localMetreBounds.ClosestPoint(local);
  if ((closest - local).sqrMagnitude() > actualProbeRadiusMetres * actualProbeRadiusMetres) return false;
  surfacePoint = closest;
  return true;
}

}  // namespace oxu
