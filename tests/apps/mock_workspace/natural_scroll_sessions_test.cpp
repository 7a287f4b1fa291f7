// Hand-sweep scrolling played through the whole program: a fingertip sweeps the background list and
// then a page; the checks read the report the writer left on disk. The list coasts on after a
// sweep that leaves its surface, and stops where it stands when the sweep is cancelled.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/apps/mock_workspace/program_run.h"

namespace oxu {
namespace {

using testing::ReadText;

class NaturalScrollSessions : public testing::ProgramRun {
 protected:
  NaturalScrollSessions() : ProgramRun("oxu-scroll-") {}
  const std::string kSession = kRoot + "/sessions/natural-scroll.json";

  // The last transition row of the sweep on `source` whose reason is `reason`.
  static json::Document Transition(const json::Document& report, const std::string& source, const std::string& reason) {
    json::Document found;
    for (const auto& row : report["scrollTransitions"]) {
      if (row["capturedScrollViewport"].get<std::string>().rfind(source, 0) == 0 &&
          row["reason"].get<std::string>() == reason) {
        found = row;
      }
    }
    return found;
  }
};

TEST_F(NaturalScrollSessions, ASweepScrollsTheListWhichCoastsAfterTheHandLeavesThenAPage) {
  const auto report = RunText(ReadText(kSession));
  EXPECT_EQ(report["scrollStarted"].get<long>(), 2) << "one sweep on the list, one on the page";
  EXPECT_EQ(report["scrollCancelled"].get<long>(), 0);
  EXPECT_GT(report["scrollDeltaFrames"].get<long>(), 40);

  // The list: the sweep moved it, and it moved further once the finger had left.
  const auto left = Transition(report, "background:list", "CONTACT_LEFT_SURFACE");
  ASSERT_FALSE(left.is_null());
  EXPECT_EQ(left["phase"].get<std::string>(), "ReturnWait");
  EXPECT_GT(left["cumulativeAcceptedMetres"].get<double>(), 0.05);
  const double atExit = left["scrollOffsetAfterMetres"].get<double>();
  EXPECT_GT(atExit, 0.05);
  EXPECT_GT(report["backgroundContinuousOffsetMetres"].get<double>(), atExit + 0.01) << "the list coasts";
  EXPECT_EQ(report["backgroundMotionActive"].get<bool>(), false) << "and comes to rest";

  // The page: its text moved towards the end while the finger swept up over it.
  const auto page = Transition(report, "content:", "CONTACT_LEFT_SURFACE");
  ASSERT_FALSE(page.is_null());
  EXPECT_EQ(page["operation"].get<long>(), 2);
  EXPECT_GT(page["cumulativeAcceptedMetres"].get<double>(), 0.05);
  long pageScrolls = 0;
  for (const auto& row : report["events"]) {
    pageScrolls += row["reason"].get<std::string>().rfind("local-scroll:", 0) == 0 ? 1 : 0;
  }
  EXPECT_GT(pageScrolls, 0);
  bool movedPage = false;
  for (const auto& row : report["scrollObservations"]) {
    if (row["source"].get<std::string>().rfind("content:", 0) == 0 && row["appliedOffsetValid"].get<bool>() &&
        row["scrollOffsetAfterMetres"].get<double>() > row["scrollOffsetMetres"].get<double>()) {
      movedPage = true;
    }
  }
  EXPECT_TRUE(movedPage);
}

// Tracking of the sweeping hand is lost in the middle of the sweep: the sweep is cancelled and the
// list stops where it stands instead of coasting.
TEST_F(NaturalScrollSessions, ASweepCancelledOnTheListStopsItAtOnce) {
  std::string text = ReadText(kSession);
  const std::string leave =
      R"({"time": 6.0, "target": "background:list", "targetOffset": [0, 0.07], "targetDepth": -0.12},)";
  const std::string lost =
      R"({"time": 5.8, "tracked": false, "target": "background:list", "targetOffset": [0, 0.04], "targetDepth": -0.005},
            {"time": 6.4, "tracked": true, "pose": "relaxed", "palm": [0.25, 1.05, 0.1], "rotation": [0, 0, -90]},)";
  const auto at = text.find(leave);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, leave.size(), lost);
  const auto sweepEnd = text.find(R"({"time": 5.9, "target": "background:list")");
  ASSERT_NE(sweepEnd, std::string::npos);
  text.erase(sweepEnd, text.find('\n', sweepEnd) - sweepEnd + 1);

  const auto report = RunText(text);
  const auto cancelled = Transition(report, "background:list", "TRACKING_UNRELIABLE");
  ASSERT_FALSE(cancelled.is_null()) << "the lost hand cancels the sweep";
  EXPECT_EQ(report["scrollCancelled"].get<long>(), 1);
  const double atCancel = cancelled["scrollOffsetAfterMetres"].get<double>();
  EXPECT_GT(atCancel, 0.02);
  EXPECT_NEAR(report["backgroundContinuousOffsetMetres"].get<double>(), atCancel, 0.002) << "no coasting";
}

// Turning the head in the middle of a sweep: over the list, more than 8 degrees away from where the
// head was when the list was first touched makes the frames unstable and cancels the sweep; over a
// page only an unusable head pose would, so the same turn leaves its sweep running.
TEST_F(NaturalScrollSessions, AHeadTurnCancelsASweepOverTheListButNotOverAPage) {
  struct Case {
    const char* name;
    std::vector<std::pair<double, double>> turns;  // extra head keyframes: time, yaw in degrees
    const char* source;                            // the sweep looked at
    bool cancelled;
  };
  const Case cases[] = {
      {"7 degrees over the list", {{5.4, 20}, {5.6, 27}}, "background:list", false},
      {"10 degrees over the list", {{5.4, 20}, {5.6, 30}}, "background:list", true},
      {"12 degrees over the page", {{15.2, 0}, {15.45, 12}}, "content:", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json::Document session = json::ParseDocument(ReadText(kSession));
    json::Document& head = session["head"];
    // Each extra keyframe goes before the first original one that comes later.
    for (const auto& [at, yaw] : c.turns) {
      const auto later = std::find_if(head.begin(), head.end(),
                                      [at = at](const auto& k) { return k["time"].template get<double>() > at; });
      head.insert(later, json::Document{{"time", at}, {"rotation", {0, yaw, 0}}});
    }
    const auto report = RunText(session.dump());
    const bool unstable = !Transition(report, c.source, "REFERENCE_UNSTABLE").is_null();
    EXPECT_EQ(unstable, c.cancelled);
    EXPECT_EQ(Transition(report, c.source, "CONTACT_LEFT_SURFACE").is_null(), c.cancelled)
        << "a sweep left running ends when the finger leaves";
  }
}

// Input focus lost in the middle of a sweep over the list: the input reset interrupts the sweep
// and writes its transition from the hand's last row, with no contact sample of its own.
TEST_F(NaturalScrollSessions, AnInterruptedSweepLeavesATransitionBuiltFromItsLastRow) {
  json::Document session = json::ParseDocument(ReadText(kSession));
  session["events"] = json::Document::array({{{"time", 5.6}, {"type", "input-focus-lost"}},
                                             {{"time", 6.2}, {"type", "input-focus-acquired"}}});
  const auto report = RunText(session.dump());
  const auto row = Transition(report, "background:list", "INPUT_RELEASED");
  ASSERT_FALSE(row.is_null());
  EXPECT_EQ(row["hand"].get<std::string>(), "Right");
  EXPECT_EQ(row["source"].get<std::string>(), "background:list");
  EXPECT_EQ(row["operation"].get<long>(), 1);
  EXPECT_FALSE(row["currentContactObservation"].get<bool>());
  EXPECT_EQ(row["previousContactProbeReason"].get<std::string>(), "DIRECT_INTERRUPT_NO_CURRENT_CONTACT_SAMPLE");
  EXPECT_EQ(row["contactPart"].get<std::string>(), "Index") << "taken from the last row";
  EXPECT_GT(row["cumulativeAcceptedMetres"].get<double>(), 0.0);
  EXPECT_EQ(report["scrollCancelled"].get<long>(), 1);
  bool counted = false;
  for (const auto& reason : report["scrollReasonCounts"]) {
    if (reason["reason"].get<std::string>() == "INPUT_RELEASED") {
      counted = true;
      EXPECT_EQ(reason["ownedBackgroundFrames"].get<long>(), 1);
    }
  }
  EXPECT_TRUE(counted);
}

}  // namespace
}  // namespace oxu
