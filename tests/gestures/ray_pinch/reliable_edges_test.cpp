/*
 * Drives ReliableEdges, which turns recorded select and unselect edges plus polled pinch reads
 * into changes of one hand's pinch state. A test records edges with Native, polls with Read and
 * compares the returned reason text and flags. A hand has to be read open before a select counts,
 * and an edge counts only if its frame, data version, context and time fit the read that consumes
 * it. A mismatch interrupts the hand until it is seen open again, except that a briefly lost pinch
 * can be taken up through ResumeExistingSelection.
 */
#include "gestures/ray_pinch/reliable_edges.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace oxu {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::string kCtx = "workspace/1";

// One hand's tracker with the engine frame, data version and clock advanced by the test: each read
// happens in a new frame unless the test reuses one.
struct Hand {
  // Passes the current frame and version, so an edge recorded through Native since the last
  // NextFrame call matches this read.
  ReliableEdges::Result Read(bool pinch, double now, bool reliable = true, const std::string& ctx = kCtx) {
    return edges.Read(reliable, pinch, frame, version, now, ctx);
  }
  // Records under kCtx in every case; a test that needs another context, frame or version calls
  // edges.RecordNative itself.
  void Native(bool selected, double at, bool reliable = true) {
    edges.RecordNative(selected, frame, version, at, kCtx, reliable);
  }
  void NextFrame() {
    ++frame;
    ++version;
  }
  // Armed and up at t, then pinched by a select edge at t + 0.02.
  void ArmAndPinch(double t) {
    // A failed ASSERT leaves only this helper, so the calling test would run on. The helper ends
    // in the frame of the select, and callers use NextFrame before their next read.
    ASSERT_EQ(Read(false, t).reason, "rearmed-unpinched");
    NextFrame();
    Native(true, t + 0.02);
    ASSERT_EQ(Read(true, t + 0.02).reason, "sdk-selected");
  }

  ReliableEdges edges;
  int frame = 10;
  int version = 100;
};

// Inheriting Hand gives each test a tracker of its own, while Hand can still be created separately
// where a test needs several.
class ReliableEdgesTest : public ::testing::Test, protected Hand {};

TEST_F(ReliableEdgesTest, ArmedHandTurnsOneFreshEdgePerReadIntoAPinchAndARelease) {
  const auto armed = Read(false, 0.0);
  EXPECT_EQ(armed.reason, "rearmed-unpinched");
  EXPECT_TRUE(armed.rearmed);
  EXPECT_FALSE(armed.down);

  NextFrame();
  Native(true, 0.02);
  const auto down = Read(true, 0.02);
  EXPECT_EQ(down.reason, "sdk-selected");
  EXPECT_TRUE(down.selected);
  EXPECT_TRUE(down.down);
  EXPECT_EQ(down.selects, 1u);

  NextFrame();
  const auto held = Read(true, 0.04);
  EXPECT_EQ(held.reason, "current");
  EXPECT_FALSE(held.selected);
  EXPECT_TRUE(held.down);

  NextFrame();
  Native(false, 0.06);
  const auto up = Read(false, 0.06);
  EXPECT_EQ(up.reason, "sdk-unselected");
  EXPECT_TRUE(up.unselected);
  EXPECT_FALSE(up.down);
  // The release read already reports the hand as armed, with no separate open read in between.
  EXPECT_TRUE(up.rearmed);
  EXPECT_EQ(up.unselects, 1u);
  EXPECT_EQ(up.rawSelects, 1u);
  EXPECT_EQ(up.rawUnselects, 1u);
}

TEST_F(ReliableEdgesTest, AHandArrivingPinchedIsNotArmedUntilItOpens) {
  // This edge fits the read in frame, version and time, yet it is refused because no open read
  // came first. It is not kept for later either: selects is still 0 once the hand opens.
  Native(true, 0.0);
  auto r = Read(true, 0.0);
  EXPECT_EQ(r.reason, "await-reliable-unpinched");
  EXPECT_FALSE(r.selected);
  EXPECT_FALSE(r.rearmed);
  NextFrame();
  r = Read(true, 0.02);
  EXPECT_EQ(r.reason, "await-reliable-unpinched");
  NextFrame();
  r = Read(false, 0.04);
  EXPECT_EQ(r.reason, "rearmed-unpinched");
  EXPECT_EQ(r.selects, 0u);
}

TEST_F(ReliableEdgesTest, StaleOrAmbiguousEdgesInterruptTheArmedHand) {
  struct Case {
    const char* name;
    std::function<void(Hand&)> record;
    bool pinch;
  };
  // All rows are read at 0.1. The old edge is stamped -0.0001, which makes it 0.1001 s old, and
  // the late one lies 0.01 s ahead of the read.
  const Case cases[] = {
      {"edge from the previous frame",
       [](Hand& t) { t.edges.RecordNative(true, t.frame - 1, t.version, 0.1, kCtx, true); }, true},
      {"edge with another data version",
       [](Hand& t) { t.edges.RecordNative(true, t.frame, t.version + 1, 0.1, kCtx, true); }, true},
      {"edge under another context",
       [](Hand& t) { t.edges.RecordNative(true, t.frame, t.version, 0.1, "settings:2/x", true); },
       true},
      {"edge from an unreliable source", [](Hand& t) { t.Native(true, 0.1, false); }, true},
      {"edge older than 0.1 s", [](Hand& t) { t.Native(true, 0.1 - 0.1001); }, true},
      {"edge later than the read", [](Hand& t) { t.Native(true, 0.11); }, true},
      {"select while the read sees the hand open", [](Hand& t) { t.Native(true, 0.1); }, false},
      {"two edges in one read",
       [](Hand& t) {
         t.Native(true, 0.1);
         t.Native(false, 0.1);
       },
       false},
      {"a fifth event while four are pending",
       [](Hand& t) {
         // Alternates from i = 0 to 4, so the last edge is a select and agrees with the pinched
         // read, which is refused all the same.
         for (int i = 0; i < 5; ++i) t.Native(i % 2 == 0, 0.1);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new tracker per row keeps one interruption from leaking into the next case.
    Hand t;
    ASSERT_EQ(t.Read(false, 0.0).reason, "rearmed-unpinched");
    t.NextFrame();
    c.record(t);
    const auto r = t.Read(c.pinch, 0.1);
    EXPECT_EQ(r.reason, "stale-or-ambiguous-sdk-edge");
    EXPECT_FALSE(r.rearmed);
    EXPECT_FALSE(r.selected);
    // The pending queue was flushed: the next open read re-arms cleanly.
    t.NextFrame();
    EXPECT_EQ(t.Read(false, 0.12).reason, "rearmed-unpinched");
  }
}

TEST_F(ReliableEdgesTest, OverflowDropsEventsButStillCountsThem) {
  Read(false, 0.0);
  NextFrame();
  // Six alternating edges make three selects and three unselects; the raw counters include those
  // that found no room in the queue.
  for (int i = 0; i < 6; ++i) Native(i % 2 == 0, 0.01);
  const auto r = Read(true, 0.01);
  EXPECT_EQ(r.rawSelects, 3u);
  EXPECT_EQ(r.rawUnselects, 3u);
  EXPECT_EQ(r.reason, "stale-or-ambiguous-sdk-edge");
}

TEST_F(ReliableEdgesTest, ReadClockMustStayContinuous) {
  Read(false, 0.0);
  NextFrame();
  EXPECT_EQ(Read(false, 0.12).reason, "current");  // exactly the longest gap
  NextFrame();
  // 0.25 - 0.12 = 0.13 s, just past the limit. The read at 0.3 comes 0.05 s later and arms the
  // hand, and 0.29 after that runs backwards, which is refused like a gap.
  const auto gap = Read(false, 0.25);
  EXPECT_EQ(gap.reason, "input-clock-or-gap");
  EXPECT_FALSE(gap.rearmed);
  NextFrame();
  EXPECT_EQ(Read(false, 0.3).reason, "rearmed-unpinched");  // the gap read restarted the clock
  NextFrame();
  EXPECT_EQ(Read(false, 0.29).reason, "input-clock-or-gap");
  NextFrame();
  EXPECT_EQ(Read(false, kNaN).reason, "invalid-clock-no-release");
}

TEST_F(ReliableEdgesTest, PinchChangesWithoutMatchingEdgesInterrupt) {
  Read(false, 0.0);
  NextFrame();
  const auto r = Read(true, 0.02);
  EXPECT_EQ(r.reason, "native-state-without-sdk-edge");
  EXPECT_FALSE(r.rearmed);

  Hand again;
  again.ArmAndPinch(0.0);
  again.NextFrame();
  // A second select while the hand is already down contradicts the tracked state, although its
  // frame, version and time all fit.
  again.Native(true, 0.04);
  EXPECT_EQ(again.Read(true, 0.04).reason, "inconsistent-sdk-edge");
  EXPECT_EQ(again.edges.InterruptedSelections(), 1);
  EXPECT_TRUE(again.edges.Snapshot().wasInterrupted);
  // Snapshot reports its own reason text, so a caller has to look at wasInterrupted to learn of
  // the interruption.
  EXPECT_EQ(again.edges.Snapshot().reason, "snapshot");
}

TEST_F(ReliableEdgesTest, BrieflyLostPinchCanBeResumedWithinTheContinuationWindow) {
  struct Case {
    const char* name;
    double lostAt;       // the unreliable read (last reliable read at 0.02)
    double returnAt;     // reliable pinched read, then the resume in the same frame
    std::string returnContext;
    bool resumeInOtherFrame;
    bool resumes;
  };
  // Two limits apply: loss at most 0.12 s after the last reliable read, and return at most 0.3 s
  // after the loss. Lost at 0.06 and back at 0.3 is 0.24 s and resumes; back at 0.37 is 0.31 s and
  // does not. The second row starts at 0.0625, which binary floating point holds exactly, so the
  // difference lands on 0.3 itself.
  const Case cases[] = {
      {"back within 0.3 s", 0.06, 0.3, kCtx, false, true},
      {"back 0.3 s after the loss", 0.0625, 0.3625, kCtx, false, true},
      {"back after 0.3 s", 0.06, 0.37, kCtx, false, false},
      {"lost more than 0.12 s after the last reliable read", 0.15, 0.2, kCtx, false, false},
      {"context changed meanwhile", 0.06, 0.1, "settings:3", false, false},
      {"resume asked for another frame", 0.06, 0.1, kCtx, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hand t;
    t.ArmAndPinch(0.0);
    t.NextFrame();
    const auto lost = t.Read(true, c.lostAt, false);
    EXPECT_EQ(lost.reason, "unreliable-no-release");
    EXPECT_FALSE(lost.down);
    t.NextFrame();
    const auto back = t.Read(true, c.returnAt, true, c.returnContext);
    // The returning read never restores the pinch by itself, even when a resume is possible; the
    // explicit call below has to do it.
    EXPECT_EQ(back.reason, "await-reliable-unpinched");
    const int resumeFrame = c.resumeInOtherFrame ? t.frame + 1 : t.frame;
    EXPECT_EQ(t.edges.ResumeExistingSelection(resumeFrame, t.version, c.returnAt, c.returnContext), c.resumes);
    const auto after = t.edges.Snapshot();
    EXPECT_EQ(after.down, c.resumes);
    EXPECT_EQ(after.rearmed, c.resumes);
    EXPECT_EQ(t.edges.ResumedSelections(), c.resumes ? 1 : 0);
    EXPECT_EQ(t.edges.ContinuationRejected(), c.resumes ? 0 : 1);
    if (c.resumes) {
      // The resumed pinch ends with an ordinary unselect edge.
      t.NextFrame();
      t.Native(false, c.returnAt + 0.02);
      EXPECT_EQ(t.Read(false, c.returnAt + 0.02).reason, "sdk-unselected");
    }
  }
}

TEST_F(ReliableEdgesTest, ResumeNeedsAnInterruptionAndFreshPinchedRead) {
  // Refused on a tracker that has not been read yet. The attempt still counts as the first of the
  // two rejections checked at the end.
  EXPECT_FALSE(edges.ResumeExistingSelection(frame, version, 0.0, kCtx));
  ArmAndPinch(0.0);
  NextFrame();
  // The loss at 0.04 and the return at 0.06 are within both time limits, so without the Interrupt
  // call this pinch could be resumed.
  Read(true, 0.04, false);
  // Explicit interruption forgets the continuation.
  edges.Interrupt();
  NextFrame();
  Read(true, 0.06);
  EXPECT_FALSE(edges.ResumeExistingSelection(frame, version, 0.06, kCtx));
  EXPECT_EQ(edges.ContinuationRejected(), 2);
}

}  // namespace
}  // namespace oxu
