/*
 * Runs the mock workspace program in-process, through the same entry point with an argument list,
 * and judges it by its exit status, its two text streams and the files it leaves. The fixture
 * gives each test a scratch folder and default options, and every run starts with emptied streams.
 * Sessions come from the bundled files or from small JSON files written by the test itself. Status
 * 0 is followed by checks on the summary, the reports or the snapshots, while status 2 is paired
 * with the message that explains the refusal.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include <unistd.h>

#include "apps/mock_workspace/mock_workspace_app.h"
#include "apps/mock_workspace/session_summary.h"
#include "apps/mock_workspace/workspace_run.h"
#include "apps/mock_workspace/workspace_target_resolver.h"
#include "platform/json/record_io.h"
#include "platform/realtime_loopback/loopback_speech_gateway.h"

namespace oxu {
namespace {

const std::string kRoot = OXU_SOURCE_DIR;
// Built from kRoot, which must stay defined above it: globals of one source file are initialised
// in the order they are written.
const std::string kBundled = kRoot + "/sessions/two-hand-calibration.json";

// Holds what one test's runs share: the scratch folder, the captured streams and the target
// resolvers.
class MockWorkspaceApp : public ::testing::Test {
 protected:
  // Process id and test name together keep tests that run at the same time out of each other's
  // folder. The folder is only cleared here, not created, so a test that writes an input file has
  // to create it first.
  MockWorkspaceApp()
      : folder_(std::filesystem::temp_directory_path() /
                ("oxu-mock-app-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(folder_);
  }
  ~MockWorkspaceApp() override { std::filesystem::remove_all(folder_); }

  // Emptying both streams first means that the text checked afterwards comes from the latest run
  // alone. Without an "--out" argument, outputs go to "default-out" below the scratch folder.
  int Run(std::vector<std::string> args) {
    out_.str({});
    err_.str({});
    MockWorkspaceOptions defaults{kBundled, kRoot + "/assets", (folder_ / "default-out").string(), resolvers_};
    defaults.petModel = OXU_PET_MODEL_DIR;
    return RunMockWorkspace(args, defaults, out_, err_);
  }

  // Copied into the options at every Run, so a resolver added between two runs is seen by the
  // second one only.
  std::vector<std::shared_ptr<const xr::TargetResolver>> resolvers_;
  std::filesystem::path folder_;
  std::ostringstream out_;
  std::ostringstream err_;
};

TEST_F(MockWorkspaceApp, PlaysTheBundledSessionAndWritesItsSummary) {
  const auto out = folder_ / "out";
  ASSERT_EQ(Run({"--session", kBundled, "--assets", kRoot + "/assets", "--out", out.string()}), 0) << err_.str();
  const auto summaryPath = out / kSessionSummaryFile;
  EXPECT_THAT(out_.str(), ::testing::HasSubstr("session summary: " + summaryPath.string()));
  EXPECT_THAT(out_.str(), ::testing::HasSubstr("persistent data: " + out.string()));

  // The summary is read back from disk, so the values below have passed through both writing and
  // strict reading.
  std::ifstream in(summaryPath);
  std::stringstream text;
  text << in.rdbuf();
  const auto summary = json::ReadStrict<SessionSummary>(text.str());
  EXPECT_EQ(summary.session, "two-hand-calibration");
  EXPECT_EQ(summary.frames, 577);  // 8 s at 72 Hz, both ends included
  // Hands appear at 0.8 s (frame 58) and stay tracked to the end.
  EXPECT_EQ(summary.left.trackedFrames, 577 - 58);
  EXPECT_EQ(summary.right.trackedFrames, 577 - 58);
  EXPECT_EQ(summary.right.skeletonValidFrames, 577 - 58);
  EXPECT_EQ(summary.finalHead.position, engine::Vector3(0.0F, 1.6F, 0.0F));
  // Measured as an angle with a small tolerance, so rounding in the quaternion's components does
  // not fail the test.
  EXPECT_LT(engine::Quaternion::Angle(summary.finalHead.rotation, engine::Quaternion::identity), 0.01F);
}

// With no arguments the session, the assets and the output folder all come from the defaults.
TEST_F(MockWorkspaceApp, DefaultsPlayTheBundledSessionIntoTheDefaultFolder) {
  ASSERT_EQ(Run({}), 0) << err_.str();
  EXPECT_TRUE(std::filesystem::exists(folder_ / "default-out" / kSessionSummaryFile));
}

TEST_F(MockWorkspaceApp, RefusesBadArgumentsAndBadFilesWithoutWritingOutputs) {
  // An output file stream does not create missing folders, so without this line broken.json would
  // never be written.
  std::filesystem::create_directories(folder_);
  const auto broken = (folder_ / "broken.json").string();
  // Two head keyframes at time 0 break the rule that times increase, which is reported for index
  // 1. The temporary stream closes at the end of the statement, so the file is complete before any
  // run opens it.
  std::ofstream(broken) << R"({"frameRate": 72, "duration": 1, "head": [{"time": 0}, {"time": 0}]})";
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The capture case passes a file that exists, so the refusal is about the missing gateway
  // option; the last case has a gateway but no capture file.
  const Case cases[] = {
      {{"--frobnicate"}, "unknown argument '--frobnicate'"},
      {{"--out"}, "--out needs a value"},
      {{"--snapshot-at"}, "--snapshot-at needs a value"},
      {{"--snapshot-at", "soon"}, "--snapshot-at needs a time in seconds, not 'soon'"},
      {{"--snapshot-at", "-1"}, "not '-1'"},
      {{"--snapshot-at", "nan"}, "not 'nan'"},
      {{"--session", broken}, "session.head[1].time: must increase"},
      {{"--session", (folder_ / "none.json").string()}, "session: cannot open"},
      {{"--assets", folder_.string()}, "SCENE_DESCRIPTION_MISSING"},
      {{"--conversation-gateway", "wss://gateway.example/jevo-loopback-v1"}, "must name the loopback gateway"},
      {{"--conversation-gateway", "ws://10.0.0.1:9000"}, "must name the loopback gateway"},
      {{"--conversation-capture", broken}, "--conversation-capture needs --conversation-gateway"},
      {{"--conversation-gateway", "ws://127.0.0.1:9000", "--conversation-capture", (folder_ / "none.pcm").string()},
       "not a readable 16000 Hz PCM16 recording"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Run(c.args), 2);
    EXPECT_THAT(err_.str(), ::testing::HasSubstr(c.message));
  }
  // One check after the loop covers all the cases, since none of them names another output folder.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "default-out"));
}

TEST_F(MockWorkspaceApp, TheConversationOptionLetsThePetTalkToTheLoopbackGateway) {
  loopback::GatewayOptions options;
  options.ReplyPcm = loopback::SynthesizeReply(1000);
  loopback::LoopbackSpeechGateway gateway(options);
  // The gateway has to be started before its port is put into the address below.
  gateway.Start();
  const auto out = folder_ / "out";
  ASSERT_EQ(Run({"--out", out.string(), "--conversation-gateway", "ws://127.0.0.1:" + std::to_string(gateway.Port())}), 0)
      << err_.str();
  EXPECT_THAT(out_.str(), ::testing::HasSubstr("pet conversation: SESSION_STARTING"));
  const auto stats = gateway.Stats();
  EXPECT_EQ(stats.SessionUpdates, 1);
  // At 16000 Hz a millisecond is 16 samples of 2 bytes, hence 32 bytes: a turn of 1000 ms would
  // need at least 32000 bytes.
  EXPECT_GE(stats.AppendedBytes, options.TurnMilliseconds * 32) << "the microphone's silence went up";
  EXPECT_EQ(stats.RepliesSent, 1);
  // While it ran the report said so; the runtime's closing interrupt stopped the session.
  std::ifstream running(out / kRunningReportFile);
  std::ifstream closed(out / OxuSessionReportSaver::FileName);
  EXPECT_EQ(nlohmann::json::parse(running)["characterConversationDiagnostic"], "SESSION_STARTING");
  EXPECT_EQ(nlohmann::json::parse(closed)["characterConversationDiagnostic"], "CONFIGURED_STOPPED");
}

// Here the scene file exists but its content is not acceptable, which has a code of its own, apart
// from the one for a missing file. The error must name the scene file and must not put the blame
// on the session.
TEST_F(MockWorkspaceApp, ABadSceneDescriptionIsReportedUnderItsOwnName) {
  const auto assets = folder_ / "assets";
  std::filesystem::create_directories(assets);
  const auto scene = (assets / "OxuM0.scene.json").string();
  std::ofstream(scene) << R"({"scene": 1})";
  EXPECT_EQ(Run({"--assets", assets.string()}), 2);
  EXPECT_THAT(err_.str(), ::testing::StartsWith("oxu-mock-workspace: SCENE_DESCRIPTION_INVALID:" + scene + ": "));
  EXPECT_THAT(err_.str(), ::testing::Not(::testing::HasSubstr(kBundled)));
}

TEST_F(MockWorkspaceApp, SnapshotTimesWriteWhatTheUserSeesBesideTheReport) {
  const auto out = folder_ / "out";
  // Out of order on purpose; a time past the end is rendered at the last frame.
  ASSERT_EQ(Run({"--out", out.string(), "--snapshot-at", "6", "--snapshot-at", "2.5", "--snapshot-at", "99"}), 0)
      << err_.str();
  // Files are named after the time asked for, not the time rendered: 99 stays in the name although
  // the session lasts 8 s.
  for (const char* name : {"snapshot-2.5.png", "snapshot-6.png", "snapshot-99.png"}) {
    SCOPED_TRACE(name);
    const auto path = out / name;
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    EXPECT_THAT(out_.str(), ::testing::HasSubstr("snapshot: " + path.string()));
  }
  // Printed in time order although 6 was asked for before 2.5. The loop above has already checked
  // that both names are present, which this comparison alone would not prove.
  EXPECT_LT(out_.str().find("snapshot-2.5.png"), out_.str().find("snapshot-6.png"));
}

// The same session file is played twice, so the resolver added in between is the only difference
// between the refusal and the success.
TEST_F(MockWorkspaceApp, TargetKeyframesUseTheResolversTheAppIsGiven) {
  std::filesystem::create_directories(folder_);
  const auto press = (folder_ / "press.json").string();
  std::ofstream(press) << R"({"frameRate": 30, "duration": 1, "head": [{"time": 0}],
    "hands": {"right": [{"time": 0, "tracked": true, "pose": "point", "target": "button:recenter"}]}})";
  EXPECT_EQ(Run({"--session", press}), 2);
  EXPECT_THAT(err_.str(), ::testing::HasSubstr("session.hands.right[0].target: no resolver knows 'button:recenter'"));

  auto resolver = std::make_shared<xr::FixedTargetResolver>();
  resolver->Set("button:recenter", {{0.0F, 1.3F, 0.45F}, {0.0F, 0.0F, -1.0F}});
  resolvers_.push_back(resolver);
  EXPECT_EQ(Run({"--session", press}), 0) << err_.str();
}

}  // namespace
}  // namespace oxu

namespace oxu {
namespace {

// The bundled ray session: after calibrating, each hand's ray rests on a workspace surface that the
// view's resolver placed it on; the report on disk carries both hands' ray rows and the pointer's
// record with its edges.
TEST_F(MockWorkspaceApp, TheRaySessionPointsBothHandsAtWorkspaceSurfaces) {
  const auto out = folder_ / "rays";
  ASSERT_EQ(Run({"--session", kRoot + "/sessions/two-rays-on-workspace.json", "--out", out.string()}), 0) << err_.str();
  // The copy taken while the runtime still ran: closing interrupts both rays.
  std::ifstream in(out / "oxu-m2-gesture-mock.running.json");
  const auto report = nlohmann::ordered_json::parse(in);
  // These are the values near the end of the session; the rows further down look at an earlier
  // moment.
  const auto& ray = report["rayInput"];
  EXPECT_EQ(ray["configured"], true);
  EXPECT_GT(ray["finiteSurfaces"].get<int>(), 0);
  EXPECT_EQ(ray["rejectedReads"], 0);
  EXPECT_EQ(ray["reliableSelects"], 1);
  EXPECT_EQ(ray["reliableUnselects"], 1);
  EXPECT_EQ(ray["left"]["targetKey"], "surface:empty-workspace");
  EXPECT_EQ(ray["right"]["targetKey"], "surface:empty-workspace");
  EXPECT_EQ(ray["leftFeedback"]["current"], true);

  // At 5 s the left ray is on the recalibrate button and the right on the empty workspace.
  std::map<std::string, std::string> at5;
  bool selected = false;
  // Later rows overwrite earlier ones, so each hand keeps its last hit between 4.9 s and 5.1 s.
  // The select edge is searched over the whole session, outside that window. A hand without a hit
  // there yields an empty string, which fails the comparison below.
  for (const auto& row : report["rayObservations"]) {
    const double seconds = row["seconds"];
    if (seconds > 4.9 && seconds < 5.1 && row["hasHit"] == true) at5[row["hand"]] = row["source"];
    selected = selected || (row["hand"] == "Left" && row["selected"] == true);
  }
  EXPECT_EQ(at5["Left"], "button:recalibrate");
  EXPECT_EQ(at5["Right"], "surface:empty-workspace");
  EXPECT_TRUE(selected) << "the pinch's select edge has a row of its own";
}

}  // namespace
}  // namespace oxu
