#pragma once
// HandDataSource: feeds an interaction hand from a raw tracked hand. It reads the tracked hand live,
// so whatever the headset reported this frame is what the interaction side sees.
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/xr/tracked_hand.h"

namespace oxu::isdk {

class HandDataSource final : public engine::Cloneable<HandDataSource, engine::MonoBehaviour> {
 public:
  HandDataSource() = default;
  HandDataSource(const HandDataSource& other) : Cloneable(other), source_(other.source_) {}

  [[nodiscard]] const engine::Ref<xr::TrackedHand>& source() const noexcept { return source_; }
  void set_source(engine::Ref<xr::TrackedHand> hand) { source_ = std::move(hand); }

  // The raw hand exists and reports tracked, valid data.
  [[nodiscard]] bool isDataValid() const {
    const auto* hand = source_.get();
    return hand != nullptr && hand->isTracked() && hand->isDataValid();
  }

 private:
  engine::Ref<xr::TrackedHand> source_;
};

}  // namespace oxu::isdk
