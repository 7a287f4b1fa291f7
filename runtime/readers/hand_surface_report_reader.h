#pragma once
// Hands the report a snapshot of the hand display limiter's evidence at save time; its rows are
// kept between saves by the runtime's OxuHandSurfaceSampleRows.
#include "platform/engine/core/ref.h"
#include "runtime/readers/hand_surface_sample_rows.h"
#include "runtime/report/sources/report_evidence_source.h"
#include "view/hands/hand_surface_visual.h"

namespace oxu {

class OxuHandSurfaceReportReader final : public OxuReportEvidenceSource {
 public:
  OxuHandSurfaceReportReader(engine::Ref<OxuMockHandSurfaceVisual> limiter, OxuHandSurfaceSampleRows& rows)
      : limiter_(std::move(limiter)), rows_(&rows) {}
  [[nodiscard]] report::EmbeddedRecord EvidenceForReport() const override { return rows_->Snapshot(limiter_); }

 private:
  engine::Ref<OxuMockHandSurfaceVisual> limiter_;
  OxuHandSurfaceSampleRows* rows_;
};

}  // namespace oxu
