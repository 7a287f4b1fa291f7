#pragma once
// RayInteractable: something a ray interactor can hover, cast through its surface (for hovering)
// and its select surface (for what a held selection projects on). Enabled interactables are
// registered in enabling order; the registry answers in that order.
#include <vector>

#include "platform/engine/core/mono_behaviour.h"
#include "platform/isdk/plane_surfaces.h"
#include "platform/isdk/tag_set.h"

namespace oxu::isdk {

class RayInteractor;

class RayInteractable final : public engine::MonoBehaviour {
 public:
  // Every enabled ray interactable, oldest registration first.
  [[nodiscard]] static const std::vector<RayInteractable*>& Registry() noexcept;

  // Surfaces are components of objects the caller keeps alive; a missing one never hits.
  void set_surface(const ISurface* surface) noexcept { surface_ = surface; }
  void set_selectSurface(const ISurface* surface) noexcept { selectSurface_ = surface; }
  [[nodiscard]] const ISurface* surface() const noexcept { return surface_; }
  [[nodiscard]] const ISurface* selectSurface() const noexcept { return selectSurface_; }
  [[nodiscard]] int tiebreakerScore() const noexcept { return tiebreakerScore_; }
  void set_tiebreakerScore(int score) noexcept { tiebreakerScore_ = score; }

  bool Raycast(const engine::Ray& ray, SurfaceHit& hit, float maxDistance) const {
    return surface_ != nullptr && surface_->Raycast(ray, hit, maxDistance);
  }
  bool RaycastSelect(const engine::Ray& ray, SurfaceHit& hit, float maxDistance) const {
    return selectSurface_ != nullptr && selectSurface_->Raycast(ray, hit, maxDistance);
  }
  // The tag set on this object, looked up once it exists (filters ask for it on every cast).
  [[nodiscard]] const TagSet* Tags() const;
  // An interactable takes any interactor while it is registered.
  [[nodiscard]] bool CanBeSelectedBy(const RayInteractor& /*interactor*/) const { return registered_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  const ISurface* surface_ = nullptr;
  const ISurface* selectSurface_ = nullptr;
  int tiebreakerScore_ = 0;
  bool registered_ = false;
  KeptTagSet tags_;
};

}  // namespace oxu::isdk
