#include "runtime/readers/view_report_reader.h"

#include <cmath>

#include "platform/engine/ui/rect_transform.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

void OxuViewReportReader::ReadViewForReport(OxuReportViewReading& reading) const {
  if (!view_) return;
  OxuMockWorkspaceView& view = *view_;
  reading.layout = view.LayoutState();
  if (const auto upper = view.UpperInstance()) reading.upperIdentity = upper->identity;
  if (const auto lower = view.LowerInstance()) reading.lowerIdentity = lower->identity;
  reading.singlePageTilted = view.IsSingleTilted();
  reading.demoActive = view.DemoActive();
  reading.demoTransitionGeneration = view.DemoTransitionGeneration();
  reading.backgroundOrder = view.BackgroundAppOrder();
  reading.backgroundOffset = view.BackgroundViewportOffset();
  reading.backgroundOrderRevision = view.BackgroundOrderRevision();
  reading.backgroundOrderSaveCount = view.BackgroundOrderSaveCount();
  reading.backgroundContinuousOffsetMetres = view.BackgroundScrollOffsetMetres();
  reading.backgroundMotionPhase = view.BackgroundMotionPhase();
  reading.backgroundMotionVelocityMetresPerSecond = view.BackgroundMotionVelocityMetresPerSecond();
  reading.backgroundMotionActive = view.BackgroundMotionActive();
  reading.backgroundEdgeScrolling = view.BackgroundEdgeScrolling();
  reading.pickerVisible = view.picker.IsOpen();
  if (const SafariPickerSnapshot* open = view.picker.Snapshot()) {
    reading.pickerTransactionId = open->transactionId;
    reading.pickerTarget = open->targetKey;
    reading.pickerPreviewTab = open->previewTabId;
  }
  reading.settingsOpen = view.settingsOpen;
  reading.settingsAdjustmentActive = view.settings.IsAdjusting();
  reading.settingsOwnerSide = view.settings.OwnerSide();
  reading.settingsInputRevision = view.settings.Revision();
  reading.layoutSettingsLoadFailure = view.settings.LoadFailure().value_or("");
  reading.committedLayoutSettings = report::EmbeddedRecord::Of(view.settings.Committed());
  reading.previewLayoutSettings = report::EmbeddedRecord::Of(view.settings.Preview());
  reading.movementLayoutAmount = view.MovementLayoutAmount();

  for (const auto& info : view.InteractionSurfaces()) {
    if (!info || !info->surface) continue;
    const auto& rect = info->surface;
    report::SurfaceStatus row;
    row.key = info->key;
    row.active = info->active;
    row.grabbable = info->grabbable;
    const auto transform = rect->transform();
    const engine::Vector3 scale = transform->lossyScale();
    const engine::Rect local = rect->rect();
    row.visibleSizeMetres = {local.width() * std::fabs(scale.x), local.height() * std::fabs(scale.y)};
    row.worldPosition = transform->position();
    row.worldEulerAngles = transform->eulerAngles();
    row.worldCorners = rect->GetWorldCorners();
    reading.surfaces.push_back(std::move(row));
  }
}

}  // namespace oxu
