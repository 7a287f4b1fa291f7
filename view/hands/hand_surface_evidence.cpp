/*
 * Fills two bounded histories with opposite policies: a full sample queue gives up its oldest row
 * for the new one, while a full holding list keeps its earliest rows and refuses the new one.
 */
#include "view/hands/hand_surface_evidence.h"

#include "platform/engine/base/saturating.h"

namespace oxu {

void OxuHandSurfaceEvidence::AppendLatestSample(Observation observation) {
  if (samples.size() >= SampleCapacity) {
    samples.pop_front();
    engine::SaturatingIncrement(samplesEvicted);
  }
  samples.push_back(std::move(observation));
  engine::SaturatingIncrement(samplesWritten);
}

void OxuHandSurfaceEvidence::AppendHoldingSample(HoldingObservation observation) {
  if (holdingSamples.size() >= HoldingSampleCapacity) {
    engine::SaturatingIncrement(holdingObservationDropped);
    return;
  }
  engine::SaturatingIncrement(holdingObservations);
  holdingSamples.push_back(std::move(observation));
}

}  // namespace oxu
