/*
 * Decouples a save from the view class: one const virtual call copies the view's state into a
 * struct that the caller owns. OxuReportSources refers to the interface through a raw pointer, so
 * the view has to outlive the gathering. That pointer may be null and must be tested before the
 * call.
 */
#pragma once
// What a save reads from the workspace view. Records the view owns arrive as immutable embedded
// copies; the view's touch surfaces as report rows.
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/report/embedded_record.h"
#include "runtime/report/status/surface_status.h"

namespace oxu {

struct OxuReportViewReading {
  std::string layout = "EMPTY";
  std::string upperIdentity;
  std::string lowerIdentity;
  bool singlePageTilted = false;
  bool demoActive = false;
  std::uint64_t demoTransitionGeneration = 0;
  // Touch surfaces whose rectangle still exists.
  std::vector<report::SurfaceStatus> surfaces;
  std::vector<std::string> backgroundOrder;
  std::int32_t backgroundOffset = 0;
  std::int32_t backgroundOrderRevision = 0;
  std::int32_t backgroundOrderSaveCount = 0;
  float backgroundContinuousOffsetMetres = 0;
  std::string backgroundMotionPhase;
  float backgroundMotionVelocityMetresPerSecond = 0;
  bool backgroundMotionActive = false;
  bool backgroundEdgeScrolling = false;
  float backgroundScrollStepMetres = 0;
  float backgroundEdgeDwellSeconds = 0;
  float backgroundEdgeBandMetres = 0;
  bool pickerVisible = false;
  std::string pickerTransactionId;
  std::string pickerTarget;
  std::string pickerPreviewTab;
  report::EmbeddedRecord upperLocalInstance;
  report::EmbeddedRecord lowerLocalInstance;
  report::EmbeddedRecord geometryParameters;
  bool settingsOpen = false;
  bool settingsAdjustmentActive = false;
  // Starts at -1, so an unfilled reading differs from one that reports side 0; the type has to
  // stay signed.
  std::int32_t settingsOwnerSide = -1;
  std::uint64_t settingsInputRevision = 0;
  report::EmbeddedRecord committedLayoutSettings;
  report::EmbeddedRecord previewLayoutSettings;
  std::string layoutSettingsLoadFailure;
  float movementLayoutAmount = 0;
};

class OxuReportViewSource {
 public:
  virtual ~OxuReportViewSource() = default;
  // Fills the caller's object and returns nothing, so a field the implementation skips keeps its
  // earlier value. With a reused reading, `surfaces` and `backgroundOrder` must be replaced, not
  // appended to, or old elements remain.
  virtual void ReadViewForReport(OxuReportViewReading& reading) const = 0;
};

}  // namespace oxu
