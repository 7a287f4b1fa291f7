// The registry of ray targets built from the runtime's bindings, with change detection.
#include <cmath>

#include "gestures/ray_pointer/workspace_ray_input.h"
#include "platform/engine/base/saturating.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu {

namespace {

bool FiniteRect(const engine::Rect& r) {
  return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

bool SameRect(const engine::Rect& a, const engine::Rect& b) {
  return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// Whether two bindings of a target agree in all that ApplyEntry reads of them. The stamp and the
// context token are not among it: a list refreshed for another target's move stamps every binding
// anew, and the targets that did not move need not be read again.
bool SameApplied(const RaySurfaceBinding& a, const RaySurfaceBinding& b) {
  return a.key == b.key && a.identity == b.identity && a.surface == b.surface && SameRect(a.region, b.region) &&
         a.active == b.active && a.hitPriority == b.hitPriority && a.sideMask == b.sideMask &&
         a.allowScrollContinuation == b.allowScrollContinuation && a.scrollProjectionOnly == b.scrollProjectionOnly;
}

}  // namespace

bool OxuWorkspaceRayInput::TryFiniteRegion(const engine::Ref<engine::RectTransform>& surface, const engine::Rect& region,
                                           engine::Rect& bounded) {
  if (!surface || !FiniteRect(region) || !(region.width() > 0.0F) || !(region.height() > 0.0F)) return false;
  const engine::Vector3 scale = surface->transform()->lossyScale();
  for (const float s : {scale.x, scale.y, scale.z}) {
    if (!std::isfinite(s) || !(s > 0.0F)) return false;
  }
  const engine::Rect own = surface->rect();
  const float xMin = std::max(region.xMin(), own.xMin());
  const float yMin = std::max(region.yMin(), own.yMin());
  const float xMax = std::min(region.xMax(), own.xMax());
  const float yMax = std::min(region.yMax(), own.yMax());
  const engine::Rect result = engine::Rect::MinMaxRect(xMin, yMin, xMax, yMax);
  if (!std::isfinite(result.width()) || !std::isfinite(result.height()) || !(result.width() > 0.0F) ||
      !(result.height() > 0.0F)) {
    return false;
  }
  bounded = result;
  return true;
}

bool OxuWorkspaceRayInput::ScrollAllowed(const SurfaceBinding& binding) {
  if (!binding.allowScrollContinuation || binding.key.empty()) return false;
  const std::string_view key = binding.key;
  if (key.starts_with("raydrop:") || key.starts_with("settings:") || key.starts_with("button:") ||
      key == "surface:settings") {
    return false;
  }
  return !std::string_view(binding.identity).starts_with("settings:");
}

OxuWorkspaceRayInput::SurfaceEntry* OxuWorkspaceRayInput::EntryFor(const isdk::RayInteractable* interactable) const {
  const auto found = byInteractable_.find(interactable);
  return found == byInteractable_.end() ? nullptr : found->second;
}

OxuWorkspaceRayInput::SurfaceEntry* OxuWorkspaceRayInput::EntryFor(std::string_view key) const {
  const auto found = surfaces_.find(key);
  return found == surfaces_.end() ? nullptr : found->second.get();
}

bool OxuWorkspaceRayInput::HittableBy(const SurfaceEntry& entry, int side) {
  return entry.root && entry.root->activeInHierarchy() && entry.binding.active && !entry.binding.scrollProjectionOnly &&
         (entry.binding.sideMask & (1 << side)) != 0;
}

bool OxuWorkspaceRayInput::RegionFinite(const SurfaceEntry& entry, engine::Rect& bounded) {
  // readKnown falls with any change of the binding's surface or region, and the chain revision
  // covers the rectangle's layout and every scale above it: all that TryFiniteRegion reads.
  const engine::RectTransform* surface = entry.binding.surface.get();
  if (surface != nullptr && entry.readKnown && entry.readChain == surface->transform()->ChainRevision()) {
    if (entry.readFormed) bounded = entry.readBounded;
    return entry.readFormed;
  }
  return TryFiniteRegion(entry.binding.surface, entry.binding.region, bounded);
}

std::unique_ptr<OxuWorkspaceRayInput::SurfaceEntry> OxuWorkspaceRayInput::CreateEntry(const SurfaceBinding& binding) {
  auto entry = std::make_unique<SurfaceEntry>();
  entry->binding = binding;
  auto root = engine::GameObject::Create("SdkFiniteRay:" + binding.key);
  root->SetActive(false);
  root->transform()->SetParent(binding.surface->transform(), false);
  entry->root = root;
  // The canvas faces a viewer in front of it along its backward direction.
  entry->plane = root->AddComponent<isdk::PlaneSurface>();
  entry->plane->set_facing(isdk::PlaneSurface::NormalFacing::Backward);
  entry->plane->set_doubleSided(false);
  entry->clip = root->AddComponent<isdk::BoundsClipper>();
  entry->patch = root->AddComponent<isdk::ClippedPlaneSurface>();
  entry->patch->Configure(entry->plane, {entry->clip});
  entry->interactable = root->AddComponent<isdk::RayInteractable>();
  entry->interactable->set_surface(entry->patch.get());
  entry->interactable->set_selectSurface(entry->patch.get());
  entry->tags = root->AddComponent<isdk::TagSet>();
  return entry;
}

void OxuWorkspaceRayInput::DestroyEntry(SurfaceEntry& entry) {
  if (entry.interactable) entry.interactable->set_enabled(false);
  if (entry.root) {
    entry.root->SetActive(false);
    engine::Object::Destroy(entry.root);
  }
}

OxuWorkspaceRayInput::SurfaceMap::iterator OxuWorkspaceRayInput::ParkEntry(SurfaceMap::iterator at) {
  SurfaceEntry& entry = *at->second;
  if (entry.interactable) entry.interactable->set_enabled(false);
  if (entry.root) entry.root->SetActive(false);
  const auto next = std::next(at);
  ParkedEntry parked;
  parked.lookup = byInteractable_.extract(entry.interactable.get());
  parked.surface = surfaces_.extract(at);
  // Entries whose rectangle was destroyed (their object with it) can never come back.
  std::erase_if(parked_, [](const ParkedEntry& waiting) { return !waiting.surface.mapped()->root; });
  if (parked_.size() >= kParkedEntries) {
    DestroyEntry(*parked_.front().surface.mapped());
    parked_.erase(parked_.begin());
  }
  parked_.reserve(kParkedEntries);
  parked_.push_back(std::move(parked));
  return next;
}

OxuWorkspaceRayInput::SurfaceEntry* OxuWorkspaceRayInput::UnparkEntry(const SurfaceBinding& binding) {
  for (auto at = parked_.begin(); at != parked_.end(); ++at) {
    SurfaceEntry& entry = *at->surface.mapped();
    if (at->surface.key() != binding.key || !(entry.binding.surface == binding.surface) || !entry.root) continue;
    entry.binding = binding;
    entry.applied = false;
    entry.readKnown = false;
    if (entry.interactable) entry.interactable->set_enabled(true);
    if (at->lookup.empty()) {
      byInteractable_[entry.interactable.get()] = &entry;
    } else {
      byInteractable_.insert(std::move(at->lookup));
    }
    surfaces_.insert(std::move(at->surface));
    parked_.erase(at);
    return &entry;
  }
  return nullptr;
}

void OxuWorkspaceRayInput::DestroyParked() {
  for (ParkedEntry& parked : parked_) DestroyEntry(*parked.surface.mapped());
  parked_.clear();
}

const OxuWorkspaceRayInput::SurfaceBinding* OxuWorkspaceRayInput::IncomingFor(std::string_view key) const {
  for (std::size_t i = 0; i < incomingCount_; ++i) {
    if (incoming_[i]->key == key) return incoming_[i];
  }
  return nullptr;
}

bool OxuWorkspaceRayInput::ApplyEntry(SurfaceEntry& entry) {
  const SurfaceBinding& binding = entry.binding;
  const engine::GameObject* root = entry.root.get();
  if (root == nullptr) return false;
  // The reads below are of transforms and activity only: while no transform anywhere changed and
  // no object changed activity (destruction included) since they were last found current, they
  // would find the same. The entry's object lives in its surface's world.
  const std::uint64_t geometry = engine::Transform::GeometryRevision();
  const std::uint64_t activation = root->ActivationRevision();
  if (entry.applied && entry.readKnown && entry.stillKnown && entry.stillGeometry == geometry &&
      entry.stillActivation == activation) {
    return false;
  }
  // Everything below reads the binding, the surface's transform chain and the two objects'
  // activity; while none of them changed, applying again would find nothing to do. The handles
  // are resolved once here: this check runs for every target several times a frame.
  const engine::RectTransform* surface = binding.surface.get();
  const std::uint64_t chain = surface != nullptr ? surface->transform()->ChainRevision() : 0;
  // Only transforms elsewhere moved: with no activity changed, the two objects' activity reads as
  // it did (a new parent advances the chain), so the reads are current at this geometry too.
  if (entry.applied && entry.readKnown && entry.stillKnown && entry.stillActivation == activation &&
      entry.readChain == chain) {
    entry.stillGeometry = geometry;
    return false;
  }
  entry.stillKnown = false;
  const bool parentActive = surface != nullptr && surface->gameObject()->activeInHierarchy();
  const bool rootActive = root->activeSelf();
  if (entry.applied && entry.readKnown && entry.readChain == chain && entry.parentActive == parentActive &&
      entry.readRootActive == rootActive) {
    entry.stillKnown = true;
    entry.stillGeometry = geometry;
    entry.stillActivation = activation;
    return false;
  }
  entry.readKnown = true;
  entry.readChain = chain;
  entry.readRootActive = rootActive;
  engine::Rect bounded;
  const bool formed = TryFiniteRegion(binding.surface, binding.region, bounded);
  entry.readFormed = formed;
  entry.readBounded = bounded;
  const bool available = binding.active && (binding.sideMask & 3) != 0 && binding.surface && formed;
  const bool scrollAllowed = ScrollAllowed(binding);
  const engine::Matrix4x4 matrix =
      binding.surface ? binding.surface->transform()->localToWorldMatrix() : engine::Matrix4x4::identity;
  if (entry.applied && entry.available == available && entry.parentActive == parentActive &&
      SameRect(entry.appliedRegion, bounded) && entry.appliedWorldMatrix.Equals(matrix) &&
      entry.mask == binding.sideMask && entry.projectionOnly == binding.scrollProjectionOnly &&
      entry.priority == binding.hitPriority && entry.scrollAllowed == scrollAllowed &&
      entry.root->activeSelf() == available) {
    return false;
  }
  if (!entry.applied || entry.mask != binding.sideMask || entry.projectionOnly != binding.scrollProjectionOnly) {
    entry.tags->Clear();
    if (!binding.scrollProjectionOnly) {
      const std::string& tag = registryTag_.empty() ? std::string("OxuRayQuery:unconfigured") : registryTag_;
      if ((binding.sideMask & 1) != 0) entry.tags->AddTag(tag + ":0");
      if ((binding.sideMask & 2) != 0) entry.tags->AddTag(tag + ":1");
    }
  }
  if (!entry.applied || entry.scrollAllowed != scrollAllowed) {
    entry.interactable->set_selectSurface(scrollAllowed ? static_cast<const isdk::ISurface*>(entry.plane.get())
                                                        : static_cast<const isdk::ISurface*>(entry.patch.get()));
  }
  if (available) {
    entry.clip->set_position({bounded.xMin() + bounded.width() / 2.0F, bounded.yMin() + bounded.height() / 2.0F, 0.0F});
    entry.clip->set_size({bounded.width(), bounded.height(), 1.0F});
    entry.interactable->set_tiebreakerScore(binding.hitPriority);
  }
  entry.root->SetActive(available);
  entry.readRootActive = entry.root->activeSelf();
  entry.applied = true;
  entry.available = available;
  entry.parentActive = parentActive;
  entry.projectionOnly = binding.scrollProjectionOnly;
  entry.scrollAllowed = scrollAllowed;
  entry.mask = binding.sideMask;
  entry.priority = binding.hitPriority;
  entry.appliedRegion = bounded;
  entry.appliedWorldMatrix = matrix;
  return true;
}

void OxuWorkspaceRayInput::RefreshSurfaces(const std::vector<SurfaceBinding>& bindings) {
  engine::SaturatingIncrement(evidence_.geometryRefreshRequests);
  // Pointed at, not copied: the caller's list outlives the call and nothing below changes it.
  // A key with an entry is matched through the entry's mark, one look-up per binding; only keys
  // new to the registry are compared with the bindings taken before them.
  ++incomingPass_;
  incomingCount_ = 0;
  for (const SurfaceBinding& binding : bindings) {
    if (binding.key.empty()) continue;
    SurfaceEntry* entry = EntryFor(binding.key);
    if (entry != nullptr ? entry->incomingPass == incomingPass_ : IncomingFor(binding.key) != nullptr) continue;
    if (entry != nullptr) {
      entry->incomingPass = incomingPass_;
      entry->incomingSlot = incomingCount_;
    }
    if (incomingCount_ == incoming_.size()) {
      incoming_.push_back(&binding);
      incomingEntries_.push_back(entry);
    } else {
      incoming_[incomingCount_] = &binding;
      incomingEntries_[incomingCount_] = entry;
    }
    ++incomingCount_;
  }
  bool changed = false;
  for (auto it = surfaces_.begin(); it != surfaces_.end();) {
    SurfaceEntry& entry = *it->second;
    const bool taken = entry.incomingPass == incomingPass_;
    if (taken && incoming_[entry.incomingSlot]->surface == entry.binding.surface) {
      ++it;
      continue;
    }
    // Parking may destroy older parked entries, this call's too: none is reached below.
    if (taken) incomingEntries_[entry.incomingSlot] = nullptr;
    it = ParkEntry(it);
    changed = true;
  }
  for (std::size_t i = 0; i < incomingCount_; ++i) {
    const SurfaceBinding& binding = *incoming_[i];
    if (!binding.surface) continue;
    SurfaceEntry* entry = incomingEntries_[i];
    if (entry != nullptr) {
      SurfaceBinding& kept = entry->binding;
      if (!SameApplied(kept, binding)) {
        entry->readKnown = false;
        kept = binding;
        changed = true;
      } else if (kept.contextToken != binding.contextToken || kept.blocksBehind != binding.blocksBehind ||
                 kept.generation != binding.generation) {
        // Only what the apply does not read differs: the rest is equal already.
        if (kept.contextToken != binding.contextToken) kept.contextToken = binding.contextToken;
        kept.blocksBehind = binding.blocksBehind;
        kept.generation = binding.generation;
        changed = true;
      }
    } else if (SurfaceEntry* back = UnparkEntry(binding)) {
      entry = back;
      changed = true;
    } else {
      auto created = CreateEntry(binding);
      entry = created.get();
      byInteractable_[entry->interactable.get()] = entry;
      surfaces_.emplace(binding.key, std::move(created));
      changed = true;
    }
    changed = ApplyEntry(*entry) || changed;
  }
  incomingCount_ = 0;  // the caller's list is not ours to read after the call
  evidence_.finiteSurfaces = static_cast<std::int32_t>(surfaces_.size());
  FinishRefresh(changed);
}

void OxuWorkspaceRayInput::RefreshSurfaces() {
  engine::SaturatingIncrement(evidence_.geometryRefreshRequests);
  bool changed = false;
  for (auto& [key, entry] : surfaces_) changed = ApplyEntry(*entry) || changed;
  FinishRefresh(changed);
}

void OxuWorkspaceRayInput::FinishRefresh(bool changed) {
  if (!changed) {
    engine::SaturatingIncrement(evidence_.geometryRefreshSkipped);
    return;
  }
  engine::SaturatingIncrement(evidence_.geometryRefreshes);
  ++geometryStamp_;
  ClearHits();
}

void OxuWorkspaceRayInput::ClearHits() {
  for (auto& slot : sides_) {
    if (!slot) continue;
    Side& side = *slot;
    side.observation.selectedThisRead = false;
    side.observation.unselectedThisRead = false;
    side.observation.ClearTarget();
    HideFeedback(side);
    StoreFeedbackReason(side, side.observation, "feedback-geometry-invalidated");
    evidence_.Observation(side.index) = side.observation;
  }
}

}  // namespace oxu
