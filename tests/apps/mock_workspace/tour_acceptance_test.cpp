// The bundled tour, played once by the program itself (the built oxu-mock-workspace, run as
// `./oxu demo` runs it), and checked on what it left on disk: every feature the tour goes
// through shows in the report's counters and rows, the stored layout settings, the writer's
// sidecar, the summary and the pictures; nothing the session did not cause happened.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/json/document.h"

namespace oxu {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string kRoot = OXU_SOURCE_DIR;
const std::string kTour = kRoot + "/sessions/tour.json";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

json::Document ReadJson(const fs::path& path) {
  json::ParseLimits limits;
  limits.maxBytes = std::size_t{64} << 20;
  return json::ParseDocument(ReadFile(path), limits);
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

class Tour : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("oxu-tour-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::istringstream moments(ReadFile(kRoot + "/sessions/tour.snapshots"));
    for (std::string line; std::getline(moments, line);) {
      if (!line.empty()) snapshotTimes_.push_back(line);
    }
    std::string command = Quoted(OXU_MOCK_WORKSPACE_PROGRAM) + " --session " + Quoted(kTour) + " --assets " +
                          Quoted(kRoot + "/assets") + " --out " + Quoted((folder_ / "out").string());
    for (const auto& time : snapshotTimes_) command += " --snapshot-at " + time;
    command += " >" + Quoted((folder_ / "stdout").string()) + " 2>" + Quoted((folder_ / "stderr").string());
    const int status = std::system(command.c_str());
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    stdout_ = ReadFile(folder_ / "stdout");
    stderr_ = ReadFile(folder_ / "stderr");
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }

  void SetUp() override {
    ASSERT_EQ(exitCode_, 0) << stderr_;
    report_ = ReadJson(Out() / "oxu-m2-gesture-mock.json");
  }

  static fs::path Out() { return folder_ / "out"; }
  [[nodiscard]] long Count(const char* pointer) const {
    return report_.at(json::Document::json_pointer(pointer)).get<long>();
  }
  // Event rows of `kind`, and among the view's own ("local-view") those whose reason is `reason`.
  [[nodiscard]] long Rows(const std::string& kind) const {
    long count = 0;
    for (const auto& row : report_["events"]) count += row["kind"].get<std::string>() == kind ? 1 : 0;
    return count;
  }
  [[nodiscard]] long ViewRows(const std::string& reason) const {
    long count = 0;
    for (const auto& row : report_["events"]) {
      count += row["kind"].get<std::string>() == "local-view" && row["reason"].get<std::string>() == reason ? 1 : 0;
    }
    return count;
  }
  [[nodiscard]] double Seconds(const std::string& kind, const std::string& reason = {}) const {
    for (const auto& row : report_["events"]) {
      if (row["kind"].get<std::string>() == kind && row["reason"].get<std::string>().rfind(reason, 0) == 0) {
        return row["seconds"].get<double>();
      }
    }
    return -1.0;
  }
  // The program's table line of `feature`, and its status column.
  static std::string TableLine(const std::string& feature) {
    std::istringstream lines(stdout_);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("    " + feature + " ", 0) == 0) return line;
    }
    return {};
  }
  static std::string Status(const std::string& feature) {
    const std::string line = TableLine(feature);
    const std::size_t start = line.find_first_not_of(' ', 4 + feature.size());
    if (start == std::string::npos) return {};
    const std::size_t end = line.find("  ", start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }

  void WritesEveryOutputAndNamesThePictures() const;
  void RunsCleanToItsTerminalSave() const;
  void CalibratesPlacesAndRecentresByTapAndByRay() const;
  void AttachesCommitsPicksATabAndGrabsByRay() const;
  void CommitsAndStoresTheLayoutSettings() const;
  void EntersAndLeavesDemoMode() const;
  void LimitsTheDisplayedHandsAndTouchesThePet() const;
  void PrintsEveryFeatureAsReached() const;

  static inline fs::path folder_;
  static inline std::vector<std::string> snapshotTimes_;
  static inline int exitCode_ = -1;
  static inline std::string stdout_;
  static inline std::string stderr_;
  json::Document report_;
};

void Tour::WritesEveryOutputAndNamesThePictures() const {
  EXPECT_THAT(stdout_, HasSubstr("session report: " + (Out() / "oxu-m2-gesture-mock.json").string() +
                                 " (state closed, calibrated)"));
  EXPECT_THAT(stdout_, HasSubstr("running report: " + (Out() / "oxu-m2-gesture-mock.running.json").string() +
                                 " (state running, calibrated)"));
  EXPECT_THAT(stdout_, HasSubstr("session summary: " + (Out() / "oxu-mock-session-summary.json").string()));
  ASSERT_GE(snapshotTimes_.size(), 10U) << "a picture at each moment worth seeing";
  EXPECT_THAT(stdout_, HasSubstr("pictures: " + std::to_string(snapshotTimes_.size()) + " snapshots in " + Out().string()));
  for (const auto& time : snapshotTimes_) {
    const fs::path png = Out() / ("snapshot-" + time + ".png");
    EXPECT_THAT(stdout_, HasSubstr("snapshot: " + png.string()));
    EXPECT_EQ(ReadFile(png).substr(1, 3), "PNG") << png;
  }
  const json::Document summary = ReadJson(Out() / "oxu-mock-session-summary.json");
  const double duration = ReadJson(kTour)["duration"].get<double>();
  EXPECT_GE(duration, 45.0);
  EXPECT_LE(duration, 120.0);
  EXPECT_EQ(summary["frames"].get<long>(), static_cast<long>(std::ceil(duration * 72.0 - 1e-9)) + 1);
  EXPECT_EQ(summary["inputFocusLosses"].get<long>(), 0);
  EXPECT_EQ(summary["recenterCount"].get<long>(), 0) << "recentres are the workspace's own, not the headset's";
  const json::Document running = ReadJson(Out() / "oxu-m2-gesture-mock.running.json");
  EXPECT_EQ(running["state"].get<std::string>(), "running");
  EXPECT_EQ(running["runId"], report_["runId"]);
}

// Nothing happened that the session did not cause: no failure, no interruption, no cancelled
// gesture, and the terminal save reached the disk and read back.
void Tour::RunsCleanToItsTerminalSave() const {
  EXPECT_EQ(report_["state"].get<std::string>(), "closed");
  EXPECT_EQ(report_["failure"].get<std::string>(), "");
  const json::Document sidecar = ReadJson(Out() / "oxu-m2-gesture-mock.json.writer.json");
  EXPECT_TRUE(sidecar["terminalRequested"].get<bool>());
  EXPECT_TRUE(sidecar["terminalCompleted"].get<bool>());
  EXPECT_TRUE(sidecar["readBackMatched"].get<bool>());
  EXPECT_EQ(sidecar["failures"].get<long>(), 0);
  EXPECT_EQ(sidecar["sidecarFailures"].get<long>(), 0);
  EXPECT_EQ(sidecar["state"].get<std::string>(), "closed");
  EXPECT_EQ(sidecar["runId"], report_["runId"]);
  for (const char* untouched : {"/diagnostics/observationGaps", "/calibration/interrupted",
                                 "/originRecovery/pendingNotifications", "/notificationRecovery/activated",
                                 "/timingCancelled", "/scrollCancelled", "/pickerCancelled", "/pickerInputRejected",
                                 "/settingsCancelled", "/settingsSaveFailed", "/rayRejected"}) {
    EXPECT_EQ(Count(untouched), 0) << untouched;
  }
  EXPECT_EQ(Rows("PickerCancelled"), 0);
  EXPECT_EQ(Count("/rolledBack"), 0);
  EXPECT_THAT(stderr_, Not(HasSubstr("cannot write")));
}

// The two-hand pose calibrates and places the workspace; a fingertip tap on the status wing's
// recentre button swings it round to the turned head, and a ray double pinch brings it back.
void Tour::CalibratesPlacesAndRecentresByTapAndByRay() const {
  EXPECT_TRUE(report_["calibrated"].get<bool>());
  EXPECT_EQ(Count("/calibration/completions"), 1);
  EXPECT_GT(report_["movementObservations"].size(), 0U);
  EXPECT_EQ(Rows("calibration-completed"), 1);
  const double tap = Seconds("local-view", "button:recenter");
  const double ray = Seconds("ray-ClickRequested");
  EXPECT_GT(tap, Seconds("calibration-completed"));
  EXPECT_GT(ray, tap) << "the tap first, then the ray click";
  EXPECT_EQ(ViewRows("button:recenter"), 2);
  EXPECT_EQ(Count("/rayClicks"), 1);
  EXPECT_GE(Count("/calibrationEpoch"), 3) << "each recentre restamps the interactions";
  // Back before the straight head, as calibrated.
  EXPECT_NEAR(report_["workspaceRotation"]["y"].get<double>(), 0.0, 0.01);
  EXPECT_NEAR(report_["workspacePosition"]["z"].get<double>(), 0.48, 0.01);
  EXPECT_NEAR(report_["workspacePosition"]["x"].get<double>(), 0.0, 0.01);
}

// Palm attach and commit: Safari to the empty workspace opens the tab picker, whose tapped tab
// becomes the page; Codex then goes to a new lower page. A ray grab carries WeChat.
void Tour::AttachesCommitsPicksATabAndGrabsByRay() const {
  // The ray-dropped WeChat page carried back to the list, then Safari and Codex.
  EXPECT_EQ(Count("/attachStarted"), 3);
  EXPECT_EQ(Count("/attached"), 3);
  EXPECT_EQ(Rows("Committed"), 2) << "the Safari page is the picker's commit";
  EXPECT_EQ(ViewRows("return:wechat"), 1);
  EXPECT_EQ(Count("/safariDropConfirmed"), 1);
  EXPECT_EQ(Count("/pickerOpened"), 1);
  EXPECT_EQ(Count("/safariPageCommitted"), 1);
  std::string selected;
  for (const auto& row : report_["events"]) {
    const std::string reason = row["reason"].get<std::string>();
    if (reason.rfind("safari-selected:", 0) == 0) selected = reason;
  }
  EXPECT_THAT(selected, HasSubstr(":tab-codex:local-mock:"));
  EXPECT_EQ(ViewRows("place:safari:slot:empty"), 1);
  EXPECT_EQ(ViewRows("place:codex:slot:add-lower"), 1);
  EXPECT_EQ(report_["layout"].get<std::string>(), "DUAL");
  EXPECT_GE(Count("/workspaceRevision"), 3) << "each commit advances the revision";

  EXPECT_EQ(Count("/rayHeld"), 1);
  EXPECT_EQ(Count("/rayCommitted"), 1);
  EXPECT_EQ(ViewRows("place:wechat:slot:empty"), 1) << "the ray drop places WeChat";
  EXPECT_GE(Count("/rayScrollStarted"), 1);
  EXPECT_LT(Seconds("ray-HeldStarted"), Seconds("TimingStarted")) << "the ray grab comes before the palm attach";
}

// The gear opens the layout settings, a slider drag previews, the release commits and stores
// the new left inset, and the close button shuts the panel.
void Tour::CommitsAndStoresTheLayoutSettings() const {
  EXPECT_EQ(Count("/settingsOpened"), 1);
  EXPECT_EQ(Count("/settingsCommitted"), 1);
  EXPECT_EQ(ViewRows("settings-committed:settings:slider:left-angle"), 1);
  EXPECT_EQ(ViewRows("settings-closed"), 1);
  EXPECT_FALSE(report_["settingsOpen"].get<bool>());
  EXPECT_EQ(report_["committedLayoutSettings"]["leftInsetDegrees"].get<double>(), 22.0);
  const json::Document prefs = ReadJson(Out() / "oxu-preferences.json");
  const std::string stored = prefs["entries"]["OxuMockWorkspace.LayoutSettings.v1"]["value"].get<std::string>();
  EXPECT_EQ(stored.rfind(R"({"schemaVersion":2,"leftInsetDegrees":22,)", 0), 0U) << stored;
}

// The demo button below the gear enters demo mode (the status wing becomes the notification
// panel, whose play button the fingertip taps); the same button leaves it, the workspace as it was.
void Tour::EntersAndLeavesDemoMode() const {
  EXPECT_EQ(Count("/demoEntries"), 1);
  EXPECT_EQ(Count("/demoExits"), 1);
  EXPECT_FALSE(report_["demoActive"].get<bool>());
  EXPECT_EQ(Count("/demoTransitionGeneration"), 2);
  EXPECT_EQ(ViewRows("demo-entered"), 1);
  EXPECT_EQ(ViewRows("demo-exited"), 1);
  EXPECT_GT(Seconds("local-view", "demo-exited"), Seconds("local-view", "demo-entered"));
  EXPECT_EQ(report_["layout"].get<std::string>(), "DUAL") << "leaving demo mode restores the pages";
}

// The displayed hands rest on what they touch: the fingertip on the panels, the palm on the held
// card; and the pet, touched by a pat, a stroke and a poke, holds the displayed hand on its skin.
void Tour::LimitsTheDisplayedHandsAndTouchesThePet() const {
  EXPECT_GT(Count("/handSurfaceVisual/indexLimitedFrames"), 0);
  EXPECT_GT(Count("/handSurfaceVisual/palmLimitedFrames"), 0);
  EXPECT_TRUE(report_["characterInstantiated"].get<bool>());
  EXPECT_EQ(report_["characterDiagnostic"].get<std::string>(), "PET_RUNTIME_READY_OFFLINE");
  EXPECT_GT(Count("/handSurfaceVisual/petModeFrames"), 72) << "a second and more of touch";
  EXPECT_GT(Count("/handSurfaceVisual/petLimitedFrames"), 0);
  EXPECT_LE(report_["handSurfaceVisual"]["maxRequestedPetOffset"].get<double>(), 0.01);
}

// The table the program prints reads every feature the tour goes through as reached.
void Tour::PrintsEveryFeatureAsReached() const {
  for (const char* feature : {"calibration", "placement", "fingertip taps", "palm attach and commit", "ray click",
                              "ray grab", "ray drop", "ray scroll", "Safari tab picker", "layout settings", "demo mode", "hand display limiter",
                              "pet touch"}) {
    EXPECT_EQ(Status(feature), "reached") << feature << " in\n" << stdout_;
  }
  EXPECT_THAT(TableLine("layout settings"), HasSubstr("left inset 22 deg"));
}

// One play of the tour under the sanitizers takes a while: every check reads that one run.
TEST_F(Tour, ReachesEveryFeatureAndRunsClean) {
  {
    SCOPED_TRACE("WritesEveryOutputAndNamesThePictures");
    WritesEveryOutputAndNamesThePictures();
  }
  {
    SCOPED_TRACE("RunsCleanToItsTerminalSave");
    RunsCleanToItsTerminalSave();
  }
  {
    SCOPED_TRACE("CalibratesPlacesAndRecentresByTapAndByRay");
    CalibratesPlacesAndRecentresByTapAndByRay();
  }
  {
    SCOPED_TRACE("AttachesCommitsPicksATabAndGrabsByRay");
    AttachesCommitsPicksATabAndGrabsByRay();
  }
  {
    SCOPED_TRACE("CommitsAndStoresTheLayoutSettings");
    CommitsAndStoresTheLayoutSettings();
  }
  {
    SCOPED_TRACE("EntersAndLeavesDemoMode");
    EntersAndLeavesDemoMode();
  }
  {
    SCOPED_TRACE("LimitsTheDisplayedHandsAndTouchesThePet");
    LimitsTheDisplayedHandsAndTouchesThePet();
  }
  {
    SCOPED_TRACE("PrintsEveryFeatureAsReached");
    PrintsEveryFeatureAsReached();
  }
}

}  // namespace
}  // namespace oxu
