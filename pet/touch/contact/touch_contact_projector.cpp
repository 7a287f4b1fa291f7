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

// Bounds::ClosestPoint with the same operations, inline: the rig asks it for every zone of both
// hands each frame, and the engine's reads each coordinate through an out-of-line index.
engine::Vector3 ClosestPoint(const engine::Bounds& box, const engine::Vector3& point) {
  const engine::Vector3 centre = box.center();
  const engine::Vector3 extents = box.extents();
  engine::Vector3 offset = point - centre;
  bool outside = false;
  const auto clamp = [&outside](float& value, float extent) {
    if (value < -extent) {
      value = -extent;
      outside = true;
    } else if (value > extent) {
      value = extent;
      outside = true;
    }
  };
  clamp(offset.x, extents.x);
  clamp(offset.y, extents.y);
  clamp(offset.z, extents.z);
  return outside ? centre + offset : point;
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
  const engine::Vector3 closest = ClosestPoint(localMetreBounds, local);
  if ((closest - local).sqrMagnitude() > actualProbeRadiusMetres * actualProbeRadiusMetres) return false;
  surfacePoint = closest;
  return true;
}

}  // namespace oxu
