// The report's snapshots of the hand display limiter's evidence share the observation rows kept
// between saves; each must still read exactly as a plain copy taken at its save would.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/json/record_io.h"
#include "runtime/readers/hand_surface_sample_rows.h"

namespace oxu {
namespace {

using Evidence = OxuHandSurfaceEvidence;

// Distinct rows, told apart from another record's by `salt`; every fifth carries texts too long
// for the small-string buffer.
void Write(Evidence& live, int count, int salt = 0) {
  for (int i = 0; i < count; ++i) {
    const int n = live.samplesWritten;
    Evidence::Observation row;
    row.hand = (n % 2 == 0 ? "left " : "right ") + std::to_string(salt);
    row.mode = n % 5 == 0 ? "index-prewarm with a reason long enough to leave the buffer " + std::to_string(n) : "palm";
    if (n % 3 == 0) row.key = "panel-" + std::to_string(n);
    row.seconds = n * 0.5;
    row.currentFrame = n;
    row.rawPalmDepth = static_cast<float>(n) * 0.001F;
    live.AppendLatestSample(std::move(row));
  }
  // The rest of the record moves on too.
  ++live.palmModeFrames;
  live.leftMode = live.samplesWritten % 2 == 0 ? "palm" : "free";
  if (live.holdingSamples.size() < 4) live.AppendHoldingSample({});
}

struct Taken {
  report::EmbeddedRecord snapshot;
  std::string expected;  // a plain copy of the record, written when the snapshot was taken
};

TEST(HandSurfaceSampleRows, EverySnapshotReadsAsThePlainCopyOfItsSave) {
  // Rows written before each save: across chunk edges, up to and past the cap, and more than it
  // holds between two saves.
  const std::vector<int> steps = {0, 1, 30, 1, 0, 33, 64, 111, 1, 239, 240, 241, 500, 3, 32, 31, 97};
  OxuHandSurfaceSampleRows rows;
  Evidence live;
  std::vector<Taken> taken;
  for (std::size_t step = 0; step < steps.size(); ++step) {
    SCOPED_TRACE(step);
    Write(live, steps[step]);
    taken.push_back({rows.Snapshot(live, true), json::ToJson(live)});
    EXPECT_EQ(json::ToJson(taken.back().snapshot), taken.back().expected);
    // Some snapshots are let go before they are written, so that their chunks come round again.
    if (step % 3 == 1) taken[step - 1].snapshot = {};
  }
  for (std::size_t step = 0; step < taken.size(); ++step) {
    SCOPED_TRACE(step);
    if (taken[step].snapshot) {
      EXPECT_EQ(json::ToJson(taken[step].snapshot), taken[step].expected);
    }
  }
}

TEST(HandSurfaceSampleRows, RowsTheCountDoesNotVouchForAreTakenAgain) {
  struct Case {
    const char* name;
    int writtenBefore;  // rows of the record the previous snapshot read
    int writtenNow;     // rows of the record this snapshot reads
    bool sameRecord;
    bool saturate;  // the record's count stops at its maximum
  };
  const std::vector<Case> cases = {
      {"another record with more rows", 40, 70, false, false},
      {"another record with fewer rows", 70, 40, false, false},
      {"another record, as many rows", 50, 50, false, false},
      {"the count went back", 70, 10, true, false},
      {"a saturated count", 250, 260, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OxuHandSurfaceSampleRows rows;
    Evidence before;
    Write(before, c.writtenBefore);
    if (c.saturate) before.samplesWritten = std::numeric_limits<std::int32_t>::max();
    const auto first = rows.Snapshot(before, true);
    Evidence now;
    if (c.saturate) {
      now = before;
      Write(now, c.writtenNow - c.writtenBefore);
    } else {
      Write(now, c.writtenNow, 1);
    }
    EXPECT_EQ(json::ToJson(rows.Snapshot(now, c.sameRecord)), json::ToJson(now));
    EXPECT_EQ(json::ToJson(first), json::ToJson(before));
  }
}

TEST(HandSurfaceSampleRows, SnapshotsWrittenOnAnotherThreadKeepTheirRows) {
  OxuHandSurfaceSampleRows rows;
  Evidence live;
  std::vector<Taken> taken;
  for (int save = 0; save < 12; ++save) {
    Write(live, 37);
    taken.push_back({rows.Snapshot(live, true), json::ToJson(live)});
  }
  // The writer reads the snapshots while the frame thread goes on writing rows and taking more.
  std::vector<std::string> written(taken.size());
  std::thread writer([&] {
    for (std::size_t i = 0; i < taken.size(); ++i) written[i] = json::ToJson(taken[i].snapshot);
  });
  for (int save = 0; save < 12; ++save) {
    Write(live, 29);
    const auto more = rows.Snapshot(live, true);
    EXPECT_EQ(json::ToJson(more), json::ToJson(live));
  }
  writer.join();
  for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(written[i], taken[i].expected) << i;
}

}  // namespace
}  // namespace oxu
