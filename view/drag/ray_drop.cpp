// The ray route of drag and drop: the drop surfaces a held card offers the ray pointer, the lease
// a ray hit takes on one target, the held card's display while a ray holds it, and edge scrolling
// of the list under the ray.
#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "view/drag/drag_and_drop_feature.h"
#include "view/surfaces/surface_geometry.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

using engine::Vector3;
using RectRef = engine::Ref<engine::RectTransform>;
using Keys = InteractionKeys;

// Lets a ray carry a card. GetRayDropSurfaces turns the drag's targets into records the pointer
// can hit, ResolveRayDropTarget matches a reported hit with one of them and stores it in the drop
// cache with the current surface revision as its lease, and SetRayDragDisplay highlights that
// target while the lease still holds. UpdateHeldRay uses the same records to decide whether the
// hit lies on the list and may scroll it. Resolve must come before the display call, since the
// display keeps no target that is not in the cache.
constexpr std::string_view kDropPrefix = "raydrop:";
constexpr std::string_view kWholeList = "raydrop:background:surface";

bool Shown(const SurfacePtr& surface) { return surface && OxuSurfaceGeometry::IsShown(surface->rect); }

}  // namespace

bool OxuDragAndDropFeature::RayDropSourceValid(std::string_view sourceKey, std::string_view identity) {
  // The view must be calibrated, at rest and free of open dialogs before a ray may drop anything.
  // An empty identity is refused before the comparison below.
  if (!view_.initialized || !view_.calibrated || view_.settingsOpen || view_.picker.IsOpen() ||
      view_.IsAnimating() || !trackingAvailable_ || !CanGrab(sourceKey) || identity.empty()) {
    return false;
  }
  // The key alone is not enough, because another page may have come to stand behind it since the
  // grab. The identity is written into a shared scratch string that the next check overwrites.
  if (!view_.AssignSourceIdentity(dropIdentityScratch_, sourceKey) || dropIdentityScratch_ != identity) return false;
  // A card already being dragged stays valid while its own surface is hidden; a new grab needs a
  // visible source.
  return Shown(view_.SurfaceForSource(sourceKey)) || source_ == sourceKey;
}

const std::vector<std::shared_ptr<const RayDropSurfaceInfo>>& OxuDragAndDropFeature::GetRayDropSurfaces(
    std::string_view sourceKey, std::string_view expectedSourceIdentity) {
  // Read once, so all records of one request carry the same revision.
  const std::uint64_t revision = view_.RaySurfaceRevision();
  std::size_t used = 0;
  // Every field is written, so a record rewritten in place reads as a freshly made one.
  const auto fill = [&](RayDropSurfaceInfo& info, std::string_view key, std::string_view targetKey,
                        const RectRef& surface, const engine::Rect& region, std::int32_t priority) {
    info.Clear();
    info.key.assign(key).append(targetKey.empty() ? std::string_view() : targetKey);
    // Names what the surface holds at this moment: the list for background targets and for the
    // whole-list record, the page in the upper or lower window for their panels, and otherwise the
    // empty workspace. A panel without a page gives an empty identity.
    const std::string_view identity =
        targetKey.rfind("background:", 0) == 0 || targetKey.empty() ? std::string_view("background:list")
        : surface == (view_.upperPanel ? view_.upperPanel->rect : RectRef{})
            ? (view_.upper ? std::string_view(view_.upper->identity) : std::string_view())
        : surface == (view_.lowerPanel ? view_.lowerPanel->rect : RectRef{})
            ? (view_.lower ? std::string_view(view_.lower->identity) : std::string_view())
            : std::string_view("workspace:empty");
    info.identity.assign(identity);
    info.sourceKey.assign(sourceKey);
    info.surface = surface;
    info.region = region;
    info.active = true;
    info.priority = priority;
    info.revision = revision;
    info.targetKey.assign(targetKey);
    info.expectedSourceIdentity.assign(expectedSourceIdentity);
  };
  // A record only this list holds is rewritten in place; one held elsewhere stays as it was.
  const auto add = [&](std::string_view key, std::string_view targetKey, const RectRef& surface,
                       const engine::Rect& region, std::int32_t priority) {
    if (used == rayDropSurfaces_.size()) {
      // Growing the list takes a spare first, so a target count that goes up and down between
      // requests need not allocate records again. A null entry makes the code below create one.
      if (!rayDropSpares_.empty() && rayDropSpares_.back().use_count() == 1) {
        rayDropSurfaces_.push_back(std::move(rayDropSpares_.back()));
        rayDropSpares_.pop_back();
      } else {
        rayDropSurfaces_.push_back(nullptr);
      }
    }
    auto& slot = rayDropSurfaces_[used++];
    // A count of 1 means that only this list holds the record. The test is dependable only while
    // no other thread copies these pointers.
    if (slot && slot.use_count() == 1) {
      // Made below as a plain mutable record; only its constness on the list is added.
      fill(const_cast<RayDropSurfaceInfo&>(*slot), key, targetKey, surface, region, priority);
    } else {
      auto info = std::make_shared<RayDropSurfaceInfo>();
      fill(*info, key, targetKey, surface, region, priority);
      slot = std::move(info);
    }
  };
  // Records past the list's end wait as spares, keeping their texts' storage; one held elsewhere is
  // let go (a spare is only ever rewritten).
  const auto trim = [&] {
    // Works from the end, so the records kept are the first ones in target order. With 7 records
    // and 4 used, the last 3 leave the list.
    while (rayDropSurfaces_.size() > used) {
      if (rayDropSurfaces_.back().use_count() == 1) rayDropSpares_.push_back(std::move(rayDropSurfaces_.back()));
      rayDropSurfaces_.pop_back();
    }
  };
  // Nothing has been added yet, so trimming here empties the list and a source that is no longer
  // valid offers no drop surfaces.
  if (!RayDropSourceValid(sourceKey, expectedSourceIdentity)) {
    trim();
    return rayDropSurfaces_;
  }
  for (const auto& target : BuildTargetsFor(sourceKey)) {
    if (!Shown(target.surface)) continue;
    // Targets on the drop plane are offered on the list root instead, and their region is then
    // read in the root's local frame.
    const RectRef surface = target.surface == view_.backgroundDropPlane ? view_.backgroundRoot : target.surface->rect;
    add(kDropPrefix, target.key, surface, target.region, 60);
  }
  if (Keys::StartsWith(sourceKey, Keys::AppPrefix) && view_.backgroundRoot) {
    // Lets an app card hit the list between its targets. The empty target key makes it a hit
    // without a drop, and its priority of 5 stays below the 60 of the real targets.
    add(kWholeList, {}, view_.backgroundRoot, view_.backgroundRoot->rect(), 5);
  }
  trim();
  return rayDropSurfaces_;
}

bool OxuDragAndDropFeature::ResolveRayDropTarget(std::string_view sourceKey, std::string_view expectedSourceIdentity,
                                                std::string_view hitSurfaceKey, const Vector3& sdkHitWorldPoint,
                                                std::uint64_t expectedRaySurfaceRevision,
                                                std::optional<std::string>& targetKey) {
  targetKey.reset();
  // Rebuilding first means the hit is compared with the targets of this moment. The cache is then
  // cleared before any check, so a failed attempt also gives up the target of the previous hit.
  GetRayDropSurfaces(sourceKey, expectedSourceIdentity);
  ClearDropCache();
  rayHasCurrentHit_ = false;
  // The caller passes the revision its hit was measured against. If the surfaces have changed
  // since, the point may belong to something that has moved, so it is not matched at all.
  if (expectedRaySurfaceRevision != view_.raySurfaceRevision || !OxuSurfaceGeometry::Finite(sdkHitWorldPoint)) {
    return false;
  }
  for (const auto& surface : rayDropSurfaces_) {
    if (surface->key != hitSurfaceKey || !surface->active ||
        !OxuSurfaceGeometry::ExactPlaneHit(surface->surface, surface->region, sdkHitWorldPoint)) {
      continue;
    }
    rayHasCurrentHit_ = true;
    // The ray is on the list but not on a target. The hit flag stays set, so it counts as a
    // current hit, yet there is nothing to lease.
    if (surface->targetKey.empty()) return false;
    cachedDropSource_ = std::string(sourceKey);
    cachedDropIdentity_ = std::string(expectedSourceIdentity);
    cachedDropKey_ = surface->targetKey;
    cachedDropSurface_ = surface->surface;
    cachedDropRegion_ = surface->region;
    cachedDropInReleaseBand_ = false;
    rayDropLeaseRevision_ = view_.raySurfaceRevision;
    targetKey = surface->targetKey;
    return true;
  }
  return false;
}

void OxuDragAndDropFeature::SetRayDragDisplay(const std::string& sourceKey, const Vector3& displayPoint, float progress,
                                             const std::optional<std::string>& validatedTargetKey, bool hasCurrentHit) {
  // A call refused here leaves the running drag as it was; it does not end it.
  if (!view_.initialized || !trackingAvailable_ || !CanGrab(sourceKey) || !OxuSurfaceGeometry::Finite(displayPoint)) {
    return;
  }
  TintGrabSource(sourceKey, progress);
  // The grab is still being timed. The source is tinted but no card is taken, and both ray flags
  // are reset so that reaching 1 counts as a new drag.
  if (progress < 1.0F) {
    rayDragActive_ = false;
    rayHasCurrentHit_ = false;
    HideGrabPresentation();
    return;
  }
  // Must be worked out before source_ and rayDragActive_ are set below. After that it would always
  // be false, and the card would never be taken.
  const bool newDrag = source_ != sourceKey || !rayDragActive_;
  // The validated target stands only while its lease holds at the current revision.
  std::optional<std::string> kept;
  const bool sameIdentity =
      view_.AssignSourceIdentity(dropIdentityScratch_, sourceKey) && cachedDropIdentity_ == dropIdentityScratch_;
  // A target survives only if the ray still hits, the revision is the leased one, and source,
  // identity and key all match the cache. A lease revision of 0 stands for no lease. Any mismatch
  // clears the cache, so a later release cannot use the old target.
  if (hasCurrentHit && validatedTargetKey && !validatedTargetKey->empty() && rayDropLeaseRevision_ != 0 &&
      view_.RaySurfaceRevision() == rayDropLeaseRevision_ && cachedDropSource_ == sourceKey && sameIdentity &&
      cachedDropKey_ == validatedTargetKey) {
    kept = validatedTargetKey;
  } else {
    ClearDropCache();
  }
  rayHasCurrentHit_ = hasCurrentHit;
  rayDragActive_ = true;
  source_ = sourceKey;
  attachTarget_ = displayPoint;
  if (view_.dragPanel && view_.dragPanel->title) view_.AssignText(view_.dragPanel->title, DisplayName(sourceKey));
  if (view_.dragPanel && view_.dragPanel->rect) view_.dragPanel->rect->gameObject()->SetActive(true);
  if (newDrag) {
    TakeHeldCard(sourceKey, displayPoint);
    view_.Emit("ray-attach:" + sourceKey);
    view_.UpdateStatus("已吸附 " + DisplayName(sourceKey) + " · 对准有限目标，可靠松捏放下",
                       OxuMockWorkspaceView::ModeText);
  }
  // Set before RenderAttach, which picks the colour of the marker and the link from it.
  highlighted_ = kept;
  if (view_.dragPanel && view_.dragPanel->detail) {
    view_.AssignText(view_.dragPanel->detail,
                     highlighted_ ? "当前射线命中\n可靠松捏放下" : "对准实际目标\n松捏回源或取消");
  }
  // Zero seconds redraws the card without moving time on. Advance adds the frame time, and passing
  // it here too would make the card follow twice in one frame.
  RenderAttach(0.0F);
  ShowHeldTargets(sourceKey);
}

void OxuDragAndDropFeature::UpdateHeldRay(const std::string& sourceKey, std::string_view expectedSourceIdentity,
                                         std::string_view hitSurfaceKey, const Vector3& sdkHitWorldPoint,
                                         std::uint64_t expectedRaySurfaceRevision, double now) {
  // Refreshes the records before anything is tested, because the search below compares the hit
  // with them.
  GetRayDropSurfaces(sourceKey, expectedSourceIdentity);
  // Whatever surface was reported, the point must lie on the list root's plane and within its
  // rect, at the current revision and with a finite time.
  bool proceed =
      IsRayDragging() && source_ == sourceKey && RayDropSourceValid(sourceKey, expectedSourceIdentity) &&
      expectedRaySurfaceRevision == view_.raySurfaceRevision && std::isfinite(now) && view_.backgroundRoot &&
      OxuSurfaceGeometry::ExactPlaneHit(view_.backgroundRoot, view_.backgroundRoot->rect(), sdkHitWorldPoint);
  if (proceed) {
    bool onList = false;
    for (const auto& surface : rayDropSurfaces_) {
      // Whole-list and background records count as the list. A hit on "raydrop:slot:upper" does
      // not, since its target key is neither empty nor a background key.
      const bool listSurface = surface->targetKey.empty() || Keys::StartsWith(surface->targetKey, "background:");
      onList = onList || (surface->key == hitSurfaceKey && listSurface &&
                          OxuSurfaceGeometry::ExactPlaneHit(surface->surface, surface->region, sdkHitWorldPoint));
    }
    // The pointer may report one of the view's ordinary ray surfaces instead of a drop record.
    // Those count if they scroll the background list.
    for (const auto& surface : view_.raySurfaces) {
      onList = onList || (surface->key == hitSurfaceKey && surface->scrollLogical == "background:list" &&
                          OxuSurfaceGeometry::ExactPlaneHit(surface->surface, surface->region, sdkHitWorldPoint));
    }
    proceed = onList;
  }
  // Leaving the list or failing any check stops the scroll at once, so the list does not run on
  // under a ray that points elsewhere.
  if (!proceed) {
    StopEdgeScroll();
    return;
  }
  // The false marks this as the ray route in the edge handling that the palm route shares.
  TickHeldEdge(sdkHitWorldPoint, sourceKey, now, false);
}

}  // namespace oxu
