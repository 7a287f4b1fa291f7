#pragma once
// What the ray pointer needs of the hand sampler: the interaction rig whose hands it points with,
// and each side's raw tracked hand.
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/ref.h"
#include "platform/xr/tracked_hand.h"

namespace oxu {

class OxuRayHandRig {
 public:
  virtual ~OxuRayHandRig() = default;
  // The interaction rig (its hands named "LeftHand" and "RightHand"), or none.
  [[nodiscard]] virtual engine::Ref<engine::GameObject> VisualRig() const = 0;
  // Side 0 left, 1 right; none outside that or before the hands exist.
  [[nodiscard]] virtual engine::Ref<xr::TrackedHand> GetRawTracking(int index) const = 0;
};

}  // namespace oxu
