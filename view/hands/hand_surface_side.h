#pragma once
// What the hand display limiter keeps per bound surface and per hand.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/ref.h"
#include "platform/isdk/hands/hand.h"
#include "platform/isdk/hands/hand_poke_limiter_visual.h"
#include "platform/isdk/hands/hand_visual.h"
#include "platform/isdk/plane_surfaces.h"
#include "platform/isdk/poke/poke_interactable.h"
#include "platform/isdk/poke/poke_interactor.h"
#include "platform/isdk/hands/synthetic_hand.h"
#include "platform/isdk/tag_set.h"
#include "pet/services/pet_visible_surface_service.h"
#include "input/workspace_hand_sample.h"
#include "view/hands/hand_surface_binding.h"
#include "view/hands/hand_surface_plan.h"
#include "view/hands/holding_observation_schedule.h"

namespace oxu {

// One bound key: the binding and the poke surface made for it under its rectangle.
struct OxuHandDisplaySurface {
  OxuHandSurfaceBinding binding;
  engine::Ref<engine::GameObject> owner;
  engine::Ref<isdk::PlaneSurface> plane;
  engine::Ref<isdk::BoundsClipper> clip;
  engine::Ref<isdk::ClippedPlaneSurface> patch;
  engine::Ref<isdk::PokeInteractable> poke;
  std::string displayTag;  // "OxuMockDisplaySurface:" and a new GUID
  // The binding's finite region as last found, and the rectangle's chain revision it was found at:
  // it depends on nothing else, so reads while that chain stands still share one walk of it.
  std::optional<engine::Rect> region;
  std::uint64_t regionRevision = 0;
  bool regionKnown = false;
  // The rectangle's world origin and forward axis, which a depth reads, kept by the same rule.
  engine::Vector3 origin;
  engine::Vector3 forward;
  std::uint64_t axisRevision = 0;
  bool axisKnown = false;
  std::uint64_t boundPass = 0;  // the limiter's last binding call that named this surface
};

struct OxuHandDisplaySide {
  // Room for the longest key or reason the limiter writes, so rewriting them never allocates.
  static constexpr std::size_t kTextCapacity = 96;

  OxuHandDisplaySide() {
    key.reserve(kTextCapacity);
    lastKey.reserve(kTextCapacity);
    releaseReason.reserve(kTextCapacity);
    currentFilterTag.reserve(kTextCapacity);
  }

  [[nodiscard]] bool Limited() const noexcept { return mode != hand_modes::Free; }
  [[nodiscard]] const OxuWorkspaceHandSample* Sample() const noexcept { return hasSample ? &sample : nullptr; }

  std::string name;                          // "Left" or "Right"
  std::string_view mode = hand_modes::Free;
  std::string key;                           // empty: none
  std::string lastKey;                       // empty: none
  std::string releaseReason{"not-contacting"};
  bool hasReleaseReason = true;              // false while limited
  engine::Ref<isdk::Hand> raw;
  engine::Ref<isdk::SyntheticHand> synthetic;
  engine::Ref<isdk::HandVisual> visual;
  engine::Ref<isdk::PokeInteractor> poke;
  engine::Ref<isdk::HandPokeLimiterVisual> limiter;
  engine::Ref<isdk::TagSetFilter> filter;
  std::string blockedTag;
  std::string currentFilterTag;
  OxuWorkspaceHandSample sample;
  bool hasSample = false;
  OxuHandConstraintPlan plan;
  std::int32_t sampleFrame = -1;
  double nextObservation = 0;
  bool dirtyObservation = false;
  bool petGranted = false;
  std::int32_t petRequestFrame = -1;
  // Engine frame of the last grant with a usable sample; releases leave it, so a hand freed in the
  // late step before the pet is looked at still holds its grant there.
  std::int32_t petGrantFrame = -1;
  OxuPetSurfaceHit petHit;
  bool petRequiresExit = false;
  OxuHoldingObservationSchedule holdingObservation;
};

}  // namespace oxu
