// The view's surface-registry, scroll and calibration operations, forwarded to the collaborators
// that hold their behaviour over the view's fields.
#include "view/calibration/calibration_presentation.h"
#include "view/scroll/scroll_viewports.h"
#include "view/surfaces/surface_lookup.h"
#include "view/surfaces/surface_registry.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

using Vector3 = engine::Vector3;

// Gives callers of the view one entry point for surface queries, contact feedback, ray surfaces,
// scrolling and calibration display. Each method builds a short-lived collaborator around the
// view, passes its arguments on unchanged and hands back the result. The collaborator is gone when
// the call returns, so whatever has to last between calls, or is returned by reference as here,
// must live outside it. The forwarders that scroll content, set calibration state or preparation,
// or set the pending notification recovery call MarkRaySurfacesChanged first; the others go
// straight to their collaborator.
const std::vector<std::shared_ptr<InteractionSurfaceInfo>>& OxuMockWorkspaceView::InteractionSurfaces() {
  return OxuSurfaceRegistry(*this).InteractionSurfaces();
}
// The result owns its string, so it stays valid after the temporary registry is gone. An empty
// optional has to be handled by the caller.
std::optional<std::string> OxuMockWorkspaceView::ContactSource(const Vector3& worldPoint, float depthTolerance) {
  return OxuSurfaceRegistry(*this).ContactSource(worldPoint, depthTolerance);
}
std::optional<std::string> OxuMockWorkspaceView::RecoveryContactSource(const Vector3& worldPoint, float depthTolerance) {
  return OxuSurfaceRegistry(*this).RecoveryContactSource(worldPoint, depthTolerance);
}
// Const queries go through OxuSurfaceLookup, which can be built from a const view, while the
// non-const ones here use OxuSurfaceRegistry. The return value reports success, so check it before
// reading the output argument.
bool OxuMockWorkspaceView::TryGetSurface(std::string_view key, RectRef& surface) const {
  return OxuSurfaceLookup(*this).TryGetSurface(key, surface);
}
bool OxuMockWorkspaceView::TryGetSurfaceContact(std::string_view key, const Vector3& worldPoint,
                                                SurfaceContactInfo& info) const {
  return OxuSurfaceLookup(*this).TryGetSurfaceContact(key, worldPoint, info);
}
SurfacePtr OxuMockWorkspaceView::SurfaceForSource(std::string_view key) const {
  return OxuSurfaceLookup(*this).SurfaceForSource(key);
}
engine::Rect OxuMockWorkspaceView::VisibleRegion(const RectRef& surface) const {
  return OxuSurfaceLookup(*this).VisibleRegion(surface);
}
void OxuMockWorkspaceView::SetContactFeedback(int side, std::string_view key, const Vector3& worldContact) {
  OxuSurfaceRegistry(*this).SetContactFeedback(side, key, worldContact);
}
void OxuMockWorkspaceView::ClearContactFeedback(int side) { OxuSurfaceRegistry(*this).ClearContactFeedback(side); }
void OxuMockWorkspaceView::ClearContactFeedback() { OxuSurfaceRegistry(*this).ClearContactFeedback(); }
void OxuMockWorkspaceView::ResetSurfaceColors() { OxuSurfaceRegistry(*this).ResetSurfaceColors(); }
// Hands the list back by value, so the caller's copy of the list is its own. RaySurfaceList is the
// variant that avoids the copy.
OxuMockWorkspaceView::RayList OxuMockWorkspaceView::RaySurfaces() { return OxuSurfaceRegistry(*this).RaySurfaces(); }
const OxuMockWorkspaceView::RayList& OxuMockWorkspaceView::RaySurfaceList() {
  // The refresh must come first: the method returns the view's own raySurfaces field, and without
  // this call the caller could read entries from before the last change. As the result is a
  // reference, a later refresh can change what a caller still holding it sees.
  OxuSurfaceRegistry(*this).RefreshRaySurfaces();
  return raySurfaces;
}
std::uint64_t OxuMockWorkspaceView::RaySurfaceRevision() { return OxuSurfaceRegistry(*this).RaySurfaceRevision(); }
bool OxuMockWorkspaceView::TryGetRaySurface(std::string_view key, RaySurfaceInfoPtr& info) {
  return OxuSurfaceRegistry(*this).TryGetRaySurface(key, info);
}
bool OxuMockWorkspaceView::TryGetRaySourceIdentity(std::string_view key, std::string& identity) {
  return OxuSurfaceRegistry(*this).TryGetRaySourceIdentity(key, identity);
}
void OxuMockWorkspaceView::BuildSurfaceInfoCache() { OxuSurfaceRegistry(*this).BuildSurfaceInfoCache(); }

bool OxuMockWorkspaceView::TryGetScrollViewport(std::string_view sourceKey, ScrollViewportInfo& info) {
  return OxuScrollViewports(*this).TryGetScrollViewport(sourceKey, info);
}
bool OxuMockWorkspaceView::IsScrollViewportCurrent(std::string_view logicalKey, std::string_view identity,
                                                   std::uint64_t geometryEpoch) {
  return OxuScrollViewports(*this).IsScrollViewportCurrent(logicalKey, identity, geometryEpoch);
}
bool OxuMockWorkspaceView::IsPointInsideScrollViewport(std::string_view sourceKey, const Vector3& worldPoint,
                                                       float depthTolerance) {
  return OxuScrollViewports(*this).IsPointInsideScrollViewport(sourceKey, worldPoint, depthTolerance);
}
bool OxuMockWorkspaceView::TryGetScrollSurface(std::string_view sourceKey, std::string& logicalKey, RectRef& frame) {
  return OxuScrollViewports(*this).TryGetScrollSurface(sourceKey, logicalKey, frame);
}
bool OxuMockWorkspaceView::TryGetRayScrollSurface(std::string_view sourceKey, std::string& logicalKey, RectRef& frame) {
  return OxuScrollViewports(*this).TryGetRayScrollSurface(sourceKey, logicalKey, frame);
}
bool OxuMockWorkspaceView::TryScrollSurface(std::string_view key, const Vector3& worldPoint, ScrollSurfaceInfo& info) {
  return OxuScrollViewports(*this).TryScrollSurface(key, worldPoint, info);
}
bool OxuMockWorkspaceView::ApplyScrollDelta(std::string_view logicalSource, float deltaMetres) {
  // The mark is set before the scroll is tried and whatever it returns, so a call that ends in
  // false also counts as a change. Moving it behind the result would alter when ray surfaces are
  // treated as changed.
  MarkRaySurfacesChanged();
  return OxuScrollViewports(*this).ApplyScrollDelta(logicalSource, deltaMetres);
}
// Follows the same order as ApplyScrollDelta, mark first and then scroll, but takes the
// collaborator's separate ray route. A change to one of the two does not reach the other.
bool OxuMockWorkspaceView::ApplyRayScrollDelta(std::string_view logicalSource, float deltaMetres) {
  MarkRaySurfacesChanged();
  return OxuScrollViewports(*this).ApplyRayScrollDelta(logicalSource, deltaMetres);
}
// Takes a normalized delta where the two methods above take metres, so the values are not
// interchangeable. It returns nothing, so a caller cannot tell from the call whether anything
// moved.
void OxuMockWorkspaceView::ScrollContent(std::string_view sourceKey, float normalizedDelta) {
  MarkRaySurfacesChanged();
  OxuScrollViewports(*this).ScrollContent(sourceKey, normalizedDelta);
}
// Uses a static function that receives the view as an argument, because this method is const and
// needs no scroll object. ContentHeight works the same way.
OxuMockWorkspaceView::RectRef OxuMockWorkspaceView::ContentViewport(const SurfacePtr& surface) const {
  return OxuScrollViewports::ContentViewport(*this, surface);
}
float OxuMockWorkspaceView::ContentHeight(const SurfacePtr& surface) const {
  return OxuScrollViewports::ContentHeight(*this, surface);
}

// Marks the ray surfaces on each call, even when the four values equal those of the previous one,
// as nothing is compared here.
void OxuMockWorkspaceView::SetCalibration(bool ready, bool leftTracked, bool rightTracked, float progress) {
  MarkRaySurfacesChanged();
  OxuCalibrationPresentation(*this).SetCalibration(ready, leftTracked, rightTracked, progress);
}
void OxuMockWorkspaceView::SetCalibrationPreparation(bool preparing, bool promptVisible) {
  MarkRaySurfacesChanged();
  OxuCalibrationPresentation(*this).SetCalibrationPreparation(preparing, promptVisible);
}
// Unlike SetCalibration, this forwarder does not mark the ray surfaces, and neither do the prompt
// pose and guide setters below. If one of them starts to affect what rays can hit, the mark has to
// be added.
void OxuMockWorkspaceView::SetCalibrationDiagnostics(std::string_view left, std::string_view right,
                                                     std::string_view preparation, float progress) {
  OxuCalibrationPresentation(*this).SetCalibrationDiagnostics(left, right, preparation, progress);
}
void OxuMockWorkspaceView::SetCalibrationPromptPose(const engine::Pose& currentHead) {
  OxuCalibrationPresentation(*this).SetCalibrationPromptPose(currentHead);
}
void OxuMockWorkspaceView::SetCalibrationGuide(const engine::Pose& headYawReference, const Vector3& minimum,
                                               const Vector3& maximum) {
  OxuCalibrationPresentation(*this).SetCalibrationGuide(headYawReference, minimum, maximum);
}
// Belongs to the calibration collaborator although it concerns notifications, and marks the ray
// surfaces first like the calibration state setters.
void OxuMockWorkspaceView::SetNotificationRecoveryPending(bool pending) {
  MarkRaySurfacesChanged();
  OxuCalibrationPresentation(*this).SetNotificationRecoveryPending(pending);
}
// Takes no arguments and sets no mark of its own, so it works from state that is already stored
// when it is called.
void OxuMockWorkspaceView::ApplyCalibrationPreparationVisibility() {
  OxuCalibrationPresentation(*this).ApplyCalibrationPreparationVisibility();
}

}  // namespace oxu
