#pragma once
// The ray pointer's diagnostics record: set-up, counters of reads, drives, edges, refreshes and
// feedback, the last observation and feedback of each hand, the filter options and each hand's
// SDK update clock. The session report embeds a snapshot of it under "rayInput".
#include <cstdint>
#include <deque>
#include <string>

#include "gestures/ray_pointer/ray_observation.h"
#include "gestures/ray_pointer/ray_pointer_stability.h"
#include "gestures/ray_pointer/sdk_update_clock.h"
#include "platform/json/field.h"

namespace oxu {

class RayInputEvidence {
 public:
  static constexpr std::size_t kMaximumNotes = 32;

  std::string implementation =
      "system pointer pose through a bounded One-Euro filter (or the captured pointer unfiltered while a scroll "
      "viewport holds it); index-pinch selector edges; one finite hover-only ray interactor per hand over the "
      "published targets; secondary projection only for a captured scroll";
  bool configured = false;
  bool rawInputModified = false;
  bool automaticUiClicks = false;
  bool trueHandVerified = false;
  std::int32_t finiteSurfaces = 0;
  std::int32_t drives = 0;
  std::int32_t rejectedReads = 0;
  std::int32_t reliableSelects = 0;
  std::int32_t reliableUnselects = 0;
  std::int32_t nativeSelects = 0;
  std::int32_t nativeUnselects = 0;
  std::int32_t interruptions = 0;
  std::int32_t geometryRefreshes = 0;
  std::int32_t geometryRefreshRequests = 0;
  std::int32_t geometryRefreshSkipped = 0;
  std::int32_t feedbackReused = 0;
  std::int32_t feedbackRefreshes = 0;
  std::int32_t feedbackQueries = 0;
  std::int32_t interruptedSelections = 0;
  std::int32_t resumedSelections = 0;
  std::int32_t continuationRejected = 0;
  RayObservation left;
  RayObservation right;
  FeedbackObservation leftFeedback;
  FeedbackObservation rightFeedback;
  StabilityOptions pointerFilter;
  SdkUpdateDiagnostic leftSdkUpdates;
  SdkUpdateDiagnostic rightSdkUpdates;
  std::string sdkUpdateClock =
      "update times are this app's own observation of the SDK hand-updated event on the unscaled clock; the data "
      "version is the SDK's update generation, not a sensor time stamp";
  std::string feedback =
      "a tapered, faded 0.9 mm middle line of at most 32 cm aligned with the query; a 6 mm circle at a finite hit "
      "while hovering and 7 mm while pinching; no filtering of the raw hand or the camera";
  std::deque<std::string> notes;

  // Keeps the latest kMaximumNotes notes.
  void Note(std::string note) {
    if (notes.size() >= kMaximumNotes) notes.pop_front();
    notes.push_back(std::move(note));
  }
  // A copy for the report: its own notes and records.
  [[nodiscard]] RayInputEvidence Snapshot() const { return *this; }

  // The per-side slots (0 left, 1 right).
  [[nodiscard]] RayObservation& Observation(int side) { return side == 0 ? left : right; }
  [[nodiscard]] FeedbackObservation& Feedback(int side) { return side == 0 ? leftFeedback : rightFeedback; }
  [[nodiscard]] SdkUpdateDiagnostic& Updates(int side) { return side == 0 ? leftSdkUpdates : rightSdkUpdates; }

  OXU_JSON_RECORD(RayInputEvidence, implementation, configured, rawInputModified, automaticUiClicks,
                  trueHandVerified, finiteSurfaces, drives, rejectedReads, reliableSelects, reliableUnselects,
                  nativeSelects, nativeUnselects, interruptions, geometryRefreshes, geometryRefreshRequests,
                  geometryRefreshSkipped, feedbackReused, feedbackRefreshes, feedbackQueries, interruptedSelections,
                  resumedSelections, continuationRejected, left, right, leftFeedback, rightFeedback, pointerFilter,
                  leftSdkUpdates, rightSdkUpdates, sdkUpdateClock, feedback, notes)
};

}  // namespace oxu
