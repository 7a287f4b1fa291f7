#pragma once
// RayInteractor: casts a ray from its origin transform's position along its forward direction,
// at most `maxRayLength`, against every registered ray interactable that its filters admit. The
// nearest hit is the candidate; a hit within `equalDistanceThreshold` of the best one replaces it
// only with a higher tie-break score, so among equals the earlier registration wins. While its
// active state is off it has no candidate. Hover-only: it hovers the candidate and never selects
// (its selector's events are not listened to). Not its own driver: `Drive` runs one update.
#include <optional>
#include <vector>

#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/isdk/ray/ray_interactable.h"
#include "platform/isdk/ray/ray_selector.h"
#include "platform/isdk/tag_set.h"

namespace oxu::isdk {

class RayInteractor final : public engine::MonoBehaviour {
 public:
  struct Collision {
    engine::Vector3 point;
    engine::Vector3 normal;
    float distance = 0.0F;
  };

  void set_rayOrigin(engine::Ref<engine::Transform> origin) { origin_ = std::move(origin); }
  [[nodiscard]] const engine::Ref<engine::Transform>& rayOrigin() const noexcept { return origin_; }
  [[nodiscard]] float maxRayLength() const noexcept { return maxRayLength_; }
  void set_maxRayLength(float value) noexcept { maxRayLength_ = value; }
  [[nodiscard]] float equalDistanceThreshold() const noexcept { return equalDistance_; }
  void set_equalDistanceThreshold(float value) noexcept { equalDistance_ = value; }
  void set_activeState(const IActiveState* state) noexcept { activeState_ = state; }
  void set_selector(ISelector* selector) noexcept { selector_ = selector; }
  [[nodiscard]] ISelector* selector() const noexcept { return selector_; }
  void set_interactableFilters(std::vector<const IGameObjectFilter*> filters) { filters_ = std::move(filters); }
  [[nodiscard]] bool isRootDriver() const noexcept { return rootDriver_; }
  void set_isRootDriver(bool value) noexcept { rootDriver_ = value; }

  // Active and enabled, and the active state (when given) is on.
  [[nodiscard]] bool Active() const;
  // The filters admit the interactable and it takes this interactor.
  [[nodiscard]] bool CanSelect(const RayInteractable& interactable) const;

  // One update: the candidate, the hovered interactable and the collision are taken anew.
  void Drive();

  [[nodiscard]] engine::Ray CurrentRay() const;
  [[nodiscard]] RayInteractable* Candidate() const noexcept { return candidate_; }
  [[nodiscard]] RayInteractable* Interactable() const noexcept { return hovered_; }
  [[nodiscard]] const std::optional<Collision>& CollisionInfo() const noexcept { return collision_; }
  // Where the candidate was hit (the ray's end without one).
  [[nodiscard]] engine::Vector3 End() const noexcept { return end_; }
  [[nodiscard]] int updates() const noexcept { return updates_; }

 protected:
  void OnDisable() override;

 private:
  void ClearCandidate();

  engine::Ref<engine::Transform> origin_;
  float maxRayLength_ = 5.0F;
  float equalDistance_ = 0.001F;
  const IActiveState* activeState_ = nullptr;
  ISelector* selector_ = nullptr;
  std::vector<const IGameObjectFilter*> filters_;
  bool rootDriver_ = true;
  RayInteractable* candidate_ = nullptr;
  RayInteractable* hovered_ = nullptr;
  std::optional<Collision> collision_;
  engine::Vector3 end_;
  int updates_ = 0;
};

}  // namespace oxu::isdk
