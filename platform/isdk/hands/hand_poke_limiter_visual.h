#pragma once
// HandPokeLimiterVisual: while its hand's poke interactor has the tip past the selected plane, it
// holds the displayed hand back along the plane's normal so that the displayed index tip rests on
// the plane; when the poke lets go (or the visual is disabled) it frees the displayed wrist, which
// eases back onto tracking. The poke interactor and the synthetic hand are the first ones beneath
// the visual's tracked hand.
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/isdk/hands/hand.h"
#include "platform/isdk/hands/synthetic_hand.h"
#include "platform/isdk/poke/poke_interactor.h"

namespace oxu::isdk {

class HandPokeLimiterVisual final : public engine::Cloneable<HandPokeLimiterVisual, engine::MonoBehaviour> {
 public:
  // After the poke interactor has processed the frame.
  static constexpr int DefaultExecutionOrder = PokeInteractor::DefaultExecutionOrder + 10;

  HandPokeLimiterVisual() = default;
  HandPokeLimiterVisual(const HandPokeLimiterVisual& other) : Cloneable(other) {}

  [[nodiscard]] engine::Ref<PokeInteractor> pokeInteractor() const;
  [[nodiscard]] engine::Ref<SyntheticHand> syntheticHand() const;
  // The displayed wrist is held by this visual now.
  [[nodiscard]] bool isLimiting() const noexcept { return limiting_; }

  // Follows the poke for this frame. Called by the engine each frame.
  void Apply();

 protected:
  void LateUpdate() override { Apply(); }
  void OnDisable() override { Release(); }

 private:
  void Release();

  bool limiting_ = false;
  mutable engine::Ref<Hand> hand_;
  mutable engine::Ref<PokeInteractor> poke_;
  mutable engine::Ref<SyntheticHand> synthetic_;
};

}  // namespace oxu::isdk
