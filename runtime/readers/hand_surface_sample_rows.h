#pragma once
// The hand display limiter's latest observations as the report last took them. The limiter keeps
// them in a deque, which a plain copy of its evidence duplicates whole on every save (240 rows and
// their texts, on the frame thread). These rows are shared with the snapshots instead, in the
// report's append-only chunks, so a save copies only the rows written since the one before.
// Frame thread only; the snapshots it hands out are immutable.
#include <cstdint>

#include "platform/engine/core/ref.h"
#include "runtime/report/embedded_record.h"
#include "runtime/report/shared_rows.h"
#include "view/hands/hand_surface_evidence.h"

namespace oxu {

class OxuMockHandSurfaceVisual;

class OxuHandSurfaceSampleRows {
 public:
  using Evidence = OxuHandSurfaceEvidence;
  using Rows = report::SharedRows<Evidence::Observation>;

  // A snapshot of the limiter's evidence, written as a plain copy of it would be; absent without
  // the limiter. Another limiter than the last call's starts the rows anew.
  [[nodiscard]] report::EmbeddedRecord Snapshot(const engine::Ref<OxuMockHandSurfaceVisual>& limiter);
  // The same for `live`; `sameRecord` false when it is not the record the previous call read.
  [[nodiscard]] report::EmbeddedRecord Snapshot(const Evidence& live, bool sameRecord);

 private:
  // Brings the rows up to `live.samples`.
  void Follow(const Evidence& live, bool sameRecord);

  engine::Ref<OxuMockHandSurfaceVisual> owner_;
  Rows rows_;
  std::int32_t written_ = 0;  // live.samplesWritten when the rows were last brought up to it
};

}  // namespace oxu
