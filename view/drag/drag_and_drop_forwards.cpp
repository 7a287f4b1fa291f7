// The view's pass-through to its drag and drop feature, for the runtime and the view's other seams.
#include "view/drag/drag_and_drop_feature.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

using engine::Vector3;
using InstancePtr = OxuMockWorkspaceView::InstancePtr;

// Hands the view's drag calls straight to the drag feature it holds and keeps no drag state of its
// own. A palm grab comes in through SetDrag, DropTarget and UpdateHeldDrag, a ray grab through
// GetRayDropSurfaces, ResolveRayDropTarget, SetRayDragDisplay and UpdateHeldRay, and both end in
// Commit, CancelDrag or ClearDrag. Four of the calls, SetDrag, SetRayDragDisplay, Commit and
// CancelDrag, first mark the ray surfaces as changed; the rest add nothing to the feature's own
// behaviour.
bool OxuMockWorkspaceView::CanGrab(std::string_view sourceKey) const { return drag.CanGrab(sourceKey); }

std::optional<std::string> OxuMockWorkspaceView::GrabContactSource(const Vector3& worldPoint,
                                                                   float depthTolerance) const {
  return drag.GrabContactSource(worldPoint, depthTolerance);
}

void OxuMockWorkspaceView::SetDrag(const std::string& sourceKey, const Vector3& worldProxy, float progress) {
  // Marked before the feature looks at the grab, so the mark is set even when the feature then
  // turns the call down.
  MarkRaySurfacesChanged();
  drag.SetDrag(sourceKey, worldProxy, progress);
}

// Called every frame. It moves no ray surface itself; a coasting list it stops marks its own move.
void OxuMockWorkspaceView::SetDragTrackingAvailable(bool available) { drag.SetTrackingAvailable(available); }

std::optional<std::string> OxuMockWorkspaceView::DropTarget(const Vector3& worldProxy, const std::string& sourceKey) {
  return drag.DropTarget(worldProxy, sourceKey);
}

void OxuMockWorkspaceView::UpdateHeldDrag(const Vector3& rawProxy, const std::string& sourceKey, double now) {
  drag.UpdateHeldDrag(rawProxy, sourceKey, now);
}

void OxuMockWorkspaceView::StopEdgeScroll() { drag.StopEdgeScroll(); }

// Not const, because the feature writes the source's current identity into a buffer it keeps
// before comparing it.
bool OxuMockWorkspaceView::RayDropSourceValid(std::string_view sourceKey, std::string_view identity) {
  return drag.RayDropSourceValid(sourceKey, identity);
}

// The reference is to the feature's own list, which the next request rewrites, as do
// ResolveRayDropTarget and UpdateHeldRay. Copy a record's shared pointer to keep that record
// unchanged.
const std::vector<std::shared_ptr<const RayDropSurfaceInfo>>& OxuMockWorkspaceView::GetRayDropSurfaces(
    std::string_view sourceKey, std::string_view expectedSourceIdentity) {
  return drag.GetRayDropSurfaces(sourceKey, expectedSourceIdentity);
}

bool OxuMockWorkspaceView::ResolveRayDropTarget(std::string_view sourceKey, std::string_view expectedSourceIdentity,
                                                std::string_view hitSurfaceKey, const Vector3& sdkHitWorldPoint,
                                                std::uint64_t expectedRaySurfaceRevision,
                                                std::optional<std::string>& targetKey) {
  // targetKey is emptied before anything is checked, so a false return never leaves the key of an
  // earlier hit in it.
  return drag.ResolveRayDropTarget(sourceKey, expectedSourceIdentity, hitSurfaceKey, sdkHitWorldPoint,
                                   expectedRaySurfaceRevision, targetKey);
}

void OxuMockWorkspaceView::SetRayDragDisplay(const std::string& sourceKey, const Vector3& displayPoint, float progress,
                                             const std::optional<std::string>& validatedTargetKey, bool hasCurrentHit) {
  MarkRaySurfacesChanged();
  drag.SetRayDragDisplay(sourceKey, displayPoint, progress, validatedTargetKey, hasCurrentHit);
}

void OxuMockWorkspaceView::UpdateHeldRay(const std::string& sourceKey, std::string_view expectedSourceIdentity,
                                         std::string_view hitSurfaceKey, const Vector3& sdkHitWorldPoint,
                                         std::uint64_t expectedRaySurfaceRevision, double now) {
  drag.UpdateHeldRay(sourceKey, expectedSourceIdentity, hitSurfaceKey, sdkHitWorldPoint, expectedRaySurfaceRevision,
                     now);
}

bool OxuMockWorkspaceView::Commit(const std::string& sourceKey, const std::string& targetKey) {
  // The mark does not wait for the result: a commit that returns false has marked the ray surfaces
  // too.
  MarkRaySurfacesChanged();
  return drag.Commit(sourceKey, targetKey);
}

void OxuMockWorkspaceView::CancelDrag(std::string_view reason) {
  MarkRaySurfacesChanged(); drag.CancelDrag(reason); }

// Unlike CancelDrag, no mark is set here, so a caller that relies on one must set it itself.
void OxuMockWorkspaceView::ClearDrag(bool preserveProxy) { drag.ClearDrag(preserveProxy); }

void OxuMockWorkspaceView::ClearDropCache() { drag.ClearDropCache(); }

bool OxuMockWorkspaceView::OtherContentDuringDrag(std::string_view key) const {
  return drag.OtherContentDuringDrag(key);
}

bool OxuMockWorkspaceView::OtherScrollContentDuringDrag(std::string_view logicalSource) const {
  return drag.OtherScrollContentDuringDrag(logicalSource);
}

bool OxuMockWorkspaceView::OtherRayContent(std::string_view key) const { return drag.OtherRayContent(key); }

// The span looks into the feature's reused target array. Any later target query, and ShowTargets
// as well, may rewrite those entries, so use it before making another drag call.
std::span<const DropTargetRegion> OxuMockWorkspaceView::BuildTargetsFor(std::string_view sourceKey) {
  return drag.BuildTargetsFor(sourceKey);
}

bool OxuMockWorkspaceView::TryGetInteractionPoint(std::string_view key, Vector3& point, Vector3& normal) {
  return drag.TryGetInteractionPoint(key, point, normal);
}

Vector3 OxuMockWorkspaceView::HeldCardWorldPoint() const { return drag.HeldCardWorldPoint(); }

bool OxuMockWorkspaceView::HeldDropCueVisible() const { return drag.HeldDropCueVisible(); }

bool OxuMockWorkspaceView::HeldCardVisible() const { return drag.HeldCardVisible(); }

bool OxuMockWorkspaceView::BackgroundEdgeScrolling() const { return drag.EdgeScrolling(); }

}  // namespace oxu
