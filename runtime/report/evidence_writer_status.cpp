#include "runtime/report/evidence_writer_status.h"

#include "platform/json/writer.h"

namespace oxu {

std::string SerializeWriterStatus(const OxuEvidenceWriterStatus& status) {
  json::Writer w;
  w.BeginObject();
  w.Key("requested"); w.Int(status.requested);
  w.Key("completed"); w.Int(status.completed);
  w.Key("superseded"); w.Int(status.superseded);
  w.Key("failures"); w.Int(status.failures);
  w.Key("retryAttempts"); w.Int(status.retryAttempts);
  w.Key("sidecarFailures"); w.Int(status.sidecarFailures);
  w.Key("lastSequence"); w.Int(status.lastSequence);
  w.Key("terminalRequested"); w.Bool(status.terminalRequested);
  w.Key("terminalCompleted"); w.Bool(status.terminalCompleted);
  w.Key("readBackMatched"); w.Bool(status.readBackMatched);
  w.Key("supersededByNewRun"); w.Bool(status.supersededByNewRun);
  w.Key("snapshotMilliseconds"); w.Double(status.snapshotMilliseconds);
  w.Key("serializationMilliseconds"); w.Double(status.serializationMilliseconds);
  w.Key("writeMilliseconds"); w.Double(status.writeMilliseconds);
  w.Key("verificationMilliseconds"); w.Double(status.verificationMilliseconds);
  w.Key("bytes"); w.Int(status.bytes);
  w.Key("runId"); w.String(status.runId);
  w.Key("state"); w.String(status.state);
  w.Key("error"); w.String(status.error);
  w.Key("sidecarError"); w.String(status.sidecarError);
  w.EndObject();
  return w.Take();
}

}  // namespace oxu
