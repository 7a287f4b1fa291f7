#pragma once
// A component that publishes an evidence record for the report (the ray pointer, the hand display
// limiter): an immutable copy taken when asked.
#include "runtime/report/embedded_record.h"

namespace oxu {

class OxuReportEvidenceSource {
 public:
  virtual ~OxuReportEvidenceSource() = default;
  [[nodiscard]] virtual report::EmbeddedRecord EvidenceForReport() const = 0;
};

}  // namespace oxu
