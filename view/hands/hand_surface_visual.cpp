// Set-up, surface binding and the per-hand content update of the hand display limiter.
#include "view/hands/hand_surface_visual.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/errors.h"
#include "platform/engine/base/saturating.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/time.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/services/guid.h"
#include "platform/isdk/hands/hand_data_source.h"

namespace oxu {

namespace {

using engine::GameObject;
using engine::Ref;

// The code becomes the exception's message. Being noreturn, it can end a check without a return
// value after it.
[[noreturn]] void Fail(const char* code) { throw engine::InvalidOperationException(code); }

// The GUID makes each tag unique, so a filter that requires one tag matches only the object that
// was given that very string.
std::string NewTag(std::string_view prefix) {
  return std::string(prefix) + engine::Guid::NewGuid().ToString(engine::GuidFormat::Digits);
}

// With no current engine the answer is false, so tear-down outside a running engine takes the
// not-playing paths in DestroySurfaceObject and Release.
bool Playing() {
  const auto* engine = engine::Engine::TryCurrent();
  return engine != nullptr && engine->isPlaying();
}

}  // namespace

OxuMockHandSurfaceVisual::~OxuMockHandSurfaceVisual() = default;

double OxuMockHandSurfaceVisual::Now() const { return engine::Time::realtimeSinceStartupAsDouble(); }

// Index 0 is the left hand and 1 the right, as Configure fills them. Any other index throws and is
// never clamped.
OxuHandDisplaySide& OxuMockHandSurfaceVisual::SideAt(int index) {
  if (index < 0 || index > 1) throw engine::ArgumentOutOfRangeException("index");
  return sides_[static_cast<std::size_t>(index)];
}

const OxuHandDisplaySide& OxuMockHandSurfaceVisual::SideAt(int index) const {
  if (index < 0 || index > 1) throw engine::ArgumentOutOfRangeException("index");
  return sides_[static_cast<std::size_t>(index)];
}

// The configured check comes before the range check, so a call made before Configure reports the
// missing set-up whatever its index.
OxuHandDisplaySide& OxuMockHandSurfaceVisual::UpdatableSide(int index) {
  if (!report_.configured) Fail("MOCK_HAND_SURFACE_NOT_CONFIGURED");
  return SideAt(index);
}

// The view points into the side's own string, so it holds only until the next Release or Commit
// rewrites that string. A limited hand has no reason and gives nullopt.
std::optional<std::string_view> OxuMockHandSurfaceVisual::ReleaseReason(int index) const {
  const auto& side = SideAt(index);
  if (!side.hasReleaseReason) return std::nullopt;
  return std::string_view(side.releaseReason);
}

// ---- Configure ------------------------------------------------------------------------------------

void OxuMockHandSurfaceVisual::Configure(const Ref<GameObject>& visualRig) {
  if (report_.configured) Fail("MOCK_HAND_SURFACE_ALREADY_CONFIGURED");
  if (!visualRig) throw engine::ArgumentNullException("visualRig");
  // The argument true includes inactive children. Every data source found must sit directly under
  // an object with a Hand component named LeftHand or RightHand; one stray source fails the whole
  // set-up.
  for (const auto& source : visualRig->GetComponentsInChildren<isdk::HandDataSource>(true)) {
    const auto parent = source->transform()->parent();
    const auto hand = parent ? parent->GetComponent<isdk::Hand>() : Ref<isdk::Hand>{};
    const std::string name = hand ? hand->name() : std::string();
    if (name != "LeftHand" && name != "RightHand") Fail("MOCK_SURFACE_HAND_IDENTITY");
    OxuHandDisplaySide& side = sides_[name == "LeftHand" ? 0U : 1U];
    // A filled raw handle means an earlier source already claimed this hand, so a second source
    // for the same hand is refused.
    if (side.raw) Fail("MOCK_SURFACE_HAND_IDENTITY");
    side.name = name == "LeftHand" ? "Left" : "Right";
    side.raw = hand;
    side.synthetic = hand->GetComponentInChildren<isdk::SyntheticHand>(true);
    side.visual = hand->GetComponentInChildren<isdk::HandVisual>(true);
    side.poke = hand->GetComponentInChildren<isdk::PokeInteractor>(true);
    side.limiter = hand->GetComponentInChildren<isdk::HandPokeLimiterVisual>(true);
    if (!side.synthetic || !side.visual || !side.poke || !side.limiter) Fail("MOCK_SURFACE_OFFICIAL_VISUAL_COMPONENT_MISSING");

    // Both hands start free: the poke object is inactive before its filter is added, so it cannot
    // select a surface until Commit wakes it.
    side.poke->gameObject()->SetActive(false);
    side.limiter->set_enabled(false);
    // No surface ever gets this tag, since theirs use another prefix and GUID. Requiring it
    // therefore makes the filter refuse every display surface, which is how a free or palm hand is
    // kept from poking.
    side.blockedTag = NewTag("OxuMockDisplayBlocked:");
    side.filter = side.poke->gameObject()->AddComponent<isdk::TagSetFilter>();
    side.filter->set_requireTags({side.blockedTag});
    side.poke->InjectOptionalInteractableFilters({side.filter});
    side.currentFilterTag = side.blockedTag;
    side.synthetic->FreeWrist();
  }
  // The loop only refuses wrong or repeated hands, so a rig that lacks one is caught here, before
  // the component counts as configured.
  if (!sides_[0].raw || !sides_[1].raw) Fail("MOCK_SURFACE_TWO_HANDS_REQUIRED");
  started_ = Now();
  report_.configured = true;
}

// The last tag is remembered so that the per-frame calls from Commit and Release reach the filter
// only when the tag really changes.
void OxuMockHandSurfaceVisual::SetFilterTag(OxuHandDisplaySide& side, const std::string& tag) {
  if (tag == side.currentFilterTag) return;
  side.currentFilterTag = tag;
  if (side.filter) side.filter->RequireOnly(tag);
}

// ---- Surfaces -------------------------------------------------------------------------------------

OxuHandDisplaySurface* OxuMockHandSurfaceVisual::SurfaceOf(std::string_view key) const {
  if (key.empty()) return nullptr;
  const auto found = surfaces_.find(key);
  return found == surfaces_.end() ? nullptr : found->second.get();
}

const std::optional<engine::Rect>& OxuMockHandSurfaceVisual::RegionOf(OxuHandDisplaySurface& surface,
                                                                  const engine::RectTransform* rect) const {
  // The region reads the rectangle's own chain only (scale, rect, the parents' rects), so it keeps
  // while that chain stands still, however much else (the hands) moves.
  const std::uint64_t revision = rect != nullptr ? rect->transform()->ChainRevision() : 0;
  // A null rectangle has no revision to compare, so its region is worked out anew on each call.
  // UpdateBoundSurface clears regionKnown when the binding itself changes, which the chain
  // revision would not show.
  if (rect == nullptr || !surface.regionKnown || surface.regionRevision != revision) {
    surface.region = OxuHandSurfacePlanner::FiniteRegion(surface.binding);
    surface.regionRevision = revision;
    surface.regionKnown = true;
  }
  return surface.region;
}

// Keeps the rectangle's axis and leaves only a dot product per point. With the origin at z = 1 and
// forward (0, 0, 1), a fingertip at z = 0.95 has depth -0.05: five centimetres in front.
float OxuMockHandSurfaceVisual::DepthOf(OxuHandDisplaySurface& surface, const engine::RectTransform& rect,
                                        const engine::Vector3& point) const {
  const engine::Transform& node = *rect.transform();
  const std::uint64_t revision = node.ChainRevision();
  if (!surface.axisKnown || surface.axisRevision != revision) {
    surface.origin = node.position();
    surface.forward = node.forward();
    surface.axisRevision = revision;
    surface.axisKnown = true;
  }
  return OxuHandSurfacePlanner::Depth(surface.origin, surface.forward, point);
}

// Returns a copy, so the caller's region stays as it was even if the cached one is found again
// later.
std::optional<engine::Rect> OxuMockHandSurfaceVisual::AvailableRegionOf(OxuHandDisplaySurface& surface) const {
  const auto& region = RegionOf(surface);
  return OxuHandSurfacePlanner::Available(surface.binding, region) ? region : std::nullopt;
}

bool OxuMockHandSurfaceVisual::SurfaceAvailable(OxuHandDisplaySurface& surface) const {
  return AvailableRegionOf(surface).has_value();
}

// Each call stamps the surfaces it binds: a key already stamped by this call is a duplicate, and a
// surface left unstamped is no longer named. Binding the same list again every frame allocates
// nothing and costs one look-up per key.
void OxuMockHandSurfaceVisual::SetSurfaces(const std::vector<SurfaceBinding>* bindings) {
  // A new pass number makes every earlier stamp stale at once, with no need to clear the surfaces
  // one by one.
  ++bindPass_;
  std::size_t position = 0;
  // A null list acts as an empty one: position stays 0 and every kept surface is dropped below.
  if (bindings != nullptr) {
    for (const SurfaceBinding& binding : *bindings) {
      if (binding.key.empty() || !binding.surface) {
        throw engine::ArgumentException("A display surface requires its actual key and rectangle transform.");
      }
      BindSurface(binding, position++);
    }
  }
  // Cuts off places beyond this call's list. The min means the resize can only shrink, so it never
  // adds null entries.
  boundOrder_.resize(std::min(boundOrder_.size(), position));
  // Every binding stamped a surface of its own, so when there are as many surfaces as bindings,
  // none is left unstamped.
  if (position == surfaces_.size()) {
    report_.finiteSurfaces = static_cast<std::int32_t>(surfaces_.size());
    return;
  }
  for (auto at = surfaces_.begin(); at != surfaces_.end();) {
    if (at->second->boundPass == bindPass_) {
      ++at;
      continue;
    }
    // DropSurface erases the entry and so invalidates its iterator; the successor has to be taken
    // first.
    const auto next = std::next(at);
    DropSurface(at, "surface-removed");
    at = next;
  }
  report_.finiteSurfaces = static_cast<std::int32_t>(surfaces_.size());
}

void OxuMockHandSurfaceVisual::BindSurface(const SurfaceBinding& binding, std::size_t position) {
  // A surface's binding always carries its own key, so the kept surface at this place answers
  // for the key as the look-up would.
  OxuHandDisplaySurface* const placed = position < boundOrder_.size() ? boundOrder_[position] : nullptr;
  if (placed != nullptr && placed->binding.key == binding.key && placed->binding.surface == binding.surface) {
    // A kept place can already be stamped. After the list A, B, binding B, B looks the first B up
    // and writes it to place 0; place 1 still holds B from before, so the second B lands here.
    if (placed->boundPass == bindPass_) throw engine::ArgumentException("Duplicate display surface key.");
    UpdateBoundSurface(*placed, binding, true);
    return;
  }
  auto found = surfaces_.find(binding.key);
  if (found != surfaces_.end() && found->second->boundPass == bindPass_) {
    throw engine::ArgumentException("Duplicate display surface key.");
  }
  // The surface object is a child of the old rectangle, so the same key on another rectangle needs
  // a new object. Hands on the old one are released, and found is reset because its entry has been
  // erased.
  if (found != surfaces_.end() && found->second->binding.surface != binding.surface) {
    DropSurface(found, "surface-replaced");
    found = surfaces_.end();
  }
  if (found == surfaces_.end()) {
    auto surface = std::make_unique<OxuHandDisplaySurface>();
    auto owner = GameObject::Create("Display surface " + binding.key);
    // The object stays inactive while its components are added and wired together. RefreshSurface,
    // reached at the end of this method, activates it once the surface proves available.
    owner->SetActive(false);
    owner->transform()->SetParent(binding.surface->transform(), false);
    // An identity local pose lays the plane exactly on the rectangle, so the clip bounds can be
    // given in the rectangle's own units and depth 0 is the plane itself.
    owner->transform()->set_localPosition(engine::Vector3::zero);
    owner->transform()->set_localRotation(engine::Quaternion::identity);
    owner->transform()->set_localScale(engine::Vector3::one);
    surface->owner = owner;
    surface->plane = owner->AddComponent<isdk::PlaneSurface>();
    // Backward points against the forward axis, towards negative depths, where the user is. Being
    // single-sided, the plane faces that side only.
    surface->plane->set_facing(isdk::PlaneSurface::NormalFacing::Backward);
    surface->plane->set_doubleSided(false);
    surface->clip = owner->AddComponent<isdk::BoundsClipper>();
    surface->patch = owner->AddComponent<isdk::ClippedPlaneSurface>();
    surface->patch->Configure(surface->plane, {surface->clip});
    surface->poke = owner->AddComponent<isdk::PokeInteractable>();
    surface->poke->InjectSurfacePatch(surface->patch);
    surface->displayTag = NewTag("OxuMockDisplaySurface:");
    // Commit makes a hand's filter require this tag, so the hand's poke interactor accepts this
    // surface and no other.
    owner->AddComponent<isdk::TagSet>()->AddTag(surface->displayTag);
    found = surfaces_.emplace(binding.key, std::move(surface)).first;
    ListSurfacesByKey();
  }
  OxuHandDisplaySurface& surface = *found->second;
  // A drop earlier in this call clears the list, so a binding at place 2 may find it empty. Places
  // 0 and 1 are then filled with null, and the next call looks those keys up in the map again.
  if (boundOrder_.size() <= position) boundOrder_.resize(position + 1, nullptr);
  boundOrder_[position] = &surface;
  UpdateBoundSurface(surface, binding, false);
}

// The flag says the caller has already compared key and rectangle, so an unchanged binding costs
// only the region and active comparisons. The binding, with its key string, is copied only on a
// difference, and both caches are then dropped.
void OxuMockHandSurfaceVisual::UpdateBoundSurface(OxuHandDisplaySurface& surface, const SurfaceBinding& binding,
                                                  bool sameKeyAndRectangle) {
  surface.boundPass = bindPass_;
  const OxuHandSurfaceBinding& kept = surface.binding;
  if ((!sameKeyAndRectangle && kept.key != binding.key) || kept.region != binding.region ||
      kept.active != binding.active) {
    surface.binding = binding;
    surface.regionKnown = false;
    surface.axisKnown = false;
  } else if (!sameKeyAndRectangle && kept.surface != binding.surface) {
    surface.binding.surface = binding.surface;
    surface.regionKnown = false;
    surface.axisKnown = false;
  }
  // Hands that RefreshSurface released itself keep its reason, since they no longer have a key.
  // This call reaches the rest: pet hands, which it passes over, and every hand when there is no
  // region, where it returns before looking at hands.
  if (!RefreshSurface(surface)) ReleaseHandsOn(binding.key, "surface-hidden");
}

// Deactivating first takes the surface out of use at once, whichever of the two destroy calls
// follows.
void OxuMockHandSurfaceVisual::DestroySurfaceObject(OxuHandDisplaySurface& surface) {
  if (!surface.owner) return;
  surface.owner->SetActive(false);
  if (Playing()) {
    engine::Object::Destroy(surface.owner);
  } else {
    engine::Object::DestroyImmediate(surface.owner);
  }
}

// Order matters: boundOrder_ holds raw pointers and is emptied first, hands are released while the
// surface still exists, and byKey_ is rebuilt only after the erase.
void OxuMockHandSurfaceVisual::DropSurface(SurfaceMap::iterator at, std::string_view reason) {
  boundOrder_.clear();
  const std::string key = at->first;
  ReleaseHandsOn(key, reason);
  DestroySurfaceObject(*at->second);
  surfaces_.erase(at);
  ListSurfacesByKey();
}

// byKey_ holds raw pointers in the map's order and must be rebuilt after each insertion or erase,
// because ChoosePrewarmSurface walks it without any look-up.
void OxuMockHandSurfaceVisual::ListSurfacesByKey() {
  byKey_.clear();
  for (const auto& entry : surfaces_) byKey_.push_back(entry.second.get());
}

void OxuMockHandSurfaceVisual::ReleaseHandsOn(std::string_view key, std::string_view reason) {
  for (auto& side : sides_) {
    // The key first: a free hand has none, and most hands are on another surface.
    if (side.key == key && side.Limited()) Release(side, reason);
  }
}

// Brings the clip, the object's active state and the hands on this surface into line with the
// rectangle as it stands. The result tells whether the surface is available in the scene, not
// whether this component is enabled.
bool OxuMockHandSurfaceVisual::RefreshSurface(OxuHandDisplaySurface& surface) {
  // Every handle is resolved once: this runs for every surface twice a frame. Nothing below
  // destroys the rectangle, so the one resolved first serves the region and the scene test.
  const engine::RectTransform* const rect = surface.binding.surface.get();
  const std::optional<engine::Rect> region = RegionOf(surface, rect);
  engine::GameObject* const owner = surface.owner.get();
  if (!region) {
    if (owner != nullptr && owner->activeSelf()) owner->SetActive(false);
    return false;
  }
  if (isdk::BoundsClipper* const clip = surface.clip.get()) {
    // A region from (-2, -1) to (2, 3) gives centre (0, 1) and size 4 by 4. The depth of 1 centred
    // on z = 0 keeps the plane itself within the bounds.
    const engine::Vector2 centre = region->center();
    clip->set_position(engine::Vector3(centre.x, centre.y, 0.0F));
    clip->set_size(engine::Vector3(region->width(), region->height(), 1.0F));
  }
  // Only the surface's own objects and the hands change below, so the region found above serves
  // every plan and the answer.
  const bool inScene = OxuHandSurfacePlanner::Available(surface.binding, rect, region);
  const bool available = isActiveAndEnabled() && inScene;
  if (owner != nullptr && owner->activeSelf() != available) owner->SetActive(available);
  for (auto& side : sides_) {
    // The key first: a free hand has none, and most hands are on another surface.
    if (side.key != surface.binding.key || !side.Limited() || side.mode == hand_modes::Pet) continue;
    bool stays = false;
    if (available) {
      const ConstraintPlan palm = OxuHandSurfacePlanner::PalmPlan(surface.binding, region, side.Sample());
      // PalmPlan can answer palm, index or free. A palm hand stays only on a palm answer; an index
      // hand stays on an index answer, or on a free one if the prewarm plan still holds. A change
      // between palm and index therefore releases the hand here.
      if (side.mode == hand_modes::Palm) {
        stays = palm.mode == hand_modes::Palm;
      } else {
        ConstraintPlan prewarm;
        stays = palm.mode == hand_modes::Index ||
                (palm.mode == hand_modes::Free &&
                 OxuHandSurfacePlanner::IndexPrewarmPlan(surface.binding, region, side.Sample(), prewarm));
      }
    }
    if (!stays) Release(side, "visible-region-or-contact-changed");
  }
  return inScene;
}

void OxuMockHandSurfaceVisual::SetPetSurface(engine::Ref<OxuPetVisibleSurfaceService> surface) {
  petContact_.SetSurface(std::move(surface));
}

// ---- Per-hand update ------------------------------------------------------------------------------

void OxuMockHandSurfaceVisual::UpdateHand(int index, const Sample* sample, std::string_view contactKey,
                                          bool releaseForDrag, std::optional<std::string_view> releaseReason) {
  OxuHandDisplaySide& side = UpdatableSide(index);
  // Without a sample the old values remain in side.sample, but Sample() then returns null, so they
  // are not read through it.
  side.hasSample = sample != nullptr;
  if (sample != nullptr) side.sample = *sample;
  side.sampleFrame = engine::Time::frameCount();
  const Sample* current = side.Sample();

  // Only the holding reason counts as holding. A drag release with no reason gives false here and
  // is released below as "holding-or-dragging".
  const bool holding = releaseForDrag && releaseReason == HoldingReleaseReason && isActiveAndEnabled();
  // This has to run before the early returns below, so that the schedule also learns of the end of
  // a hold when the hand is then released. A true result counts one more session.
  if (side.holdingObservation.SetHolding(holding, Now())) engine::SaturatingIncrement(report_.holdingObservationSessions);

  if (!isActiveAndEnabled()) return Release(side, "component-unavailable");
  if (releaseForDrag) return Release(side, releaseReason.value_or("holding-or-dragging"));
  if (current == nullptr || !current->reliable || current->systemGesture) {
    return Release(side, releaseReason.value_or("tracking-unreliable"));
  }
  // A pet contact is kept up through UpdatePetHand, so an update that names no surface leaves it
  // alone. A contact key goes on and can replace it.
  if (side.mode == hand_modes::Pet && contactKey.empty()) return;

  // The target is copied out of side.key because Commit may call Release, which clears side.key
  // before the new key is written. Passing side.key itself would leave the hand limited with an
  // empty key.
  if (!contactKey.empty()) {
    targetKey_.assign(contactKey);
  } else if (side.mode == hand_modes::Palm || hand_modes::IsIndex(side.mode)) {
    targetKey_.assign(side.key);
  } else {
    targetKey_.clear();
  }

  std::string_view planReason;
  OxuHandDisplaySurface* surface = SurfaceOf(targetKey_);
  if (const auto region = surface != nullptr ? AvailableRegionOf(*surface) : std::nullopt) {
    ConstraintPlan plan = OxuHandSurfacePlanner::PalmPlan(surface->binding, region, current);
    if (plan.mode == hand_modes::Free) {
      ConstraintPlan prewarm;
      if (OxuHandSurfacePlanner::IndexPrewarmPlan(surface->binding, region, current, prewarm)) plan = prewarm;
    }
    if (plan.mode != hand_modes::Free) return Commit(side, targetKey_, plan);
    planReason = plan.reason;
  }

  // A named contact surface that yields no plan ends in a release; only without one are other
  // surfaces searched. The caller's reason wins, then the plan's, then the general one.
  if (!contactKey.empty()) {
    const std::string_view own = planReason.empty() ? std::string_view("no-live-contact-surface") : planReason;
    return Release(side, releaseReason.value_or(own));
  }
  ConstraintPlan plan;
  if (!ChoosePrewarmSurface(side, side.key, targetKey_, plan)) {
    return Release(side, releaseReason.value_or("no-finite-front-approach"));
  }
  Commit(side, targetKey_, plan);
}

// Picks the surface whose plane is nearest in front of the index tip. On false, key is untouched
// and plan is free with its reason.
bool OxuMockHandSurfaceVisual::ChoosePrewarmSurface(const OxuHandDisplaySide& side, std::string_view preferredKey,
                                                    std::string& key, ConstraintPlan& plan) const {
  plan = {};
  plan.reason = "no-finite-front-approach";
  const Sample* const sample = side.Sample();
  // The sample's part of the prewarm test holds for every surface or for none.
  if (!OxuHandSurfacePlanner::IndexCanPrewarm(sample)) return false;
  const std::string* best = nullptr;
  float bestDistance = 0.0F;
  for (OxuHandDisplaySurface* const surface : byKey_) {
    const std::string& candidateKey = surface->binding.key;  // a surface's binding carries its key
    const engine::RectTransform* const rect = surface->binding.surface.get();
    if (rect == nullptr) continue;
    // Most surfaces are at no prewarm depth from the tip: they cost no region walk.
    const float indexDepth = DepthOf(*surface, *rect, sample->indexTip);
    // The range runs from -0.09 inclusive to -0.002 exclusive: a tip at -0.05 goes on, while one
    // at -0.1 or at -0.001 is skipped.
    if (!OxuHandSurfacePlanner::PrewarmDepth(indexDepth)) continue;
    const auto region = AvailableRegionOf(*surface);
    if (!region) continue;
    ConstraintPlan candidate;
    if (!OxuHandSurfacePlanner::IndexPrewarmPlan(surface->binding, region, sample, indexDepth, candidate)) continue;
    const float distance = -candidate.indexDepth;
    bool replaces = best == nullptr || distance < bestDistance - PrewarmTieMetres;
    // Within the tie distance the hand's present surface wins, so small movements do not make it
    // flip between two surfaces. If neither is preferred, the smaller key wins: of "a" and "b" at
    // equal distance, "a" is taken, or "b" when the hand is already there.
    if (!replaces && best != nullptr && std::fabs(distance - bestDistance) <= PrewarmTieMetres) {
      const bool candidatePreferred = candidateKey == preferredKey;
      const bool bestPreferred = *best == preferredKey;
      replaces = candidatePreferred != bestPreferred ? candidatePreferred : candidateKey < *best;
    }
    if (!replaces) continue;
    best = &candidateKey;
    bestDistance = distance;
    plan = candidate;
  }
  if (best == nullptr) return false;
  key.assign(*best);
  return true;
}

// Puts a plan that is not free into effect. The key must not refer to side.key, since the Release
// below clears that string.
void OxuMockHandSurfaceVisual::Commit(OxuHandDisplaySide& side, std::string_view key, const ConstraintPlan& plan) {
  if (side.mode != plan.mode || side.key != key) {
    // Moving between index and index-prewarm on one surface skips the release, so the poke
    // interactor and limiter stay on without a break. Any other change passes through Release
    // first.
    const bool warmedSwitch = side.key == key && hand_modes::IsIndex(side.mode) && hand_modes::IsIndex(plan.mode);
    if (!warmedSwitch) {
      // Counts index contacts that did not come from an index mode on the same surface, so the
      // limiter had no time to warm up there.
      if (plan.mode == hand_modes::Index) engine::SaturatingIncrement(report_.indexUnwarmedEntries);
      Release(side, side.key != key ? "surface-changed" : "display-mode-changed");
    }
    // Mode and key are written after Release because it resets both and sets a release reason,
    // which a limited hand must not have.
    side.mode = plan.mode;
    side.key.assign(key);
    side.hasReleaseReason = false;
    side.releaseReason.clear();
    side.dirtyObservation = true;
  }
  // The plan is stored on every call, even when mode and key stand, so that its depths and offset
  // follow the latest sample.
  side.plan = plan;
  if (side.mode == hand_modes::Palm) {
    if (side.limiter) side.limiter->set_enabled(false);
    if (side.poke) side.poke->gameObject()->SetActive(false);
    SetFilterTag(side, side.blockedTag);
  } else {
    const OxuHandDisplaySurface* surface = SurfaceOf(side.key);
    // The tag is set before the poke object wakes, so the interactor never runs with the blocked
    // or a former surface's tag. If the surface is gone, the blocked tag keeps it from selecting
    // anything.
    SetFilterTag(side, surface != nullptr ? surface->displayTag : side.blockedTag);
    if (side.limiter) side.limiter->set_enabled(true);
    if (side.poke && !side.poke->gameObject()->activeSelf()) side.poke->gameObject()->SetActive(true);
  }
  PublishModes();
}

// Returns the hand to the free state and may be called on a hand that is already free: the reason
// is then renewed, but nothing is counted.
void OxuMockHandSurfaceVisual::Release(OxuHandDisplaySide& side, std::string_view reason) {
  const bool wasLimited = side.Limited();
  // The pet contact is told first, while mode, grant and hit still describe the contact that is
  // ending; all are reset below.
  if (side.mode == hand_modes::Pet) petContact_.OnRelease(side, reason);
  if (side.limiter && side.limiter->enabled()) side.limiter->set_enabled(false);
  SetFilterTag(side, side.blockedTag);
  if (side.poke && side.poke->gameObject()->activeSelf()) side.poke->gameObject()->SetActive(false);
  if (side.synthetic) {
    side.synthetic->FreeWrist();
    if (wasLimited && Playing()) side.synthetic->MarkInputDataRequiresUpdate();
  }
  // The key is saved before it is cleared. The empty test keeps repeated releases of a free hand
  // from wiping the last real key.
  if (!side.key.empty()) side.lastKey.assign(side.key);
  side.mode = hand_modes::Free;
  side.key.clear();
  side.releaseReason.assign(reason);
  side.hasReleaseReason = true;
  side.petGranted = false;
  side.petRequestFrame = -1;
  side.plan = {};
  side.petHit = {};
  // Only the step from limited to free is counted. A palm hand that is then held for 100 frames
  // adds one to releases and one to holdingReleases, not 100.
  if (wasLimited) {
    engine::SaturatingIncrement(report_.releases);
    if (reason == "tracking-unreliable") engine::SaturatingIncrement(report_.qualityLossReleases);
    if (reason == HoldingReleaseReason) engine::SaturatingIncrement(report_.holdingReleases);
    if (reason == "sample-not-refreshed") engine::SaturatingIncrement(report_.staleSampleReleases);
    side.dirtyObservation = true;
  }
  PublishModes();
}

void OxuMockHandSurfaceVisual::PublishModes() {
  report_.leftMode.assign(sides_[0].mode);
  report_.rightMode.assign(sides_[1].mode);
}

void OxuMockHandSurfaceVisual::UpdatePetHand(int index, const Sample* sample, bool granted,
                                             std::optional<std::string_view> releaseReason) {
  OxuHandDisplaySide& side = UpdatableSide(index);
  petContact_.UpdateHand(side, sample, granted, releaseReason);
}

// Ends any holding session as well, which Release alone does not do.
void OxuMockHandSurfaceVisual::ReleaseAll(std::string_view reason) {
  const double now = Now();
  for (auto& side : sides_) {
    side.holdingObservation.SetHolding(false, now);
    Release(side, reason);
  }
  PublishModes();
}

// The surfaces stay bound and only their objects go inactive; the next RefreshSurface after the
// component is enabled wakes those that are available.
void OxuMockHandSurfaceVisual::OnDisable() {
  ReleaseAll("component-disabled");
  for (auto& [key, surface] : surfaces_) {
    if (surface->owner) surface->owner->SetActive(false);
  }
}

// Hands are released while the surfaces still exist. Then the objects are destroyed and all three
// containers emptied together, since two of them hold raw pointers into surfaces_.
void OxuMockHandSurfaceVisual::OnDestroy() {
  ReleaseAll("component-destroyed");
  for (auto& [key, surface] : surfaces_) DestroySurfaceObject(*surface);
  boundOrder_.clear();
  surfaces_.clear();
  byKey_.clear();
}

}  // namespace oxu
