#include "platform/isdk/poke/poke_interactor.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"

namespace oxu::isdk {

const engine::Ref<Hand>& PokeInteractor::TrackedHand() const {
  if (!hand_) hand_ = GetComponentInParent<Hand>(true);
  return hand_;
}

void PokeInteractor::Reset() noexcept {
  state_ = InteractorState::Normal;
  candidate_ = nullptr;
  passed_ = false;
  depth_ = 0.0F;
}

bool PokeInteractor::CanSelect(const PokeInteractable& interactable) const {
  if (!interactable.isActiveAndEnabled()) return false;
  const auto& patch = interactable.surfacePatch();
  if (!patch || !patch->plane()) return false;
  const auto& object = interactable.gameObject();
  return std::all_of(filters_.begin(), filters_.end(), [&](const engine::Ref<TagSetFilter>& filter) {
    return !filter || filter->Filter(*object, interactable.Tags());
  });
}

void PokeInteractor::Process() {
  const auto& hand = TrackedHand();
  engine::Pose tip;
  if (!isActiveAndEnabled() || !hand || !hand->TryGetJointPose(HandJointId::IndexTip, tip)) {
    Reset();
    return;
  }
  const auto& registry = PokeInteractable::Registry();
  // The kept candidate must still be enabled (the registry holds exactly the live, enabled ones).
  if (candidate_ != nullptr && std::find(registry.begin(), registry.end(), candidate_) == registry.end()) Reset();

  if (state_ == InteractorState::Select) {
    const float front = candidate_->surfacePatch()->plane()->SignedDistance(tip.position);
    if (CanSelect(*candidate_) && front < 0.0F) {
      passed_ = true;
      depth_ = -front;
      return;
    }
    state_ = InteractorState::Normal;
    candidate_ = nullptr;
  }

  // Hover: the nearest qualifying plane the tip is over and in front of; a crossing of the plane
  // hovered last frame selects it.
  PokeInteractable* hovered = candidate_;
  PokeInteractable* best = nullptr;
  float bestFront = 0.0F;
  for (PokeInteractable* interactable : registry) {
    if (!CanSelect(*interactable)) continue;
    const auto& patch = interactable->surfacePatch();
    if (!patch->ContainsProjection(tip.position)) continue;
    const float front = patch->plane()->SignedDistance(tip.position);
    const bool crossed = interactable == hovered && front <= 0.0F && front > -HoverMetres;
    if (crossed) {
      state_ = InteractorState::Select;
      candidate_ = interactable;
      passed_ = front < 0.0F;
      depth_ = -front;
      return;
    }
    if (front <= 0.0F || front > HoverMetres) continue;
    if (best == nullptr || front < bestFront) {
      best = interactable;
      bestFront = front;
    }
  }
  candidate_ = best;
  state_ = best != nullptr ? InteractorState::Hover : InteractorState::Normal;
  passed_ = false;
  depth_ = 0.0F;
}

}  // namespace oxu::isdk
