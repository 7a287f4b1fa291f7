#pragma once
// Whether a fingertip probe touches one of the pet's contact boxes, and where. The box is given in
// the anchor's local space, in metres, so the anchor must carry no scale of its own.
#include "platform/engine/core/ref.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/math/vector3.h"

namespace oxu {

class OxuTouchContactProjector {
 public:
  static constexpr float MaximumProbeRadiusMetres = 0.015F;

  // True when the probe's sphere reaches the box; surfacePoint is then the box's closest point to the
  // probe (the probe itself inside the box), in anchor-local metres, else (0, 0, 0). False for a
  // missing or inactive anchor, a non-finite or scaled anchor (any world scale component 0.001 or more
  // from 1), a non-finite probe, a box that is not finite or not of positive size, and a radius
  // outside 0..MaximumProbeRadiusMetres.
  [[nodiscard]] static bool TryBox(const engine::Ref<engine::Transform>& metricAnchor,
                                   const engine::Bounds& localMetreBounds, const engine::Vector3& currentWorldProbe,
                                   float actualProbeRadiusMetres, engine::Vector3& surfacePoint);
};

}  // namespace oxu
