#pragma once
// SyntheticHand: the displayed hand. It follows the tracked hand above it (its joints are the
// tracked joints moved by one wrist translation) and can have its wrist locked to a world position,
// which is how visuals keep the drawn hand out of surfaces while tracking carries on underneath.
//
// A lock eases in over LockSeconds unless asked to skip the animation; freeing the wrist eases the
// displayed hand back onto the tracked one over ReturnSeconds. The easing advances in the hand's
// own update, once per frame. Only the position is ever locked: the displayed rotation is always
// the tracked one.
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/math/vector3.h"
#include "platform/isdk/hands/hand.h"
#include "platform/isdk/hands/hand_joint.h"

namespace oxu::isdk {

class SyntheticHand final : public engine::Cloneable<SyntheticHand, engine::MonoBehaviour>, public HandJointReader {
 public:
  // Before the scripts that lock it, so a lock set this frame is shown this frame.
  static constexpr int DefaultExecutionOrder = -100;
  static constexpr float LockSeconds = 0.1F;
  static constexpr float ReturnSeconds = 0.2F;

  SyntheticHand() = default;
  // A clone starts following its own tracked hand, unlocked.
  SyntheticHand(const SyntheticHand& other) : Cloneable(other) {}

  // The tracked hand above this one, or null.
  [[nodiscard]] engine::Ref<Hand> trackedHand() const;

  // Locks the displayed wrist at `worldPosition`, blended with the tracked wrist by `weight`
  // (0..1). Ignored while the tracked hand has no root pose.
  void LockWristPosition(const engine::Vector3& worldPosition, float weight = 1.0F, bool skipAnimation = false);
  // Frees the wrist; the displayed hand eases back to tracking.
  void FreeWrist();
  // The displayed data is derived live from the tracked data; callers still mark it after a
  // change, as the interaction side's contract asks.
  void MarkInputDataRequiresUpdate() noexcept { ++inputUpdates_; }

  [[nodiscard]] bool isWristLocked() const noexcept { return locked_; }
  // The displayed wrist minus the tracked wrist, as shown now.
  [[nodiscard]] const engine::Vector3& wristTranslation() const noexcept { return translation_; }
  [[nodiscard]] int inputUpdates() const noexcept { return inputUpdates_; }

  bool TryGetRootPose(engine::Pose& pose) const override;
  bool TryGetJointPose(HandJointId joint, engine::Pose& pose) const override;

 protected:
  void Update() override;

 private:
  void Ease(float seconds);

  bool locked_ = false;
  engine::Vector3 target_;       // where the translation is heading
  engine::Vector3 from_;         // where the current easing started
  engine::Vector3 translation_;  // shown now
  float easeElapsed_ = 0.0F;
  float easeSeconds_ = 0.0F;     // 0: no easing under way
  int inputUpdates_ = 0;
  mutable engine::Ref<Hand> tracked_;
};

}  // namespace oxu::isdk
