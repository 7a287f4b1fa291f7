#pragma once
// The evidence writer's account of its own work: what `Current` returns, what the sidecar file holds
// and what the session report embeds as its writer diagnostics. Fields are in JSON key order.
#include <cstdint>
#include <string>

#include "platform/json/field.h"

namespace oxu {

struct OxuEvidenceWriterStatus {
  std::int64_t requested = 0;
  std::int64_t completed = 0;
  std::int64_t superseded = 0;  // dropped from the slot, plus writes skipped for a newer writer
  std::int64_t failures = 0;
  std::int64_t retryAttempts = 0;
  std::int64_t sidecarFailures = 0;
  std::int64_t lastSequence = 0;
  bool terminalRequested = false;
  bool terminalCompleted = false;
  bool readBackMatched = false;
  bool supersededByNewRun = false;
  double snapshotMilliseconds = 0;
  double serializationMilliseconds = 0;
  double writeMilliseconds = 0;
  double verificationMilliseconds = 0;
  std::int64_t bytes = 0;
  std::string runId;
  std::string state;
  std::string error;
  std::string sidecarError;

  OXU_JSON_RECORD(OxuEvidenceWriterStatus, requested, completed, superseded, failures, retryAttempts,
                  sidecarFailures, lastSequence, terminalRequested, terminalCompleted, readBackMatched,
                  supersededByNewRun, snapshotMilliseconds, serializationMilliseconds, writeMilliseconds,
                  verificationMilliseconds, bytes, runId, state, error, sidecarError)

  friend bool operator==(const OxuEvidenceWriterStatus&, const OxuEvidenceWriterStatus&) = default;
};

// Compact JSON of a status, keys in declared order.
[[nodiscard]] std::string SerializeWriterStatus(const OxuEvidenceWriterStatus& status);

}  // namespace oxu
