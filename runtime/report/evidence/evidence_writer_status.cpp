#include "runtime/report/evidence/evidence_writer_status.h"

#include "platform/json/record_io.h"

namespace oxu {

std::string SerializeWriterStatus(const OxuEvidenceWriterStatus& status) { return json::ToJson(status); }

}  // namespace oxu
