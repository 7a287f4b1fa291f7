// The view's pass-through to its background list, for the runtime and the view's other seams.
#include "view/background/background_list_feature.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

using engine::Vector2;
using engine::Vector3;

void OxuMockWorkspaceView::ConfigureBackgroundOrderPersistence(std::string_view preferenceKey) {
  background.ConfigurePersistence(preferenceKey);
}

void OxuMockWorkspaceView::LoadBackgroundOrder() { background.LoadOrder(); }

bool OxuMockWorkspaceView::TryConfigureBackgroundOrder(const std::vector<std::string>& appIds, bool persist) {
  return background.TryConfigureOrder(appIds, persist);
}

void OxuMockWorkspaceView::SaveBackgroundOrder() { background.SaveOrder(); }

bool OxuMockWorkspaceView::CommitBackgroundOrder(const std::string& sourceKey, const std::string& targetKey) {
  return background.CommitOrder(sourceKey, targetKey);
}

void OxuMockWorkspaceView::LocateBackgroundEntry(std::string_view appId) { background.LocateEntry(appId); }

void OxuMockWorkspaceView::ScrollBackground(int delta) { background.Scroll(delta); }

bool OxuMockWorkspaceView::MoveBackgroundViewport(int delta) { return background.MoveViewport(delta); }

bool OxuMockWorkspaceView::SetBackgroundPixelOffset(float pixels, bool emit) {
  return background.SetPixelOffset(pixels, emit);
}

bool OxuMockWorkspaceView::SetBackgroundDisplayOffset(float pixels, bool emit, bool allowElastic,
                                                      bool synchronizeMotion) {
  return background.SetDisplayOffset(pixels, emit, allowElastic, synchronizeMotion);
}

bool OxuMockWorkspaceView::ApplyBackgroundScrollDelta(float deltaMetres, double now) {
  return background.ApplyScrollDelta(deltaMetres, now);
}

void OxuMockWorkspaceView::ReleaseBackgroundScroll(double now) { background.ReleaseScroll(now); }

void OxuMockWorkspaceView::BrakeBackgroundScroll(double now) { background.BrakeScroll(now); }

void OxuMockWorkspaceView::CancelBackgroundScroll(std::string_view reason, bool settleImmediately) {
  background.CancelScroll(reason, settleImmediately);
}

bool OxuMockWorkspaceView::AdvanceBackgroundScrollMotion(float deltaSeconds) {
  return background.AdvanceMotion(deltaSeconds);
}

void OxuMockWorkspaceView::AdvanceBackgroundScrollAnimation(float deltaSeconds) {
  background.AdvanceButtonAnimation(deltaSeconds);
}

bool OxuMockWorkspaceView::ApplyBackgroundListDelta(float deltaMetres) {
  return background.ApplyListDelta(deltaMetres);
}

float OxuMockWorkspaceView::BackgroundMaximumOffset() const { return background.MaximumOffset(); }

SurfacePtr OxuMockWorkspaceView::VisibleEntry(std::string_view appId) const { return background.VisibleEntry(appId); }

SurfacePtr OxuMockWorkspaceView::BackgroundModule(std::string_view appId) const { return background.Module(appId); }

Vector3 OxuMockWorkspaceView::FutureBackgroundEntryPosition(const SurfacePtr& entry) const {
  return background.FutureEntryPosition(entry);
}

Vector3 OxuMockWorkspaceView::BackgroundPoint(const Vector2& pixels) const { return background.Point(pixels); }

void OxuMockWorkspaceView::UpdateBackground() { background.Update(); }

float OxuMockWorkspaceView::BackgroundMotionVelocityMetresPerSecond() const {
  return background.MotionVelocityMetresPerSecond();
}

std::string OxuMockWorkspaceView::BackgroundMotionPhase() const { return background.MotionPhase(); }

bool OxuMockWorkspaceView::BackgroundMotionActive() const { return background.MotionActive(); }

}  // namespace oxu
