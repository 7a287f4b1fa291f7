#pragma once
// OxuMockHandPetContact: the hand display limiter's pet mode, the one place the limiter asks about
// the pet. Built with the pet host; until then no hand enters "pet", so every step here leaves the
// hands as they are and the evidence's pet surface stays empty.
#include <optional>
#include <string_view>

#include "platform/engine/core/ref.h"
#include "runtime/pet_visible_surface_service.h"
#include "runtime/workspace_hand_sample.h"
#include "view/hands/hand_surface_evidence.h"
#include "view/hands/hand_surface_side.h"

namespace oxu {

class OxuMockHandPetContact {
 public:
  // The pet's visible surface, or none.
  void SetSurface(engine::Ref<OxuPetVisibleSurfaceService> surface) { surface_ = std::move(surface); }
  [[nodiscard]] const engine::Ref<OxuPetVisibleSurfaceService>& Surface() const noexcept { return surface_; }

  // The runtime's per-frame pet update of one hand, after its content update.
  void UpdateHand(OxuHandDisplaySide& /*side*/, const OxuWorkspaceHandSample* /*sample*/, bool /*granted*/,
                  std::optional<std::string_view> /*releaseReason*/) {}
  // A hand in "pet" is being released: whether it must first leave the pet reliably.
  void OnRelease(OxuHandDisplaySide& /*side*/, std::string_view /*reason*/) {}
  // Late step: samples the pet surface once when a hand in "pet" holds this frame's grant.
  void SampleSurface() {}
  // Late step, per hand in "pet": releases it when the surface it holds is gone.
  void CheckAvailability(OxuHandDisplaySide& /*side*/) {}
  // Late step, per hand still in "pet": re-plans against the pet and locks or releases the wrist.
  void Step(OxuHandDisplaySide& /*side*/, OxuHandSurfaceEvidence& /*evidence*/) {}
  // Late step, last: the pet surface's diagnostics into the evidence.
  void Report(OxuHandSurfaceEvidence& /*evidence*/) const {}

 private:
  engine::Ref<OxuPetVisibleSurfaceService> surface_;
};

}  // namespace oxu
