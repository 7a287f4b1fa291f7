#pragma once
// The session report: one record kept in memory for the whole run and updated in place on the main
// thread. `Snapshot` copies it for the evidence writer: live per-hand records, frame rows and
// counters are copied; appended rows are immutable and shared, a chunk of rows at a time; records
// embedded from other parts of the system are immutable copies and shared.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/math/quaternion.h"
#include "platform/engine/math/vector3.h"
#include "platform/json/engine_types.h"
#include "platform/json/field.h"
#include "runtime/report/shared_rows.h"
#include "runtime/report/status/contact_status.h"
#include "runtime/report/status/diagnostic_status.h"
#include "runtime/report/embedded_record.h"
#include "runtime/report/status/event_entry.h"
#include "runtime/report/status/hand_status.h"
#include "runtime/report/status/holding_status.h"
#include "runtime/report/status/picker_status.h"
#include "runtime/report/status/ray_status.h"
#include "platform/engine/base/saturating.h"
#include "runtime/report/status/scroll_status.h"
#include "runtime/report/status/settings_status.h"
#include "runtime/report/status/spatial_observation.h"
#include "runtime/report/status/surface_status.h"

namespace oxu {

template <class Row>
using ReportRows = report::SharedRows<Row>;

// Caps of the report's lists.
struct ReportCaps {
  static constexpr std::size_t Rows = 256;  // events, contact/holding/scroll/picker/settings/ray rows, frames
  static constexpr std::size_t RayTransitions = 1024;
  static constexpr std::size_t ScrollTransitions = 128;
  static constexpr std::size_t ScrollReasons = 48;
  static constexpr std::size_t SpatialRows = 256;
  static constexpr std::size_t SpatialKeptFirst = 32;  // start-up and movement rows kept for good
};

struct OxuSessionReport {
  static constexpr std::int32_t SchemaVersion = 18;
  static constexpr std::string_view ScrollCumulativeDefinition =
      "Controller-emitted accepted input, including clamped/resisted requests; not displayed travel or attempt "
      "counts. Per-row appliedDeltaMetres is actual after-minus-before only when appliedOffsetValid. New "
      "pre-start candidates use operation0; terminal capture provenance is retained.";
  static constexpr std::string_view InputSourceText =
      "Voziz raw OVRHand/OVRSkeleton contact + ISDK HandPointerPose, IndexPinchSelector and RayInteractor; "
      "per-hand arbitration; no scripted hand acceptance";
  static constexpr std::string_view ContactDefinition =
      "one reliable raw tip or palm on finite visible rect;25mm entry or bounded swept plane crossing;38mm "
      "release/80mm press after entry; no five simultaneous tips";
  static constexpr std::string_view SpatialObservationDefinition =
      "Actual same-frame application observations; no independent native head pose timestamp. Each stream "
      "preserves first32 and rolling last224 of max256. State transitions and0.5s samples, not success rates.";
  static constexpr std::string_view ScrollInputDefinition =
      "background nearfield uses current reliable raw contacting part; body/picker use raw wrist; part change "
      "rebases without replay; unknown whole-hand pose cannot start a stroke; an owned reliable part is "
      "independently valid; finite visible contact and100ms gap unchanged; head/container motion rejected";
  static constexpr std::string_view LayoutDepthConvention =
      "independent calibrated workspace-local Z offsets; negative nearer, positive farther; no rescale; "
      "notification/workspace/background; prototype -6..+2cm step1cm";
  static constexpr std::string_view ContactDepthConvention =
      "contact signedDepthMetres positive toward viewer (-surface.forward); handSurfaceVisual depths positive "
      "into surface (+surface.forward)";
  static constexpr std::string_view CompensatedBodyScrollDefinition =
      "Adjacent raw contacting-part or system-ray observations in current head/window poses; conservative "
      "agreement removes root/head/body rigid motion. Not body sensing.";

  std::int32_t schemaVersion = SchemaVersion;
  std::string scrollCumulativeDefinition{ScrollCumulativeDefinition};
  std::string appVersion;
  std::string runId;
  std::string observedAtUtc;
  std::string contentMode = "local-mock";
  std::string state = "initializing";
  std::string failure;
  bool realHandAcceptancePassed = false;
  bool agentStartedTest = false;
  bool macConnected = false;
  bool keyboardVisible = false;
  bool characterInstantiated = false;
  bool passthroughResumed = false;
  bool calibrated = false;
  bool headTracked = false;
  bool inputAvailable = false;
  std::string characterAssetVersion = "unassigned";
  std::string characterDiagnostic = "RUNTIME_PET_DISABLED";
  std::string characterConversationDiagnostic = "UNCONFIGURED_DISABLED";
  bool characterFiniteBoundsFit = false;
  bool demoActive = false;
  std::uint64_t demoTransitionGeneration = 0;
  std::int32_t demoEntries = 0;
  std::int32_t demoExits = 0;
  std::int32_t attachStarted = 0;
  std::int32_t timingCancelled = 0;
  std::int32_t attached = 0;
  std::int32_t committed = 0;
  std::int32_t rolledBack = 0;
  std::int32_t localClicks = 0;
  std::uint64_t workspaceRevision = 1;
  std::uint64_t calibrationEpoch = 1;
  std::string layout = "EMPTY";
  std::string gesturePhase = "Idle";
  std::string upperIdentity;
  std::string lowerIdentity;
  std::string workspaceMode = "fixed";
  std::string singlePose = "upright";
  std::string inputSource{InputSourceText};
  std::string contactDefinition{ContactDefinition};
  double attachSeconds = 3;
  double calibrationSeconds = 1.5;
  double fistSeconds = 0.12;
  double freezeSeconds = 0.3;
  report::EmbeddedRecord calibration;
  report::EmbeddedRecord calibrationPrototypeOptions;
  std::string spatialObservationDefinition{SpatialObservationDefinition};
  ReportRows<report::StartupObservation> startupObservations;
  ReportRows<report::MovementObservation> movementObservations;
  float maximumTimingMotionMetres = 0.035F;
  float palmContactToleranceMetres = 0.025F;
  std::array<report::HandStatus, 2> hands{report::HandStatus::ForSide("Left"), report::HandStatus::ForSide("Right")};
  ReportRows<report::Entry> events;
  std::array<report::ContactStatus, 2> contacts{report::ContactStatus::ForSide("Left"),
                                                report::ContactStatus::ForSide("Right")};
  ReportRows<report::ContactStatus> contactObservations;
  std::vector<std::shared_ptr<const report::SurfaceStatus>> surfaces;  // rebuilt by every save
  ReportRows<report::HoldingStatus> holdingObservations;
  std::int32_t heldObservedFrames = 0;
  std::int32_t heldPoseUnknownFrames = 0;
  std::int32_t heldFistFrames = 0;
  ReportRows<report::ScrollStatus> scrollObservations;
  ReportRows<report::ScrollStatus> scrollTransitions;
  std::vector<report::ScrollReasonCount> scrollReasonCounts;  // counted in place, copied by snapshots
  std::int32_t scrollStarted = 0;
  std::int32_t scrollDeltaFrames = 0;
  std::int32_t scrollCancelled = 0;
  std::optional<std::vector<std::string>> backgroundOrder;
  std::int32_t backgroundOffset = 0;
  std::int32_t backgroundOrderRevision = 0;
  std::int32_t backgroundOrderSaveCount = 0;
  float backgroundContinuousOffsetMetres = 0;
  std::string backgroundMotionPhase;
  float backgroundMotionVelocityMetresPerSecond = 0;
  bool backgroundMotionActive = false;
  bool backgroundEdgeScrolling = false;
  double scrollStartDistanceMetres = 0.012;
  double scrollReverseDistanceMetres = 0;
  double scrollExitSeconds = 0.15;
  double scrollCooldownSeconds = 0.25;
  bool scrollContinuousContactBidirectional = true;
  bool scrollReversalEndsOperation = false;
  double pickerScrollStartDistanceMetres = 0.025;
  double pickerScrollReverseDistanceMetres = 0.003;
  bool pickerScrollContinuousContactBidirectional = false;
  float scrollMaximumHeadRotationDegrees = 8;
  float backgroundScrollStepMetres = 0;
  float backgroundEdgeDwellSeconds = 0;
  float backgroundEdgeBandMetres = 0;
  std::string scrollInputDefinition{ScrollInputDefinition};
  std::int32_t safariDropConfirmed = 0;
  std::int32_t safariGestureOpened = 0;  // pickers opened by the open-palm swipe
  std::int32_t pickerOpened = 0;
  std::int32_t pickerCancelled = 0;
  std::int32_t safariPageCommitted = 0;
  std::int32_t pickerInputRejected = 0;
  ReportRows<report::PickerStatus> pickerObservations;
  bool pickerVisible = false;
  std::string pickerTransactionId;
  std::string pickerTarget;
  std::string pickerPreviewTab;
  std::string safariGesturePhase = "Idle";
  double safariOpenDistanceMetres = 0.1;
  double safariMovementWindowSeconds = 0.5;
  double pickerTapMovementMetres = 0.018;
  report::EmbeddedRecord upperLocalInstance;
  report::EmbeddedRecord lowerLocalInstance;
  report::EmbeddedRecord geometryParameters;
  bool headPoseObserved = false;
  engine::Vector3 observedHeadPosition;
  engine::Vector3 workspacePosition;
  engine::Quaternion observedHeadRotation;  // zero until the first save
  engine::Quaternion workspaceRotation;     // zero until the first save
  bool settingsOpen = false;
  bool settingsAdjustmentActive = false;
  std::int32_t settingsOwnerSide = -1;
  std::int32_t settingsOpened = 0;
  std::int32_t settingsCommitted = 0;
  std::int32_t settingsCancelled = 0;
  std::int32_t settingsSaveFailed = 0;
  std::uint64_t settingsInputRevision = 0;
  report::EmbeddedRecord committedLayoutSettings;
  report::EmbeddedRecord previewLayoutSettings;
  std::string layoutDepthConvention{LayoutDepthConvention};
  std::string layoutSettingsLoadFailure;
  ReportRows<report::SettingsStatus> settingsObservations;
  ReportRows<report::RayStatus> rayObservations;
  ReportRows<report::RayStatus> rayTransitions;
  std::int32_t rayClicks = 0;
  std::int32_t rayHeld = 0;
  std::int32_t rayDropRequested = 0;
  std::int32_t rayCommitted = 0;
  std::int32_t rayRolledBack = 0;
  std::int32_t rayScrollStarted = 0;
  std::int32_t rayScrollFrames = 0;
  std::int32_t raySettingsCommitted = 0;
  std::int32_t rayRejected = 0;
  double rayHoldSeconds = 0.8;
  double rayShortSeconds = 0.25;
  double rayDoubleGapSeconds = 0.35;
  double rayMoveMetres = 0.025;
  double rayFreezeSeconds = 0.3;
  double rayScrollStartDistanceMetres = 0.012;
  report::EmbeddedRecord rayInput;
  std::string contactDepthConvention{ContactDepthConvention};
  report::EmbeddedRecord handSurfaceVisual;
  report::DiagnosticStatus diagnostics;
  report::EmbeddedRecord follow;
  report::EmbeddedRecord followPrototypeOptions;
  report::EmbeddedRecord movementPrototypeOptions;
  report::EmbeddedRecord movement;
  float movementLayoutAmount = 0;
  std::string movementLayoutTransition = "not observed";
  std::string compensatedBodyScrollDefinition{CompensatedBodyScrollDefinition};
  report::EmbeddedRecord originRecovery;
  report::EmbeddedRecord notificationRecovery;

  OXU_JSON_RECORD(
      OxuSessionReport, schemaVersion, scrollCumulativeDefinition, appVersion, runId, observedAtUtc, contentMode,
      state, failure, realHandAcceptancePassed, agentStartedTest, macConnected, keyboardVisible,
      characterInstantiated, passthroughResumed, calibrated, headTracked, inputAvailable, characterAssetVersion,
      characterDiagnostic, characterConversationDiagnostic, characterFiniteBoundsFit, demoActive,
      demoTransitionGeneration, demoEntries, demoExits, attachStarted, timingCancelled, attached, committed,
      rolledBack, localClicks, workspaceRevision, calibrationEpoch, layout, gesturePhase, upperIdentity,
      lowerIdentity, workspaceMode, singlePose, inputSource, contactDefinition, attachSeconds, calibrationSeconds,
      fistSeconds, freezeSeconds, calibration, calibrationPrototypeOptions, spatialObservationDefinition,
      startupObservations, movementObservations, maximumTimingMotionMetres, palmContactToleranceMetres, hands,
      events, contacts, contactObservations, surfaces, holdingObservations, heldObservedFrames,
      heldPoseUnknownFrames, heldFistFrames, scrollObservations, scrollTransitions, scrollReasonCounts,
      scrollStarted, scrollDeltaFrames, scrollCancelled, backgroundOrder, backgroundOffset, backgroundOrderRevision,
      backgroundOrderSaveCount, backgroundContinuousOffsetMetres, backgroundMotionPhase,
      backgroundMotionVelocityMetresPerSecond, backgroundMotionActive, backgroundEdgeScrolling,
      scrollStartDistanceMetres, scrollReverseDistanceMetres, scrollExitSeconds, scrollCooldownSeconds,
      scrollContinuousContactBidirectional, scrollReversalEndsOperation, pickerScrollStartDistanceMetres,
      pickerScrollReverseDistanceMetres, pickerScrollContinuousContactBidirectional,
      scrollMaximumHeadRotationDegrees, backgroundScrollStepMetres, backgroundEdgeDwellSeconds,
      backgroundEdgeBandMetres, scrollInputDefinition, safariDropConfirmed, safariGestureOpened, pickerOpened,
      pickerCancelled, safariPageCommitted, pickerInputRejected, pickerObservations, pickerVisible,
      pickerTransactionId, pickerTarget, pickerPreviewTab, safariGesturePhase, safariOpenDistanceMetres,
      safariMovementWindowSeconds, pickerTapMovementMetres, upperLocalInstance, lowerLocalInstance,
      geometryParameters, headPoseObserved, observedHeadPosition, workspacePosition, observedHeadRotation,
      workspaceRotation, settingsOpen, settingsAdjustmentActive, settingsOwnerSide, settingsOpened,
      settingsCommitted, settingsCancelled, settingsSaveFailed, settingsInputRevision, committedLayoutSettings,
      previewLayoutSettings, layoutDepthConvention, layoutSettingsLoadFailure, settingsObservations,
      rayObservations, rayTransitions, rayClicks, rayHeld, rayDropRequested, rayCommitted, rayRolledBack,
      rayScrollStarted, rayScrollFrames, raySettingsCommitted, rayRejected, rayHoldSeconds, rayShortSeconds,
      rayDoubleGapSeconds, rayMoveMetres, rayFreezeSeconds, rayScrollStartDistanceMetres, rayInput,
      contactDepthConvention, handSurfaceVisual, diagnostics, follow, followPrototypeOptions,
      movementPrototypeOptions, movement, movementLayoutAmount, movementLayoutTransition,
      compensatedBodyScrollDefinition, originRecovery, notificationRecovery)

  // --- Operations (main thread only) ---

  // The immutable copy handed to the writer.
  [[nodiscard]] std::shared_ptr<OxuSessionReport> Snapshot() const { return std::make_shared<OxuSessionReport>(*this); }

  // Copies hand `index`'s sample into `hands`; an index other than 0 or 1 is ignored.
  template <class Sample>
  void RecordHand(int index, const Sample& sample) {
    if (index == 0 || index == 1) report::RecordSample(hands[static_cast<std::size_t>(index)], sample);
  }

  // Appends an event row (the latest 256 are kept) and logs it. `seconds` is the time since the start
  // routine began. Owner "Left" or "Right" embeds copies of that hand's status and contact.
  void EntryEvent(double seconds, std::string_view kind, std::string_view reason, std::string_view source,
                  std::string_view target, std::string_view owner, std::uint64_t transaction);

  // Replaces hand `index`'s current contact row (the live copy; appended rows never change).
  void SetContact(int index, report::ContactStatus row);
  // Marks both live contact rows released (input reset): phase set, surface contact cleared.
  void ReleaseContacts(std::string_view phase);

  // Each takes a copy, or the row itself when moved in (see AddRow).
  template <class Row>
  void AddContactObservation(Row&& row) { AddRow(contactObservations, std::forward<Row>(row), ReportCaps::Rows); }
  template <class Row>
  void AddHoldingObservation(Row&& row) { AddRow(holdingObservations, std::forward<Row>(row), ReportCaps::Rows); }
  template <class Row>
  void AddScrollObservation(Row&& row) { AddRow(scrollObservations, std::forward<Row>(row), ReportCaps::Rows); }
  template <class Row>
  void AddScrollTransition(Row&& row) {
    AddRow(scrollTransitions, std::forward<Row>(row), ReportCaps::ScrollTransitions);
  }
  template <class Row>
  void AddPickerObservation(Row&& row) { AddRow(pickerObservations, std::forward<Row>(row), ReportCaps::Rows); }
  template <class Row>
  void AddSettingsObservation(Row&& row) {
    AddRow(settingsObservations, std::forward<Row>(row), ReportCaps::Rows);
  }
  template <class Row>
  void AddRayObservation(Row&& row) { AddRow(rayObservations, std::forward<Row>(row), ReportCaps::Rows); }
  template <class Row>
  void AddRayTransition(Row&& row) { AddRow(rayTransitions, std::forward<Row>(row), ReportCaps::RayTransitions); }
  void AddStartupObservation(report::StartupObservation row) { AddSpatialObservation(startupObservations, std::move(row)); }
  void AddMovementObservation(report::MovementObservation row) {
    AddSpatialObservation(movementObservations, std::move(row));
  }
  // Appends a frame row (the latest 256 are kept) and returns it; the reference is the live row the
  // frame step completes, valid until the next frame row is added.
  report::FrameStatus& AddFrame(report::FrameStatus row);

  // Counts one natural-scroll frame under its reason. Reasons are listed in order of first
  // appearance; a new reason seen when 48 are listed is not counted.
  void CountScrollReason(std::string_view reason, bool background, bool owned);

  // Keeps the first 32 rows for good and a rolling window of the latest 224.
  template <class Row, class Source>
  static void AddSpatialObservation(ReportRows<Row>& list, Source&& row) {
    if (list.size() >= ReportCaps::SpatialRows) list.DropOldest(ReportCaps::SpatialKeptFirst);
    list.Append(std::forward<Source>(row));
  }

  // Drops the oldest rows so that at most `cap` remain after the append.
  template <class Row, class Source>
  static void AddRow(ReportRows<Row>& list, Source&& row, std::size_t cap) {
    while (list.size() >= cap) list.DropOldest(0);
    list.Append(std::forward<Source>(row));
  }
};

// Compact JSON of a report, keys in declared order.
[[nodiscard]] std::string SerializeEvidence(const OxuSessionReport& report);
// The same text, written into `buffer`'s allocation (its contents dropped): the writer thread hands
// back the previous report's text so that a report of megabytes costs no new allocation.
[[nodiscard]] std::string SerializeEvidence(const OxuSessionReport& report, std::string buffer);

}  // namespace oxu
