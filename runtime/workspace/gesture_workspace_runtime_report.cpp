// Report upkeep: the save with everything the runtime owns, the frame diagnostic rows, event rows
// and transform observations.
#include <string>

#include "platform/xr/camera_rig.h"
#include "runtime/workspace/gesture_workspace_runtime.h"
#include "runtime/readers/hand_surface_report_reader.h"
#include "runtime/readers/view_report_reader.h"
#include "runtime/pet_host/workspace_pet_host.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
// Both readers live on this stack frame and the sources hold bare pointers to them, so the sources
// must not be used after this method returns. A null view or hand surface leaves its pointer as
// ReportSources() set it.
void OxuGestureWorkspaceRuntime::Save() {
  const OxuViewReportReader viewReader(view_);
  const OxuHandSurfaceReportReader handSurfaceReader(handSurfaceVisual_, handSurfaceRows_);
  OxuReportSources sources = ReportSources();
  if (view_) sources.view = &viewReader;
  if (handSurfaceVisual_) sources.handSurfaceVisual = &handSurfaceReader;
  saver_.Save(report_, sources, Now(), isUpdating_);
}

// Saves first, so that the flush follows a save of the present state. False means either that
// there is no writer or that its flush returned false.
bool OxuGestureWorkspaceRuntime::FlushReport(int milliseconds) {
  Save();
  auto* writer = saver_.EvidenceWriter();
  return writer != nullptr && writer->Flush(milliseconds);
}

// An empty result means there is no writer, which keeps that case apart from any status a writer
// reports.
std::optional<OxuEvidenceWriterStatus> OxuGestureWorkspaceRuntime::ReportWriterStatus() const {
  const auto* writer = saver_.EvidenceWriter();
  if (writer == nullptr) return std::nullopt;
  return writer->Current();
}

// Leaves out the view and the hand surface, because their readers must outlive this call; Save()
// adds them. The ray source is a borrowed pointer that the runtime goes on owning.
OxuReportSources OxuGestureWorkspaceRuntime::ReportSources() const {
  OxuReportSources sources;
  sources.pet = PetReportSource();
  sources.rayInput = rayReportSource_.get();
  sources.revision = revision_;
  sources.epoch = epoch_;
  sources.following = following_;
  if (gestures_) sources.gesturePhase = std::string(PhaseName(gestures_->Snapshot().Phase));
  if (const auto head = HeadPose()) sources.centreEye = OxuReportPose{head->position, head->rotation};
  if (workspace_) sources.workspaceRoot = OxuReportPose{workspace_->position(), workspace_->rotation()};
  sources.calibration = report::EmbeddedRecord::Of(calibrationController_.Snapshot());
  sources.calibrationOptions = report::EmbeddedRecord::Of(calibrationController_.OptionsSnapshot());
  sources.movement = report::EmbeddedRecord::Of(movementController_.Snapshot());
  sources.movementOptions = report::EmbeddedRecord::Of(movementController_.OptionsSnapshot());
  sources.originRecovery = report::EmbeddedRecord::Of(originRecovery_.Snapshot());
  sources.follow = report::EmbeddedRecord::Of(followStatus_.Snapshot());
  sources.followOptions = report::EmbeddedRecord::Of(followOptions_.Snapshot());
  // Works on a copy: these three fields are filled from the runtime's own state and from the
  // origin recovery, and the recovery's record stays as it is.
  NotificationRecoveryStatus recovery = notificationRecovery_.Snapshot();
  recovery.pending = originRecovery_.RequiresManualRecovery();
  recovery.inputGeneration = notificationRecoveryInputGeneration_;
  recovery.owner = notificationRecoveryOwner_;
  sources.notificationRecovery = report::EmbeddedRecord::Of(std::move(recovery));
  return sources;
}

void OxuGestureWorkspaceRuntime::ObserveFrame(double now) {
  auto& diagnostics = report_.diagnostics;
  // NaN marks that no frame came before, which gives an interval of 0 instead of a NaN that would
  // fail every comparison below.
  const double interval = std::isnan(previousFrameTime_) ? 0.0 : (now - previousFrameTime_) * 1000.0;
  previousFrameTime_ = now;
  ++diagnostics.frameCount;
  if (interval > diagnostics.maximumFrameIntervalMilliseconds) diagnostics.maximumFrameIntervalMilliseconds = interval;
  // Counted ahead of the early return, so frames that get no row still enter the totals and the
  // maximum.
  if (interval > 100.0) ++diagnostics.observationGaps;
  // A row is due after 0.1 s, or at once after a slow frame. With the next row due at 5.10, a
  // frame at 5.03 after 20 ms returns here, while one at 5.08 after 60 ms gets a row and moves the
  // due time to 5.18.
  if (now < nextFrameObservation_ && interval <= 50.0) return;
  nextFrameObservation_ = now + 0.1;

  report::FrameStatus row;
  row.seconds = now - started_;
  row.intervalMilliseconds = interval;
  row.available = focused_ && !paused_ && !ended_;
  if (gestures_) {
    const GestureAttachSnapshot snapshot = gestures_->Snapshot();
    row.gesturePhase = PhaseName(snapshot.Phase);
    row.source = snapshot.Source.value_or("");
  } else {
    row.gesturePhase = "initializing";
  }
  row.previousSnapshotMilliseconds = diagnostics.lastSnapshotMilliseconds;
  // Points into the report's own storage. A frame that returned early leaves the pointer
  // unchanged, so it may refer to an earlier frame's row.
  currentDiagnosticFrame_ = &report_.AddFrame(std::move(row));
}

void OxuGestureWorkspaceRuntime::EntryEvent(std::string_view kind, std::string_view reason, std::string_view source,
                                            std::string_view target, std::string_view owner,
                                            std::uint64_t transaction) {
  // Reads the clock at the call, relative to the same start as the frame rows, so both can be set
  // on one time line.
  report_.EntryEvent(Now() - started_, kind, reason, source, target, owner, transaction);
}

report::TransformObservation OxuGestureWorkspaceRuntime::ObserveTransform(
    const engine::Ref<engine::Transform>& transform) {
  report::TransformObservation observation;
  // A missing transform yields the default observation; only the path below sets the present flag.
  if (!transform) return observation;
  observation.present = true;
  observation.position = transform->position();
  observation.lossyScale = transform->lossyScale();
  observation.rotation = transform->rotation();
  return observation;
}

}  // namespace oxu
