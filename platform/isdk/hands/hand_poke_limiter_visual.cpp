#include "platform/isdk/hands/hand_poke_limiter_visual.h"

namespace oxu::isdk {

engine::Ref<PokeInteractor> HandPokeLimiterVisual::pokeInteractor() const {
  if (!hand_) hand_ = GetComponentInParent<Hand>(true);
  if (!poke_ && hand_) poke_ = hand_->GetComponentInChildren<PokeInteractor>(true);
  return poke_;
}

engine::Ref<SyntheticHand> HandPokeLimiterVisual::syntheticHand() const {
  if (!hand_) hand_ = GetComponentInParent<Hand>(true);
  if (!synthetic_ && hand_) synthetic_ = hand_->GetComponentInChildren<SyntheticHand>(true);
  return synthetic_;
}

void HandPokeLimiterVisual::Apply() {
  const auto poke = pokeInteractor();
  const auto synthetic = syntheticHand();
  const auto hand = synthetic ? synthetic->trackedHand() : engine::Ref<Hand>{};
  engine::Pose root;
  if (!isActiveAndEnabled() || !poke || !synthetic || !hand || !poke->isPassedSurface() || !hand->TryGetRootPose(root)) {
    Release();
    return;
  }
  const PokeInteractable* selected = poke->selectedInteractable();
  const engine::Vector3 normal = selected->surfacePatch()->plane()->normal();
  synthetic->LockWristPosition(root.position + normal * poke->depthPastSurface(), 1.0F, true);
  synthetic->MarkInputDataRequiresUpdate();
  limiting_ = true;
}

void HandPokeLimiterVisual::Release() {
  if (!limiting_) return;
  limiting_ = false;
  if (const auto synthetic = syntheticHand()) synthetic->FreeWrist();
}

}  // namespace oxu::isdk
