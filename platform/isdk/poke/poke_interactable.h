#pragma once
// PokeInteractable: a clipped plane that fingertip pokes may select. Enabled interactables are
// listed in one registry, in the order they were enabled, which is where poke interactors look
// for candidates.
#include <vector>

#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/isdk/plane_surfaces.h"
#include "platform/isdk/tag_set.h"

namespace oxu::isdk {

class PokeInteractable final : public engine::Cloneable<PokeInteractable, engine::MonoBehaviour> {
 public:
  PokeInteractable() = default;
  PokeInteractable(const PokeInteractable& other) : Cloneable(other) {}
  ~PokeInteractable() override { Unregister(); }

  void InjectSurfacePatch(engine::Ref<ClippedPlaneSurface> patch) { patch_ = std::move(patch); }
  [[nodiscard]] const engine::Ref<ClippedPlaneSurface>& surfacePatch() const noexcept { return patch_; }
  // The tag set on this object, looked up once it exists (filters ask for it every frame).
  [[nodiscard]] const TagSet* Tags() const { return tags_.Of(*this); }

  // Enabled interactables, in the order they were enabled.
  [[nodiscard]] static const std::vector<PokeInteractable*>& Registry() noexcept { return registry(); }

 protected:
  void OnEnable() override;
  void OnDisable() override { Unregister(); }

 private:
  static std::vector<PokeInteractable*>& registry() noexcept;
  void Unregister() noexcept;

  engine::Ref<ClippedPlaneSurface> patch_;
  KeptTagSet tags_;
};

}  // namespace oxu::isdk
