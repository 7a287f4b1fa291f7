#pragma once
// Hands the report a snapshot of the hand display limiter's evidence at save time.
#include "platform/engine/core/ref.h"
#include "runtime/report/sources/report_evidence_source.h"
#include "view/hands/hand_surface_visual.h"

namespace oxu {

class OxuHandSurfaceReportReader final : public OxuReportEvidenceSource {
 public:
  explicit OxuHandSurfaceReportReader(engine::Ref<OxuMockHandSurfaceVisual> limiter) : limiter_(std::move(limiter)) {}
  [[nodiscard]] report::EmbeddedRecord EvidenceForReport() const override {
    if (!limiter_) return {};
    return report::EmbeddedRecord::Of(limiter_->Report().Snapshot());
  }

 private:
  engine::Ref<OxuMockHandSurfaceVisual> limiter_;
};

}  // namespace oxu
