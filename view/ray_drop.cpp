// The ray route of drag and drop: the drop surfaces a held card offers the ray pointer, the lease
// a ray hit takes on one target, the held card's display while a ray holds it, and edge scrolling
// of the list under the ray.
#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/text.h"
#include "view/mock_workspace_view.h"
#include "view/surface_geometry.h"

namespace oxu {
namespace {

using engine::Vector3;
using Keys = InteractionKeys;

constexpr std::string_view kDropPrefix = "raydrop:";
constexpr std::string_view kWholeList = "raydrop:background:surface";

bool Shown(const SurfacePtr& surface) { return surface && OxuSurfaceGeometry::IsShown(surface->rect); }

}  // namespace

bool OxuMockWorkspaceView::RayDropSourceValid(std::string_view sourceKey, std::string_view identity) {
  if (!initialized || !calibrated || settingsOpen || picker.OpenTransaction() || IsAnimating() ||
      !dragTrackingAvailable || !CanGrab(sourceKey) || identity.empty()) {
    return false;
  }
  if (!AssignSourceIdentity(dropIdentityScratch, sourceKey) || dropIdentityScratch != identity) return false;
  return Shown(SurfaceForSource(sourceKey)) || dragSource == sourceKey;
}

const std::vector<std::shared_ptr<const RayDropSurfaceInfo>>& OxuMockWorkspaceView::GetRayDropSurfaces(
    std::string_view sourceKey, std::string_view expectedSourceIdentity) {
  const std::uint64_t revision = RaySurfaceRevision();
  rayDropSurfaces.clear();
  if (!RayDropSourceValid(sourceKey, expectedSourceIdentity)) return rayDropSurfaces;
  const auto add = [&](std::string_view key, std::string_view targetKey, const RectRef& surface,
                       const engine::Rect& region, std::int32_t priority) {
    auto info = std::make_shared<RayDropSurfaceInfo>();
    info->key.assign(key).append(targetKey.empty() ? std::string_view() : targetKey);
    info->identity = targetKey.rfind("background:", 0) == 0 || targetKey.empty() ? "background:list"
                     : surface == (upperPanel ? upperPanel->rect : RectRef{})    ? (upper ? upper->identity : "")
                     : surface == (lowerPanel ? lowerPanel->rect : RectRef{})    ? (lower ? lower->identity : "")
                                                                                 : "workspace:empty";
    info->sourceKey = std::string(sourceKey);
    info->surface = surface;
    info->region = region;
    info->active = true;
    info->priority = priority;
    info->revision = revision;
    info->targetKey = std::string(targetKey);
    info->expectedSourceIdentity = std::string(expectedSourceIdentity);
    rayDropSurfaces.push_back(std::move(info));
  };
  for (const auto& target : BuildTargetsFor(sourceKey)) {
    if (!Shown(target.surface)) continue;
    const RectRef surface = target.surface == backgroundDropPlane ? backgroundRoot : target.surface->rect;
    add(kDropPrefix, target.key, surface, target.region, 60);
  }
  if (Keys::StartsWith(sourceKey, Keys::AppPrefix) && backgroundRoot) {
    add(kWholeList, {}, backgroundRoot, backgroundRoot->rect(), 5);
  }
  return rayDropSurfaces;
}

bool OxuMockWorkspaceView::ResolveRayDropTarget(std::string_view sourceKey, std::string_view expectedSourceIdentity,
                                                std::string_view hitSurfaceKey, const Vector3& sdkHitWorldPoint,
                                                std::uint64_t expectedRaySurfaceRevision,
                                                std::optional<std::string>& targetKey) {
  targetKey.reset();
  GetRayDropSurfaces(sourceKey, expectedSourceIdentity);
  ClearDropCache();
  rayHasCurrentHit = false;
  if (expectedRaySurfaceRevision != raySurfaceRevision || !OxuSurfaceGeometry::Finite(sdkHitWorldPoint)) return false;
  for (const auto& surface : rayDropSurfaces) {
    if (surface->key != hitSurfaceKey || !surface->active ||
        !OxuSurfaceGeometry::ExactPlaneHit(surface->surface, surface->region, sdkHitWorldPoint)) {
      continue;
    }
    rayHasCurrentHit = true;
    if (surface->targetKey.empty()) return false;
    cachedDropSource = std::string(sourceKey);
    cachedDropIdentity = std::string(expectedSourceIdentity);
    cachedDropKey = surface->targetKey;
    cachedDropSurface = surface->surface;
    cachedDropRegion = surface->region;
    cachedDropInReleaseBand = false;
    rayDropLeaseRevision = raySurfaceRevision;
    targetKey = surface->targetKey;
    return true;
  }
  return false;
}

void OxuMockWorkspaceView::SetRayDragDisplay(const std::string& sourceKey, const Vector3& displayPoint, float progress,
                                             const std::optional<std::string>& validatedTargetKey, bool hasCurrentHit) {
  if (!initialized || !dragTrackingAvailable || !CanGrab(sourceKey) || !OxuSurfaceGeometry::Finite(displayPoint)) return;
  TintGrabSource(sourceKey, progress);
  if (progress < 1.0F) {
    rayDragActive = false;
    rayHasCurrentHit = false;
    HideGrabPresentation();
    return;
  }
  const bool newDrag = dragSource != sourceKey || !rayDragActive;
  // The validated target stands only while its lease holds at the current revision.
  std::optional<std::string> kept;
  const bool sameIdentity = AssignSourceIdentity(dropIdentityScratch, sourceKey) && cachedDropIdentity == dropIdentityScratch;
  if (hasCurrentHit && validatedTargetKey && !validatedTargetKey->empty() && rayDropLeaseRevision != 0 &&
      RaySurfaceRevision() == rayDropLeaseRevision && cachedDropSource == sourceKey && sameIdentity &&
      cachedDropKey == validatedTargetKey) {
    kept = validatedTargetKey;
  } else {
    ClearDropCache();
  }
  rayHasCurrentHit = hasCurrentHit;
  rayDragActive = true;
  dragSource = sourceKey;
  attachTarget = displayPoint;
  if (dragPanel && dragPanel->title) AssignText(dragPanel->title, DisplayName(sourceKey));
  if (dragPanel && dragPanel->rect) dragPanel->rect->gameObject()->SetActive(true);
  if (newDrag) {
    TakeHeldCard(sourceKey, displayPoint);
    Emit("ray-attach:" + sourceKey);
    UpdateStatus("已吸附 " + DisplayName(sourceKey) + " · 对准有限目标，可靠松捏放下", ModeText);
  }
  highlighted = kept;
  if (dragPanel && dragPanel->detail) {
    AssignText(dragPanel->detail, highlighted ? "当前射线命中\n可靠松捏放下" : "对准实际目标\n松捏回源或取消");
  }
  RenderAttach(0.0F);
  ShowHeldTargets(sourceKey);
}

void OxuMockWorkspaceView::UpdateHeldRay(const std::string& sourceKey, std::string_view expectedSourceIdentity,
                                         std::string_view hitSurfaceKey, const Vector3& sdkHitWorldPoint,
                                         std::uint64_t expectedRaySurfaceRevision, double now) {
  GetRayDropSurfaces(sourceKey, expectedSourceIdentity);
  bool proceed = IsRayDragging() && dragSource == sourceKey && RayDropSourceValid(sourceKey, expectedSourceIdentity) &&
                 expectedRaySurfaceRevision == raySurfaceRevision && std::isfinite(now) && backgroundRoot &&
                 OxuSurfaceGeometry::ExactPlaneHit(backgroundRoot, backgroundRoot->rect(), sdkHitWorldPoint);
  if (proceed) {
    bool onList = false;
    for (const auto& surface : rayDropSurfaces) {
      const bool listSurface = surface->targetKey.empty() || Keys::StartsWith(surface->targetKey, "background:");
      onList = onList || (surface->key == hitSurfaceKey && listSurface &&
                          OxuSurfaceGeometry::ExactPlaneHit(surface->surface, surface->region, sdkHitWorldPoint));
    }
    for (const auto& surface : raySurfaces) {
      onList = onList || (surface->key == hitSurfaceKey && surface->scrollLogical == "background:list" &&
                          OxuSurfaceGeometry::ExactPlaneHit(surface->surface, surface->region, sdkHitWorldPoint));
    }
    proceed = onList;
  }
  if (!proceed) {
    StopEdgeScroll();
    return;
  }
  TickHeldEdge(sdkHitWorldPoint, sourceKey, now, false);
}

}  // namespace oxu
