#pragma once
// HandVisual: the drawn outline of one interaction hand. It shows while its hand's data is valid,
// unless forced off, and it draws the displayed hand: the synthetic hand beneath its hand when
// there is one (so whatever holds the displayed wrist shows), else the tracked hand. In snapshots
// the outline is capsules along the bones and spheres at the joints.
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/math/color.h"
#include "platform/engine/render/snapshot_shapes.h"
#include "platform/isdk/hands/hand.h"
#include "platform/isdk/hands/synthetic_hand.h"

namespace oxu::isdk {

class HandVisual final : public engine::Cloneable<HandVisual, engine::SnapshotShapeSource> {
 public:
  static constexpr float BoneRadiusMetres = 0.0065F;
  static constexpr float JointRadiusMetres = 0.0078F;
  static constexpr engine::Color OutlineColor{0.93F, 0.95F, 1.0F, 0.92F};
  static constexpr engine::Color TipColor{0.55F, 0.85F, 1.0F, 0.95F};

  HandVisual() = default;
  HandVisual(const HandVisual& other) : Cloneable(other), forceOffVisibility_(other.forceOffVisibility_) {}

  [[nodiscard]] bool forceOffVisibility() const noexcept { return forceOffVisibility_; }
  void set_forceOffVisibility(bool value) { forceOffVisibility_ = value; }

  // The hand above this visual, or null.
  [[nodiscard]] engine::Ref<Hand> hand() const { return GetComponentInParent<Hand>(true); }
  // The hand drawn: the synthetic hand beneath the hand, else the hand itself; null without a hand.
  [[nodiscard]] const HandJointReader* displayedHand() const;
  // Active and enabled, not forced off, and the hand's data is valid.
  [[nodiscard]] bool isVisible() const {
    if (forceOffVisibility_ || !isActiveAndEnabled()) return false;
    const auto owner = hand();
    return owner && owner->isTrackedDataValid();
  }

  void CollectSnapshotShapes(engine::SnapshotShapes& shapes) const override;

 private:
  bool forceOffVisibility_ = false;
  mutable engine::Ref<SyntheticHand> synthetic_;
};

}  // namespace oxu::isdk
