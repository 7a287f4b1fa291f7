#pragma once
// OxuMockHandPetContact: the hand display limiter's pet mode. The runtime grants the pet every hand
// it has no other use for, so a grant alone changes nothing: a granted hand enters "pet" in the late
// step only when its points touch the pet, and otherwise keeps what the content update made of it
// (free, or held on a panel). The pet's visible surface is sampled at most once per frame, and only
// when a granted hand comes within reach of the pet's bounds. A pet hand is moved out along the
// surface normal so every touching point stays the front gap outside, by the wrist lock the palm
// mode uses. A hand cut off abnormally inside the pet is not limited again until it has visibly
// left the pet.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/core/ref.h"
#include "pet/services/pet_visible_surface_service.h"
#include "input/workspace_hand_sample.h"
#include "view/hands/hand_surface_evidence.h"
#include "view/hands/hand_surface_plan.h"
#include "view/hands/hand_surface_side.h"

namespace oxu {

class OxuMockHandSurfaceVisual;

class OxuMockHandPetContact {
 public:
  static constexpr float kOutsideReach = 0.035F;       // how far outside a point may be and still count
  static constexpr float kInsideReach = 0.12F;         // how far inside
  static constexpr float kNormalLineSquared = 0.002F * 0.002F;  // largest squared distance from the normal line
  static constexpr float kResidual = 0.0005F;          // a residual push that needs a correction
  static constexpr float kTurnOffset = 0.003F;         // offsets above which a direction change counts
  static constexpr float kTurnDot = 0.25F;             // contact normals whose dot falls below this have turned
  static constexpr float kStillTouching = 0.005F;      // signed distance up to which a point still touches

  explicit OxuMockHandPetContact(OxuMockHandSurfaceVisual& limiter) : limiter_(limiter) {}

  // The pet's visible surface, or none; a different one first releases every pet-mode hand with
  // "pet-visible-source-changed".
  void SetSurface(engine::Ref<OxuPetVisibleSurfaceService> surface);
  [[nodiscard]] const engine::Ref<OxuPetVisibleSurfaceService>& Surface() const noexcept { return surface_; }

  // The runtime's per-frame pet update of one hand, after its content update: the grant is noted
  // and a hand already in "pet" kept blocked from the panels.
  void UpdateHand(OxuHandDisplaySide& side, const OxuWorkspaceHandSample* sample, bool granted,
                  std::optional<std::string_view> releaseReason);
  // A hand in "pet" is being released: whether it must first leave the pet reliably.
  static void OnRelease(OxuHandDisplaySide& side, std::string_view reason);
  // Late step: samples the pet surface once when a hand in "pet" holds this frame's grant or a
  // granted hand reaches the pet's bounds; a waiting hand beyond them has left the pet.
  void SampleSurface();
  // Late step, per granted hand not in "pet": enters "pet" when the pet plan finds contact; without
  // contact the hand keeps its mode and may be seen leaving the pet.
  void Enter(OxuHandDisplaySide& side);
  // Late step, per hand in "pet": releases it when the surface it holds is gone.
  void CheckAvailability(OxuHandDisplaySide& side);
  // Late step, per hand still in "pet": re-plans against the pet and locks or releases the wrist.
  void Step(OxuHandDisplaySide& side, OxuHandSurfaceEvidence& evidence);
  // Late step, last: the pet surface's diagnostics into the evidence.
  void Report(OxuHandSurfaceEvidence& evidence) const;

  // The pet plan of a sample against a surface sampled this frame, and the hit that decided it.
  [[nodiscard]] static OxuHandConstraintPlan Plan(OxuPetVisibleSurfaceService& surface, const OxuWorkspaceHandSample* sample,
                                                  OxuPetSurfaceHit& hit);
  // Every checked point of the hand is clear of the surface (at least one point checked).
  [[nodiscard]] static bool ReliableExit(OxuPetVisibleSurfaceService& surface, const OxuWorkspaceHandSample* sample);

 private:
  [[nodiscard]] bool Holds(const OxuHandDisplaySide& side) const;
  [[nodiscard]] bool Offered(const OxuHandDisplaySide& side) const;
  void Block(OxuHandDisplaySide& side);

  OxuMockHandSurfaceVisual& limiter_;
  engine::Ref<OxuPetVisibleSurfaceService> surface_;
  std::string identity_;
};

}  // namespace oxu
