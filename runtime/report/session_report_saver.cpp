#include "runtime/report/session_report_saver.h"

#include <algorithm>
#include <chrono>

namespace oxu {
namespace {

template <class Value>
void AssignWhenPresent(report::EmbeddedRecord& target, const Value& source) {
  if (source) target = source;
}

void RefreshPet(OxuSessionReport& report, const OxuReportPetSource* pet) {
  if (pet == nullptr) {
    report.characterInstantiated = false;
    report.characterAssetVersion = "unassigned";
    report.characterDiagnostic = "RUNTIME_PET_DISABLED";
    report.characterConversationDiagnostic = "UNCONFIGURED_DISABLED";
    report.characterFiniteBoundsFit = false;
    return;
  }
  const OxuReportPetReading reading = pet->ReadPetForReport();
  const bool instantiated = reading.rigExists && reading.characterExists && reading.visualRootExists;
  report.characterInstantiated = instantiated;
  report.characterAssetVersion = instantiated ? reading.assetVersion : "unassigned";
  report.characterDiagnostic = reading.hostDiagnostic;
  report.characterConversationDiagnostic = reading.conversationDiagnostic.value_or("UNCONFIGURED_DISABLED");
  report.characterFiniteBoundsFit = instantiated && reading.finalBoundsFit;
}

void RefreshView(OxuSessionReport& report, const OxuReportViewSource& view, bool following) {
  OxuReportViewReading reading;
  view.ReadViewForReport(reading);
  report.demoActive = reading.demoActive;
  report.demoTransitionGeneration = reading.demoTransitionGeneration;
  report.layout = std::move(reading.layout);
  report.upperIdentity = std::move(reading.upperIdentity);
  report.lowerIdentity = std::move(reading.lowerIdentity);
  report.workspaceMode = following ? "follow" : "fixed";
  report.singlePose = reading.singlePageTilted ? "tilted" : "upright";
  report.surfaces.clear();
  report.surfaces.reserve(reading.surfaces.size());
  for (auto& surface : reading.surfaces) {
    report.surfaces.push_back(std::make_shared<const report::SurfaceStatus>(std::move(surface)));
  }
  report.backgroundOrder = std::move(reading.backgroundOrder);
  report.backgroundOffset = reading.backgroundOffset;
  report.backgroundOrderRevision = reading.backgroundOrderRevision;
  report.backgroundOrderSaveCount = reading.backgroundOrderSaveCount;
  report.backgroundContinuousOffsetMetres = reading.backgroundContinuousOffsetMetres;
  report.backgroundMotionPhase = std::move(reading.backgroundMotionPhase);
  report.backgroundMotionVelocityMetresPerSecond = reading.backgroundMotionVelocityMetresPerSecond;
  report.backgroundMotionActive = reading.backgroundMotionActive;
  report.backgroundEdgeScrolling = reading.backgroundEdgeScrolling;
  report.backgroundScrollStepMetres = reading.backgroundScrollStepMetres;
  report.backgroundEdgeDwellSeconds = reading.backgroundEdgeDwellSeconds;
  report.backgroundEdgeBandMetres = reading.backgroundEdgeBandMetres;
  report.pickerVisible = reading.pickerVisible;
  report.pickerTransactionId = std::move(reading.pickerTransactionId);
  report.pickerTarget = std::move(reading.pickerTarget);
  report.pickerPreviewTab = std::move(reading.pickerPreviewTab);
  report.upperLocalInstance = reading.upperLocalInstance;
  report.lowerLocalInstance = reading.lowerLocalInstance;
  report.geometryParameters = reading.geometryParameters;
  report.settingsOpen = reading.settingsOpen;
  report.settingsAdjustmentActive = reading.settingsAdjustmentActive;
  report.settingsOwnerSide = reading.settingsOwnerSide;
  report.settingsInputRevision = reading.settingsInputRevision;
  report.committedLayoutSettings = reading.committedLayoutSettings;
  report.previewLayoutSettings = reading.previewLayoutSettings;
  report.layoutSettingsLoadFailure = std::move(reading.layoutSettingsLoadFailure);
  report.movementLayoutAmount = reading.movementLayoutAmount;
}

}  // namespace

bool IsTerminalReportState(std::string_view state) noexcept {
  return state == "finished" || state == "closed" || state == "initialization-failed";
}

OxuSessionReportSaver::~OxuSessionReportSaver() { Dispose(); }

void OxuSessionReportSaver::Refresh(OxuSessionReport& report, const OxuReportSources& sources,
                                    engine::UtcTime utcNow) {
  report.observedAtUtc = utcNow.ToRoundTripString(engine::UtcDesignator::ZeroOffset);
  report.workspaceRevision = sources.revision;
  report.calibrationEpoch = sources.epoch;
  RefreshPet(report, sources.pet);

  const auto& options = sources.recognizerOptions;
  report.scrollStartDistanceMetres = options.scrollStartDistanceMetres;
  report.scrollExitSeconds = options.scrollExitSeconds;
  report.scrollCooldownSeconds = options.scrollCooldownSeconds;
  report.pickerScrollStartDistanceMetres = options.pickerScrollStartDistanceMetres;
  report.pickerScrollReverseDistanceMetres = options.pickerScrollReverseDistanceMetres;
  report.rayMoveMetres = options.rayMoveMetres;
  report.rayScrollStartDistanceMetres = options.rayScrollStartDistanceMetres;

  report.headPoseObserved = report.headTracked && sources.centreEye.has_value();
  report.observedHeadPosition = report.headPoseObserved ? sources.centreEye->position : engine::Vector3::zero;
  report.observedHeadRotation = report.headPoseObserved ? sources.centreEye->rotation : engine::Quaternion::identity;
  report.workspacePosition = sources.workspaceRoot ? sources.workspaceRoot->position : engine::Vector3::zero;
  report.workspaceRotation = sources.workspaceRoot ? sources.workspaceRoot->rotation : engine::Quaternion::identity;

  AssignWhenPresent(report.followPrototypeOptions, sources.followOptions);
  AssignWhenPresent(report.follow, sources.follow);
  AssignWhenPresent(report.movement, sources.movement);
  AssignWhenPresent(report.movementPrototypeOptions, sources.movementOptions);
  AssignWhenPresent(report.calibration, sources.calibration);
  AssignWhenPresent(report.calibrationPrototypeOptions, sources.calibrationOptions);
  AssignWhenPresent(report.originRecovery, sources.originRecovery);
  AssignWhenPresent(report.notificationRecovery, sources.notificationRecovery);

  // View keys keep their previous values until the view exists; the fold amount is 0 without it.
  if (sources.view != nullptr) {
    RefreshView(report, *sources.view, sources.following);
  } else {
    report.movementLayoutAmount = 0;
  }
  if (sources.handSurfaceVisual != nullptr) report.handSurfaceVisual = sources.handSurfaceVisual->EvidenceForReport();
  if (sources.rayInput != nullptr) report.rayInput = sources.rayInput->EvidenceForReport();
  if (sources.gesturePhase) report.gesturePhase = *sources.gesturePhase;
  report.safariGesturePhase = sources.safariGesturePhase;
}

bool OxuSessionReportSaver::Save(OxuSessionReport& report, const OxuReportSources& sources, double now,
                                 bool isUpdating) {
  nextSave_ = now + SaveIntervalSeconds;
  if (reportPath_.empty() || terminalEvidenceRequested_) return false;
  if (isUpdating && (report.state == "finished" || report.state == "closed")) {
    // The terminal report must hold everything this frame records; it is saved at the step's end.
    terminalSavePending_ = true;
    return false;
  }

  const auto started = std::chrono::steady_clock::now();
  Refresh(report, sources, engine::UtcTime::Now());
  if (!writer_) writer_ = std::make_unique<Writer>(reportPath_, nullptr, writeFault_);
  report.diagnostics.writer = writer_->Current();
  report.diagnostics.gen0Collections = sources.gen0Collections;
  engine::SaturatingIncrement(report.diagnostics.snapshots);

  std::shared_ptr<OxuSessionReport> snapshot = report.Snapshot();
  const double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  auto& live = report.diagnostics;
  live.lastSnapshotMilliseconds = elapsed;
  live.maximumSnapshotMilliseconds = std::max(live.maximumSnapshotMilliseconds, elapsed);
  snapshot->diagnostics.lastSnapshotMilliseconds = live.lastSnapshotMilliseconds;
  snapshot->diagnostics.maximumSnapshotMilliseconds = live.maximumSnapshotMilliseconds;

  const bool terminal = IsTerminalReportState(report.state);
  const bool accepted = writer_->Enqueue(std::move(snapshot), report.runId, report.state, terminal, elapsed);
  if (accepted) terminalEvidenceRequested_ = terminal;
  return accepted;
}

void OxuSessionReportSaver::Dispose() {
  if (writer_) writer_->Dispose();
}

}  // namespace oxu
