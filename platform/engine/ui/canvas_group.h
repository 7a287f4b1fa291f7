#pragma once
// CanvasGroup: fades and gates a whole subtree of UI. Groups combine up the hierarchy: alpha
// multiplies, interactable and blocksRaycasts must hold for every group, and a group with
// ignoreParentGroups stops the walk after itself. Disabled groups take no part.
#include "platform/engine/core/behaviour.h"

namespace oxu::engine {

class Transform;

class CanvasGroup final : public Cloneable<CanvasGroup, Behaviour> {
 public:
  [[nodiscard]] float alpha() const noexcept { return alpha_; }
  // Clamped to 0..1 (NaN reads as 0), as the engine stores it.
  void set_alpha(float value) noexcept;
  [[nodiscard]] bool interactable() const noexcept { return interactable_; }
  void set_interactable(bool value) noexcept { interactable_ = value; }
  [[nodiscard]] bool blocksRaycasts() const noexcept { return blocksRaycasts_; }
  void set_blocksRaycasts(bool value) noexcept { blocksRaycasts_ = value; }
  [[nodiscard]] bool ignoreParentGroups() const noexcept { return ignoreParentGroups_; }
  void set_ignoreParentGroups(bool value) noexcept { ignoreParentGroups_ = value; }

 private:
  float alpha_ = 1.0F;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

// What the groups at and above a node add up to.
struct GroupState {
  float alpha = 1.0F;
  bool interactable = true;
  bool blocksRaycasts = true;
};

[[nodiscard]] GroupState EffectiveGroupState(const Transform& node);
[[nodiscard]] inline float EffectiveGroupAlpha(const Transform& node) { return EffectiveGroupState(node).alpha; }

}  // namespace oxu::engine
