#pragma once
// IndexPinchSelector: selects when the hand's index finger starts pinching and unselects when it
// stops, judged at each hand update; the events fire inside that update.
#include <cstdint>

#include "platform/engine/core/mono_behaviour.h"
#include "platform/isdk/ray/ray_hand_access.h"
#include "platform/isdk/ray/ray_selector.h"

namespace oxu::isdk {

class IndexPinchSelector final : public engine::MonoBehaviour, public ISelector {
 public:
  void Configure(engine::Ref<Hand> hand);
  engine::Event<>& WhenSelected() override { return selected_; }
  engine::Event<>& WhenUnselected() override { return unselected_; }
  [[nodiscard]] bool Selecting() const noexcept { return selecting_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnHandUpdated();

  HandAccess hand_;
  HandUpdateSubscription updates_;
  bool selecting_ = false;
  engine::Event<> selected_;
  engine::Event<> unselected_;
};

}  // namespace oxu::isdk
