#pragma once
// The runtime's two small views onto the ray pointer's world: the hand sampler as the rig the
// pointer builds its hands from, and the pointer's diagnostics as a report evidence source.
#include "gestures/ray_pointer/ray_hand_rig.h"
#include "gestures/ray_pointer/workspace_ray_input.h"
#include "runtime/report/sources/report_evidence_source.h"
#include "runtime/hands/workspace_hands.h"

namespace oxu {

class OxuWorkspaceRayHandRig final : public OxuRayHandRig {
 public:
  explicit OxuWorkspaceRayHandRig(const OxuWorkspaceHands& hands) noexcept : hands_(hands) {}
  [[nodiscard]] engine::Ref<engine::GameObject> VisualRig() const override { return hands_.VisualRig(); }
  [[nodiscard]] engine::Ref<xr::TrackedHand> GetRawTracking(int index) const override {
    return index == 0 || index == 1 ? hands_.GetRawTracking(index) : nullptr;
  }

 private:
  const OxuWorkspaceHands& hands_;
};

class OxuRayInputReportSource final : public OxuReportEvidenceSource {
 public:
  explicit OxuRayInputReportSource(engine::Ref<OxuWorkspaceRayInput> input) : input_(std::move(input)) {}
  [[nodiscard]] report::EmbeddedRecord EvidenceForReport() const override {
    return input_ ? report::EmbeddedRecord::Of(input_->EvidenceSnapshot()) : report::EmbeddedRecord{};
  }

 private:
  engine::Ref<OxuWorkspaceRayInput> input_;
};

}  // namespace oxu
