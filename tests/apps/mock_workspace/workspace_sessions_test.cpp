// Scenarios played through the whole program: scripted hands aim at the workspace by interaction
// key, the real runtime, view, recognisers and writer react, and the checks read the session
// report the writer left on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "apps/mock_workspace/mock_workspace_app.h"
#include "platform/json/document.h"

namespace oxu {
namespace {

const std::string kRoot = OXU_SOURCE_DIR;

// The calibration of the bundled session; the left hand then rests, the right hand follows
// `right` (keyframes after 4.2 s).
std::string Session(double duration, const std::string& right) {
  return R"({"frameRate": 72, "duration": )" + std::to_string(duration) + R"(,
    "head": [{"time": 0, "position": [0, 1.6, 0]}],
    "hands": {
      "left": [
        {"time": 0, "tracked": false, "pose": "relaxed", "palm": [-0.2, 1.05, 0.2], "rotation": [0, 0, 90]},
        {"time": 0.8, "tracked": true},
        {"time": 1.6, "pose": "open", "palm": [-0.15, 1.35, 0.35], "rotation": [0, 0, 180]},
        {"time": 3.6},
        {"time": 4.2, "pose": "relaxed", "palm": [-0.2, 1.1, 0.25], "rotation": [0, 0, 90]}],
      "right": [
        {"time": 0, "tracked": false, "pose": "relaxed", "palm": [0.2, 1.05, 0.2], "rotation": [0, 0, -90]},
        {"time": 0.8, "tracked": true},
        {"time": 1.6, "pose": "open", "palm": [0.15, 1.35, 0.35], "rotation": [0, 0, 180]},
        {"time": 3.6},
        {"time": 4.2, "pose": "relaxed", "palm": [0.25, 1.2, 0.3], "rotation": [0, 0, -90]})" +
         right + R"(]}})";
}

std::string Key(double time, const std::string& pose, const std::string& where, const std::string& rotation) {
  std::ostringstream text;
  text << ",\n        {\"time\": " << time << ", \"pose\": \"" << pose << "\", " << where << ", \"rotation\": " << rotation
       << "}";
  return text.str();
}

std::string On(const std::string& key, double depth = 0.0) {
  return "\"target\": \"" + key + "\", \"targetDepth\": " + std::to_string(depth);
}

std::string At(double x, double y, double z) {
  std::ostringstream text;
  text << "\"palm\": [" << x << ", " << y << ", " << z << "]";
  return text.str();
}

// An open palm brought straight onto `source` from 0.15 m in front of it at t and held there, carried to `drop` and closed into a fist there; the hand
// then rests away until t + 7.4. Drops are found under the palm; `facing` is the hand's rotation
// there (fingers up by default).
std::string AttachAndDrop(double t, const std::string& source, const std::string& sourceYaw, const std::string& drop,
                          const std::string& facing = "[-90, 0, 0]") {
  const std::string atSource = "[-90, " + sourceYaw + ", 0]";
  return Key(t, "open", On(source, -0.15), atSource) + Key(t + 0.4, "open", On(source), atSource) +
         Key(t + 3.7, "open", On(source), atSource) + Key(t + 3.9, "open", On(source, -0.12), atSource) +
         Key(t + 4.8, "open", drop, facing) + Key(t + 5.1, "open", drop, facing) + Key(t + 5.3, "fist", drop, facing) +
         Key(t + 6.0, "fist", drop, facing) + Key(t + 6.4, "relaxed", At(0.3, 1.1, 0.25), "[0, 0, -90]") +
         Key(t + 7.4, "relaxed", At(0.3, 1.1, 0.25), "[0, 0, -90]");
}

// The empty workspace stands 0.48 m ahead at 1.52 m; its pages sit on that plane.
const std::string kEmptyWorkspace = At(0.0, 1.48, 0.45);
const std::string kLowerBand = At(0.0, 1.43, 0.45);
const std::string kNowhere = At(0.0, 1.95, 0.45);

class WorkspaceSessions : public ::testing::Test {
 protected:
  WorkspaceSessions()
      : folder_(std::filesystem::temp_directory_path() /
                ("oxu-sessions-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  ~WorkspaceSessions() override { std::filesystem::remove_all(folder_); }

  // Plays a session file into the test's output folder; the report read back from disk.
  json::Document Play(const std::string& sessionFile) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = RunMockWorkspace({"--session", sessionFile, "--out", (folder_ / "out").string()},
                                      {sessionFile, kRoot + "/assets", (folder_ / "out").string(), {}}, out, err);
    EXPECT_EQ(code, 0) << err.str();
    std::ifstream in(folder_ / "out" / "oxu-m2-gesture-mock.json");
    std::stringstream text;
    text << in.rdbuf();
    json::ParseLimits limits;
    limits.maxBytes = std::size_t{64} << 20;
    return json::ParseDocument(text.str(), limits);
  }
  json::Document PlayText(const std::string& session) {
    const auto file = folder_ / ("session-" + std::to_string(++sessions_) + ".json");
    std::ofstream(file) << session;
    return Play(file.string());
  }
  static long Count(const json::Document& report, const char* counter) { return report[counter].get<long>(); }
  // The view's own events, logged as "local-view" rows with the event as reason.
  static long Views(const json::Document& report, const std::string& event) {
    long count = 0;
    for (const auto& row : report["events"]) {
      count += row["kind"].get<std::string>() == "local-view" && row["reason"].get<std::string>() == event ? 1 : 0;
    }
    return count;
  }
  static long Events(const json::Document& report, const std::string& kind) {
    long count = 0;
    for (const auto& row : report["events"]) count += row["kind"].get<std::string>() == kind ? 1 : 0;
    return count;
  }

  std::filesystem::path folder_;
  int sessions_ = 0;
};

TEST_F(WorkspaceSessions, AFingertipTapOnTheRecenterButtonRecentresTheWorkspace) {
  const auto report = Play(kRoot + "/sessions/tap-recenter.json");
  EXPECT_EQ(Count(report, "localClicks"), 1);
  EXPECT_EQ(Count(report, "calibrationEpoch"), 2) << "a recentre restamps every interaction";
  // The head had turned 25 degrees right; the workspace now faces it.
  const double w = report["workspaceRotation"]["w"].get<double>();
  const double y = report["workspaceRotation"]["y"].get<double>();
  EXPECT_NEAR(2.0 * std::atan2(y, w) * 180.0 / 3.14159265358979, 25.0, 1.0);
}

// After a system origin change only the recenter button answers; its tap completes the recovery,
// which the input reset that follows does not count as cancelled.
TEST_F(WorkspaceSessions, ARecoveryTapOnTheRecenterButtonCompletesTheOriginRecovery) {
  std::ifstream in(kRoot + "/sessions/tap-recenter.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string session = text.str();
  const std::string none = "\"events\": []";
  session.replace(session.find(none), none.size(),
                  R"("events": [{"time": 4.5, "type": "tracking-origin-change", "originType": "eye-level"}])");
  const auto report = PlayText(session);
  EXPECT_EQ(report["notificationRecovery"]["activated"].get<long>(), 1);
  EXPECT_EQ(report["notificationRecovery"]["cancelled"].get<long>(), 0);
  EXPECT_FALSE(report["notificationRecovery"]["pending"].get<bool>());
  EXPECT_EQ(Count(report, "localClicks"), 1);
}

TEST_F(WorkspaceSessions, APalmHeldOnACardAttachesItAndAFistCommitsItToTheEmptyWorkspace) {
  const auto report = Play(kRoot + "/sessions/palm-attach-and-commit.json");
  EXPECT_EQ(Count(report, "attachStarted"), 1);
  EXPECT_EQ(Count(report, "attached"), 1);
  EXPECT_EQ(Count(report, "committed"), 1);
  EXPECT_EQ(Count(report, "rolledBack"), 0);
  EXPECT_EQ(Count(report, "workspaceRevision"), 2) << "the commit advances the revision";
  EXPECT_EQ(report["layout"].get<std::string>(), "SINGLE");
  EXPECT_EQ(Views(report, "place:codex:slot:empty"), 1);
  EXPECT_EQ(Events(report, "Committed"), 1);
  bool heldTarget = false;
  for (const auto& row : report["holdingObservations"]) {
    heldTarget = heldTarget || row["target"].get<std::string>() == "slot:empty";
  }
  EXPECT_TRUE(heldTarget) << "holding rows show the target under the hand";
  bool touched = false;
  for (const auto& row : report["contactObservations"]) {
    touched = touched || (row["key"].get<std::string>() == "app:codex" && row["surfaceContact"].get<bool>());
  }
  EXPECT_TRUE(touched);
}

TEST_F(WorkspaceSessions, ASecondCardAddsALowerPageAndAPageGoesBackToTheList) {
  const std::string right = AttachAndDrop(4.4, "app:codex", "30", kEmptyWorkspace) +
                            AttachAndDrop(12.0, "app:wechat", "30", kLowerBand);
  auto report = PlayText(Session(19.5, right));
  EXPECT_EQ(Count(report, "committed"), 2);
  EXPECT_EQ(report["layout"].get<std::string>(), "DUAL");
  EXPECT_EQ(Views(report, "place:wechat:slot:add-lower"), 1);

  const std::string back = AttachAndDrop(4.4, "app:codex", "30", kEmptyWorkspace) +
                           AttachAndDrop(12.0, "slot:single", "0", On("background:return"));
  report = PlayText(Session(19.5, back));
  EXPECT_EQ(Count(report, "committed"), 2);
  EXPECT_EQ(Count(report, "workspaceRevision"), 3);
  EXPECT_EQ(report["layout"].get<std::string>(), "EMPTY");
}

TEST_F(WorkspaceSessions, AFistAwayFromEveryTargetRollsTheCardBack) {
  const auto report = PlayText(Session(12.0, AttachAndDrop(4.4, "app:codex", "30", kNowhere)));
  EXPECT_EQ(Count(report, "attached"), 1);
  EXPECT_EQ(Count(report, "committed"), 0);
  EXPECT_EQ(report["layout"].get<std::string>(), "EMPTY");
  EXPECT_EQ(Count(report, "workspaceRevision"), 1);
  EXPECT_EQ(Count(report, "rolledBack"), 1);
  EXPECT_EQ(Views(report, "cancel:app:codex"), 1);
}

TEST_F(WorkspaceSessions, TheSafariCardOnASlotAsksForThePickerAndCommitsNothing) {
  const auto report = PlayText(Session(12.0, AttachAndDrop(4.4, "app:safari", "30", kEmptyWorkspace)));
  EXPECT_EQ(Count(report, "attached"), 1);
  EXPECT_EQ(Count(report, "safariDropConfirmed"), 1);
  EXPECT_EQ(Events(report, "SafariDropConfirmed"), 1);
  EXPECT_EQ(Events(report, "Committed"), 0) << "the Safari commit leaves no commit row";
  EXPECT_EQ(Count(report, "committed"), 0);
  // The picker opens for the slot instead; nothing is placed until a tab is chosen.
  EXPECT_EQ(Count(report, "pickerOpened"), 1);
  EXPECT_EQ(Events(report, "PickerOpened"), 1);
  EXPECT_EQ(Count(report, "rolledBack"), 0);
  EXPECT_EQ(Events(report, "PickerRejected"), 0);
  EXPECT_EQ(report["layout"].get<std::string>(), "EMPTY");
}

TEST_F(WorkspaceSessions, ACardDroppedBackIntoItsOwnGapCommitsWithoutAdvancingTheRevision) {
  const auto report =
      PlayText(Session(12.0, AttachAndDrop(4.4, "app:codex", "30", On("background:before:codex", 0.05), "[0, 30, 0]")));
  EXPECT_EQ(Count(report, "committed"), 1);
  EXPECT_EQ(Views(report, "background-order-unchanged:codex"), 1);
  EXPECT_EQ(Count(report, "workspaceRevision"), 1);
  EXPECT_EQ(Count(report, "backgroundOrderSaveCount"), 0);
}

TEST_F(WorkspaceSessions, AReorderedListIsReadBackByTheNextRun) {
  // WeChat dropped into the gap above Codex, the hand flat with its fingers into the list so the
  // palm is over the gap; the next run starts with that order.
  auto report = PlayText(
      Session(12.0, AttachAndDrop(4.4, "app:wechat", "30", On("background:before:codex", 0.05), "[0, 30, 0]")));
  EXPECT_EQ(Count(report, "committed"), 1);
  EXPECT_EQ(Count(report, "backgroundOrderSaveCount"), 1);
  const auto order = [](const json::Document& r) {
    std::string joined;
    for (const auto& id : r["backgroundOrder"]) joined += id.get<std::string>() + " ";
    return joined;
  };
  EXPECT_EQ(order(report), "safari wechat codex notes tasks files calendar ");
  report = Play(kRoot + "/sessions/two-hand-calibration.json");
  EXPECT_EQ(order(report), "safari wechat codex notes tasks files calendar ");
  EXPECT_EQ(Count(report, "backgroundOrderSaveCount"), 0);
}

TEST_F(WorkspaceSessions, ARayHoldCarriesACardIntoTheEmptySlotAndItsReleaseCommitsIt) {
  const auto report = Play(kRoot + "/sessions/ray-grab-and-drop.json");
  EXPECT_EQ(Count(report, "rayHeld"), 1);
  EXPECT_EQ(Count(report, "rayDropRequested"), 1);
  EXPECT_EQ(Count(report, "rayCommitted"), 1);
  EXPECT_EQ(Count(report, "committed"), 1);
  EXPECT_EQ(Count(report, "rolledBack"), 0);
  EXPECT_EQ(report["layout"].get<std::string>(), "SINGLE");
  EXPECT_EQ(Views(report, "ray-attach:app:codex"), 1);
  EXPECT_EQ(Views(report, "place:codex:slot:empty"), 1);
}

TEST_F(WorkspaceSessions, ARaySweepScrollsThePageAndThenTheListWhichCoasts) {
  const auto report = Play(kRoot + "/sessions/ray-scroll.json");
  EXPECT_EQ(Count(report, "rayCommitted"), 1) << "the page the sweep scrolls was dropped there by ray";
  EXPECT_EQ(Count(report, "rayScrollStarted"), 2);
  EXPECT_GT(Count(report, "rayScrollFrames"), 20);
  double pageOffset = 0;
  double listAtEnd = 0;
  double listLater = 0;
  for (const auto& row : report["rayObservations"]) {
    const std::string viewport = row["scrollViewport"].get<std::string>();
    const double offset = row["scrollOffsetMetres"].get<double>();
    if (viewport.rfind("content:", 0) == 0) pageOffset = std::max(pageOffset, offset);
    if (viewport != "background:list") continue;
    if (row["eventKind"].get<std::string>() == "ScrollEnded") listAtEnd = offset;
    listLater = offset;
  }
  EXPECT_GT(pageOffset, 0.02) << "the page's text moved along the ray";
  EXPECT_GT(listAtEnd, 0.05) << "the list followed the ray";
  EXPECT_GT(listLater, listAtEnd + 0.01) << "and coasted on after the release";
}

// The bundled limited-fingertip session with the pet on (the build's default), its fingertip pulled
// back out of the status panel at the end: pushed 3 cm through, the displayed tip is held on the
// panel instead of being handed to the pet, and once back in front the hand is free again. The
// limiter's rows on disk show the modes change.
TEST_F(WorkspaceSessions, AFingertipPushedThroughAPanelIsShownOnItUntilPulledBack) {
  std::ifstream in(kRoot + "/sessions/limited-fingertip.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string session = text.str();
  const std::string held = R"({"time": 9.0, "wrist": [-0.3611, 1.777, 0.3176]})";
  ASSERT_NE(session.find(held), std::string::npos);
  session.replace(session.find(held), held.size(),
                  R"({"time": 8.0, "wrist": [-0.3611, 1.777, 0.3176]}, {"time": 9.0, "wrist": [-0.2961, 1.777, 0.205]},
                     {"time": 10.0, "wrist": [-0.2961, 1.777, 0.205]})");
  const std::string duration = R"("duration": 9,)";
  ASSERT_NE(session.find(duration), std::string::npos);
  session.replace(session.find(duration), duration.size(), R"("duration": 10,)");
  const auto report = PlayText(session);
  const auto& limiter = report["handSurfaceVisual"];
  ASSERT_FALSE(limiter["petSurface"].is_null()) << "the pet is on";
  EXPECT_GT(limiter["indexModeFrames"].get<long>(), 72) << "held for more than a second";
  EXPECT_EQ(limiter["petModeFrames"].get<long>(), 0);

  int heldRows = 0;
  double worstDisplayedDepth = 0;
  std::string panel;
  bool freedAfterHold = false;
  for (const auto& row : limiter["samples"]) {
    if (row["hand"].get<std::string>() != "Right") continue;
    const std::string mode = row["mode"].get<std::string>();
    if (row["releaseReason"].is_string()) {
      EXPECT_NE(row["releaseReason"].get<std::string>().rfind("pet-", 0), 0U) << row["releaseReason"].get<std::string>();
      EXPECT_NE(row["releaseReason"].get<std::string>(), "no-visible-pet-contact");
    }
    if (mode == "index" && row["rawIndexDepth"].get<double>() > 0.025 && row["displayedIndexObserved"].get<bool>()) {
      ++heldRows;
      panel = row["key"].get<std::string>();
      worstDisplayedDepth = std::max(worstDisplayedDepth, std::abs(row["displayedIndexDepth"].get<double>()));
    }
    freedAfterHold = freedAfterHold || (heldRows > 0 && mode == "free" && row["key"].is_string() &&
                                        row["key"].get<std::string>() == panel);
  }
  EXPECT_GT(heldRows, 0) << "rows of the tip 2.5 cm or more through the panel";
  EXPECT_LT(worstDisplayedDepth, 0.002) << "the displayed tip stays on the panel's plane";
  EXPECT_TRUE(freedAfterHold) << "pulled back, the hand is released";
  EXPECT_EQ(limiter["rightMode"].get<std::string>(), "free");
}

}  // namespace
}  // namespace oxu
