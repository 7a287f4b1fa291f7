// The limiter's evidence: its capped lists, the holding schedule and snapshot copies.
#include <gtest/gtest.h>

#include "view/hands/hand_surface_evidence.h"
#include "view/hands/holding_observation_schedule.h"

namespace oxu {
namespace {

// Both lists get the same 241 rows, one past the larger cap, and overflow at opposite ends. The
// sample list evicts its oldest row, so frames 1 to 240 remain; the holding list refuses new rows
// once full, so frames 0 to 179 remain and 241 - 180 = 61 count as dropped.
TEST(HandSurfaceEvidence, ObservationsKeepTheLatest240AndHoldingRowsTheFirst180) {
  OxuHandSurfaceEvidence evidence;
  for (int i = 0; i < 241; ++i) {
    OxuHandSurfaceObservation row;
    row.sampleFrame = i;
    evidence.AppendLatestSample(row);
    OxuHandSurfaceHoldingObservation holding;
    holding.sampleFrame = i;
    evidence.AppendHoldingSample(holding);
  }
  EXPECT_EQ(evidence.samples.size(), 240U);
  EXPECT_EQ(evidence.samples.front().sampleFrame, 1);
  EXPECT_EQ(evidence.samples.back().sampleFrame, 240);
  EXPECT_EQ(evidence.samplesWritten, 241);
  EXPECT_EQ(evidence.samplesEvicted, 1);
  ASSERT_EQ(evidence.holdingSamples.size(), 180U);
  EXPECT_EQ(evidence.holdingSamples.back().sampleFrame, 179);
  EXPECT_EQ(evidence.holdingObservations, 180);
  EXPECT_EQ(evidence.holdingObservationDropped, 61);
}

TEST(HandSurfaceEvidence, SnapshotIsUnaffectedByLaterChanges) {
  OxuHandSurfaceEvidence evidence;
  OxuHandSurfaceObservation row;
  row.key = "content:a";
  evidence.AppendLatestSample(row);
  evidence.petSurface = OxuPetVisibleSurfaceDiagnostics{};
  evidence.petSurface->queries = 3;
  const OxuHandSurfaceEvidence snapshot = evidence.Snapshot();
  // Editing a stored row in place, as well as appending, would expose a snapshot that shared its
  // rows with the live evidence.
  evidence.samples.front().key = "content:b";
  evidence.AppendLatestSample(row);
  evidence.petSurface->queries = 9;
  evidence.releases = 5;
  evidence.leftMode = "palm";
  EXPECT_EQ(snapshot.samples.size(), 1U);
  EXPECT_EQ(snapshot.samples.front().key, "content:a");
  EXPECT_EQ(snapshot.petSurface->queries, 3);
  EXPECT_EQ(snapshot.releases, 0);
  EXPECT_EQ(snapshot.leftMode, "free");
}

TEST(HoldingObservationSchedule, TakesEveryTenthOfASecondThenAtHalfASecondThenEverySecond) {
  OxuHoldingObservationSchedule schedule;
  EXPECT_FALSE(schedule.TryTake(0.0, true));  // inactive
  EXPECT_TRUE(schedule.SetHolding(true, 10.0));
  EXPECT_FALSE(schedule.SetHolding(true, 10.3));  // no restart, no new session
  EXPECT_DOUBLE_EQ(schedule.Started(), 10.0);
  struct Step {
    double now;
    bool current;
    bool taken;
    double next;
  };
  // The rows run in order on one schedule, so each relies on the state the row before it left. A
  // take sets the next time from the moment of the take, not from the missed due time: 11.6 gives
  // 12.6, not 12.5. At 10.45 the tenth would give 10.55, but the start at 10.0 caps it at 10.5.
  const Step steps[] = {
      {10.0, true, true, 10.1},   // at exactly next
      {10.05, true, false, 10.1},
      {10.1, false, false, 10.1},  // a sample of an earlier frame: no take, next unchanged
      {10.1, true, true, 10.2},
      {10.45, true, true, 10.5},   // capped at half a second
      {10.5, true, true, 11.5},
      {11.6, true, true, 12.6},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(schedule.TryTake(step.now, step.current), step.taken) << step.now;
    EXPECT_NEAR(schedule.Next(), step.next, 1e-9) << step.now;
  }
  EXPECT_FALSE(schedule.SetHolding(false, 13.0));
  EXPECT_FALSE(schedule.Active());
  // 20.0 is well past the last due time of 12.6, so only the ended holding can explain the
  // refusal.
  EXPECT_FALSE(schedule.TryTake(20.0, true));
}

}  // namespace
}  // namespace oxu
