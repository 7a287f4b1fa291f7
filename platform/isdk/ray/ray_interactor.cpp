#include "platform/isdk/ray/ray_interactor.h"

#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"

namespace oxu::isdk {

bool RayInteractor::Active() const {
  return isActiveAndEnabled() && (activeState_ == nullptr || activeState_->Active());
}

bool RayInteractor::CanSelect(const RayInteractable& interactable) const {
  for (const auto* filter : filters_) {
    if (filter != nullptr && !filter->Filter(*interactable.gameObject(), interactable.Tags())) return false;
  }
  return interactable.CanBeSelectedBy(*this);
}

engine::Ray RayInteractor::CurrentRay() const {
  if (!origin_) return {transform()->position(), transform()->forward()};
  return {origin_->position(), origin_->forward()};
}

void RayInteractor::ClearCandidate() {
  candidate_ = nullptr;
  hovered_ = nullptr;
  collision_.reset();
}

void RayInteractor::Drive() {
  ++updates_;
  ClearCandidate();
  const engine::Ray ray = CurrentRay();
  end_ = ray.GetPoint(maxRayLength_);
  if (!Active()) return;
  float best = 0.0F;
  for (RayInteractable* interactable : RayInteractable::Registry()) {
    if (!interactable->isActiveAndEnabled() || !CanSelect(*interactable)) continue;
    SurfaceHit hit;
    if (!interactable->Raycast(ray, hit, maxRayLength_)) continue;
    const bool replaces = candidate_ == nullptr || hit.distance < best - equalDistance_ ||
                          (std::abs(hit.distance - best) <= equalDistance_ &&
                           interactable->tiebreakerScore() > candidate_->tiebreakerScore());
    if (!replaces) continue;
    candidate_ = interactable;
    best = hit.distance;
    collision_ = Collision{hit.point, hit.normal, hit.distance};
  }
  if (candidate_ != nullptr) {
    hovered_ = candidate_;
    end_ = collision_->point;
  }
}

void RayInteractor::OnDisable() { ClearCandidate(); }

}  // namespace oxu::isdk
