#pragma once
// Timing and writer diagnostics of the session report, with its frame rows.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/json/field.h"
#include "runtime/report/evidence/evidence_writer_status.h"
#include "runtime/report/rolling_rows.h"

namespace oxu::report {

struct FrameStatus {
  double seconds = 0;
  double intervalMilliseconds = 0;
  double inputMilliseconds = 0;  // set at the end of the frame step
  double previousSnapshotMilliseconds = 0;
  bool available = false;
  std::string gesturePhase;
  std::string source;
  std::int32_t leftDataVersion = 0;
  std::int32_t rightDataVersion = 0;
  std::int32_t gen0Collections = 0;
  double leftSampledAt = 0;
  double rightSampledAt = 0;

  OXU_JSON_RECORD(FrameStatus, seconds, intervalMilliseconds, inputMilliseconds, previousSnapshotMilliseconds,
                  available, gesturePhase, source, leftDataVersion, rightDataVersion, gen0Collections,
                  leftSampledAt, rightSampledAt)
};

struct DiagnosticStatus {
  static constexpr std::string_view SaveModeText =
      "immutable main-thread snapshot; compact JSON and atomic single-writer disk on background thread";

  std::string saveMode{SaveModeText};
  std::int64_t frameCount = 0;
  std::int64_t observationGaps = 0;
  std::int64_t snapshots = 0;
  std::int64_t repeatedRayRearmsSuppressed = 0;
  std::int64_t continuousViewEventsSuppressed = 0;
  double maximumFrameIntervalMilliseconds = 0;
  double maximumInputMilliseconds = 0;
  double lastSnapshotMilliseconds = 0;
  double maximumSnapshotMilliseconds = 0;
  std::int32_t gen0Collections = 0;
  std::optional<OxuEvidenceWriterStatus> writer;  // as it was when the save began
  // The latest 256, held by value and copied into every snapshot: the frame step completes its own
  // row after a save in the same step may already have taken a snapshot.
  RollingRows<FrameStatus, 256> frames;

  OXU_JSON_RECORD(DiagnosticStatus, saveMode, frameCount, observationGaps, snapshots, repeatedRayRearmsSuppressed,
                  continuousViewEventsSuppressed, maximumFrameIntervalMilliseconds, maximumInputMilliseconds,
                  lastSnapshotMilliseconds, maximumSnapshotMilliseconds, gen0Collections, writer, frames)
};

}  // namespace oxu::report
