#pragma once
// PokeInteractor: the index fingertip poke of one tracked hand. Each frame it looks at the enabled
// interactables that pass all of its filters, hovers the nearest one whose clipped plane the tip is
// over while in front of it, and selects that one when the tip crosses its plane from the front.
// A tip already behind a plane when it reaches it (never seen in front) does not select it. The
// selection holds while the tip stays behind the plane and ends when it comes back in front or the
// interactable stops qualifying. The tip is the tracked hand's, never the displayed one.
#include <vector>

#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/math/vector3.h"
#include "platform/isdk/hands/hand.h"
#include "platform/isdk/poke/poke_interactable.h"
#include "platform/isdk/tag_set.h"

namespace oxu::isdk {

enum class InteractorState { Normal, Hover, Select, Disabled };

class PokeInteractor final : public engine::Cloneable<PokeInteractor, engine::MonoBehaviour> {
 public:
  // After the scripts of the frame, before the visuals that follow it.
  static constexpr int DefaultExecutionOrder = 21000;
  // How far in front of a plane the tip hovers it.
  static constexpr float HoverMetres = 0.1F;

  PokeInteractor() = default;
  // Filters are components of the cloned tree; whoever builds the clone installs them.
  PokeInteractor(const PokeInteractor& other) : Cloneable(other) {}

  void InjectOptionalInteractableFilters(std::vector<engine::Ref<TagSetFilter>> filters) { filters_ = std::move(filters); }
  [[nodiscard]] const std::vector<engine::Ref<TagSetFilter>>& interactableFilters() const noexcept { return filters_; }

  [[nodiscard]] InteractorState state() const noexcept { return isActiveAndEnabled() ? state_ : InteractorState::Disabled; }
  [[nodiscard]] bool hasSelectedInteractable() const noexcept { return state() == InteractorState::Select; }
  [[nodiscard]] PokeInteractable* selectedInteractable() const noexcept {
    return hasSelectedInteractable() ? candidate_ : nullptr;
  }
  [[nodiscard]] PokeInteractable* hoveredOrSelected() const noexcept { return state() == InteractorState::Disabled ? nullptr : candidate_; }
  // Selecting, with the tip past the selected plane.
  [[nodiscard]] bool isPassedSurface() const noexcept { return hasSelectedInteractable() && passed_; }
  // How far the tip is past the selected plane (0 when not selecting).
  [[nodiscard]] float depthPastSurface() const noexcept { return isPassedSurface() ? depth_ : 0.0F; }
  // Enabled, its object active, a clipped plane, and every filter admits it.
  [[nodiscard]] bool CanSelect(const PokeInteractable& interactable) const;

  // Runs the frame's hover and selection against the tracked tip. Called by the engine each frame.
  void Process();

 protected:
  void LateUpdate() override { Process(); }
  void OnDisable() override { Reset(); }

 private:
  // The kept handle itself: read every frame, so no copy of it.
  [[nodiscard]] const engine::Ref<Hand>& TrackedHand() const;
  void Reset() noexcept;

  std::vector<engine::Ref<TagSetFilter>> filters_;
  InteractorState state_ = InteractorState::Normal;
  PokeInteractable* candidate_ = nullptr;  // hovered or selected; checked against the registry
  bool passed_ = false;
  float depth_ = 0.0F;
  mutable engine::Ref<Hand> hand_;
};

}  // namespace oxu::isdk
