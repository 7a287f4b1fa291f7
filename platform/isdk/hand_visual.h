#pragma once
// HandVisual: the drawn hand of one interaction hand. It shows while its hand's data is valid,
// unless forced off.
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/isdk/hand.h"

namespace oxu::isdk {

class HandVisual final : public engine::Cloneable<HandVisual, engine::MonoBehaviour> {
 public:
  HandVisual() = default;
  HandVisual(const HandVisual& other) : Cloneable(other), forceOffVisibility_(other.forceOffVisibility_) {}

  [[nodiscard]] bool forceOffVisibility() const noexcept { return forceOffVisibility_; }
  void set_forceOffVisibility(bool value) { forceOffVisibility_ = value; }

  // The hand above this visual, or null.
  [[nodiscard]] engine::Ref<Hand> hand() const { return GetComponentInParent<Hand>(true); }
  // Active and enabled, not forced off, and the hand's data is valid.
  [[nodiscard]] bool isVisible() const {
    if (forceOffVisibility_ || !isActiveAndEnabled()) return false;
    const auto owner = hand();
    return owner && owner->isTrackedDataValid();
  }

 private:
  bool forceOffVisibility_ = false;
};

}  // namespace oxu::isdk
