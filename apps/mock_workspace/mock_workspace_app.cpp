/*
 * Runs one scripted headset session from arguments to exit status. The session file, the scene,
 * the optional conversation and the output folder are checked first, so that bad input there ends
 * the run before anything plays. The engine then loads the scene and a session player steps it;
 * after each frame the conversation may wait for real time and due snapshots are rendered.
 * Failures to write an output are gathered rather than ending the run, so one bad file does not
 * cost the others. Results that need the running engine are read before it shuts down, and the
 * closing report is judged after.
 */
#include "apps/mock_workspace/mock_workspace_app.h"
#include "apps/mock_workspace/workspace_target_resolver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "apps/mock_workspace/mock_conversation.h"
#include "apps/mock_workspace/output_folder.h"
#include "apps/mock_workspace/session_summary.h"
#include "apps/mock_workspace/workspace_run.h"
#include "apps/mock_workspace/workspace_scene.h"
#include "platform/engine/audio/audio_output.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/render/snapshot_renderer.h"
#include "platform/engine/services/application.h"
#include "platform/engine/services/file_system.h"
#include "platform/engine/services/resources.h"
#include "platform/json/record_io.h"
#include "platform/xr/headset_manager.h"
#include "platform/xr/scripted/session_player.h"
#include "platform/xr/scripted/session_reader.h"

namespace oxu {

namespace {

// Outputs that could not be written, each named with its reason, in the order they failed.
class OutputProblems {
 public:
  void Add(std::string what, std::string why) { problems_.push_back({std::move(what), std::move(why)}); }
  // Runs `write`; a failure is recorded against `what`. True when it succeeded.
  template <class Write>
  bool Try(std::string what, Write&& write) {
    try {
      write();
      return true;
    } catch (const std::exception& error) {
      Add(std::move(what), std::string(engine::ErrorTypeName(error)) + ": " + error.what());
      return false;
    }
  }
  [[nodiscard]] bool Empty() const noexcept { return problems_.empty(); }
  void Print(std::ostream& err) const {
    for (const auto& [what, why] : problems_) err << "oxu-mock-workspace: cannot write " << what << ": " << why << "\n";
  }

 private:
  std::vector<std::pair<std::string, std::string>> problems_;
};

constexpr const char* kUsage =
    "usage: oxu-mock-workspace [--session FILE] [--assets DIR] [--out DIR] [--snapshot PNG]\n"
    "                          [--snapshot-at SECONDS]... [--pet-model DIR]\n"
    "                          [--conversation-gateway ws://127.0.0.1:PORT [--conversation-capture PCM]]\n"
    "  plays a scripted headset session in the mock workspace and writes its outputs into DIR;\n"
    "  --snapshot also renders what the user sees at the end of the session, and each\n"
    "  --snapshot-at renders it at that session time into DIR/snapshot-<SECONDS>.png;\n"
    "  --conversation-gateway lets the pet talk to the loopback speech gateway (oxu-realtime-gateway)\n"
    "  at that address, the session then playing in real time; the microphone hears the raw\n"
    "  16000 Hz PCM16 recording --conversation-capture names, or silence. Without it the pet is silent\n"
    "exit status: 0 all outputs written, 1 playing failed, 2 bad arguments, session or scene file\n"
    "  or an unusable DIR (nothing played), 3 the session played but an output could not be written\n";

// A time as the shortest text that reads back to it ("2.5", "8"), for snapshot file names.
std::string TimeText(double seconds) {
  // The shortest form of a double needs at most 24 characters, so the buffer has room. to_chars
  // writes no terminating null, hence the string is built from its end pointer.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds);
  return std::string(buffer, result.ptr);
}

bool ParseSnapshotTime(const std::string& text, std::vector<double>& times, std::ostream& err) {
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end pointer has to be checked
  // too: "2.5s" parses as 2.5 with "s" left over and is refused. It also accepts "inf" and "nan",
  // which the finite test turns away. Zero is allowed and means the first frame.
  if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value) || value < 0.0) {
    err << "oxu-mock-workspace: --snapshot-at needs a time in seconds, not '" << text << "'\n" << kUsage;
    return false;
  }
  times.push_back(value);
  return true;
}

// Works left to right and stops at the first fault, so on false `options` may be partly changed
// and must not be used. A repeated option keeps its last value, except --snapshot-at, which adds a
// time to those already there, the defaults' included.
bool ParseArgs(const std::vector<std::string>& args, MockWorkspaceOptions& options, std::ostream& err, bool& help) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
      return true;
    }
    if (arg == "--snapshot-at") {
      if (i + 1 >= args.size()) {
        err << "oxu-mock-workspace: --snapshot-at needs a value\n" << kUsage;
        return false;
      }
      if (!ParseSnapshotTime(args[++i], options.snapshotTimes, err)) return false;
      continue;
    }
    std::string* target = arg == "--session" ? &options.session
                          : arg == "--assets" ? &options.assets
                          : arg == "--out"    ? &options.out
                          : arg == "--snapshot" ? &options.snapshot
                          : arg == "--pet-model" ? &options.petModel
                          : arg == "--conversation-gateway" ? &options.conversationGateway
                          : arg == "--conversation-capture" ? &options.conversationCapture
                                              : nullptr;
    if (target == nullptr) {
      err << "oxu-mock-workspace: unknown argument '" << arg << "'\n" << kUsage;
      return false;
    }
    // An empty value is refused because for several of these options an empty string means that
    // the option was not given.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      err << "oxu-mock-workspace: " << arg << " needs a value\n" << kUsage;
      return false;
    }
    *target = args[++i];
  }
  return true;
}

}  // namespace

int RunMockWorkspace(const std::vector<std::string>& args, const MockWorkspaceOptions& defaults, std::ostream& out,
                     std::ostream& err) {
  MockWorkspaceOptions options = defaults;
  bool help = false;
  if (!ParseArgs(args, options, err, help)) return kStatusBadInput;
  if (help) {
    out << kUsage;
    return 0;
  }

  // Declared outside the try blocks because the release guard below holds a reference to the
  // scene. Locals are destroyed in reverse order, so the scene outlives the guard.
  xr::Session session;
  WorkspaceSceneDescription scene;
  try {
    session = xr::LoadSessionFile(options.session);
  } catch (const std::exception& error) {
    err << "oxu-mock-workspace: " << options.session << ": " << error.what() << "\n";
    return kStatusBadInput;
  }
  try {
    scene = LoadWorkspaceScene(options.assets);
  } catch (const std::exception& error) {
    // The scene's refusals name its own file.
    err << "oxu-mock-workspace: " << error.what() << "\n";
    return kStatusBadInput;
  }

  std::optional<MockConversation> conversation;
  if (!options.conversationGateway.empty()) {
    conversation = MockConversation::Create(options.conversationGateway, options.conversationCapture, err);
    if (!conversation) return kStatusBadInput;
  } else if (!options.conversationCapture.empty()) {
    err << "oxu-mock-workspace: --conversation-capture needs --conversation-gateway\n" << kUsage;
    return kStatusBadInput;
  }

  std::optional<OutputFolder> folder;
  try {
    // The report writer's status file stands beside the report under its name + ".writer.json".
    const std::string sidecar = std::string(OxuSessionReportSaver::FileName) + ".writer.json";
    // The names listed are files the run puts here, so a folder or other obstacle in their place
    // is found before playing and not after. Snapshot files are not in the list; a failure there
    // is recorded as an output problem.
    folder = OutputFolder::Open(options.out,
                                {OxuSessionReportSaver::FileName, kRunningReportFile, kSessionSummaryFile, sidecar},
                                options.writeFault);
  } catch (const OutputFolderError& error) {
    err << "oxu-mock-workspace: --out: " << error.what() << "\n";
    return kStatusBadInput;
  }
  const std::string& outFolder = folder->Path();
  // Set before engine.Play, so that the start-up hooks already find this folder as the persistent
  // data path.
  engine::Application::set_persistentDataPath(outFolder);

  // The hand templates belong to the engine's world: leave no dead objects behind in resources,
  // however the replay ends.
  struct TemplateRelease {
    const WorkspaceSceneDescription& scene;
    // Runs on each way out from here, the returns in the handlers included. The engine lives in
    // the inner scope of the try block below, so it has been destroyed by then.
    ~TemplateRelease() {
      engine::Resources::Unregister<engine::GameObject>(scene.leftHandTemplate);
      engine::Resources::Unregister<engine::GameObject>(scene.rightHandTemplate);
      ReleaseWorkspaceResources();
    }
  } release{scene};
  try {
    auto clock = std::make_shared<engine::ManualClock>();
    engine::Engine engine(clock);
    RegisterWorkspaceScene(engine, scene);
    // Loading the first scene runs the start-up hooks, as a launch does.
    engine.Play(scene.scene);
    auto source = std::make_shared<xr::ManualTrackingSource>();
    auto manager = xr::HeadsetManager::instance();
    // The manager must exist once the first scene has loaded. Without it the scripted tracking has
    // nowhere to go, so the run ends in the general handler below with status 1.
    if (!manager) throw engine::InvalidOperationException("HEADSET_MANAGER_MISSING");
    manager->set_source(source);
    // The sound device stand-in, on the engine's clock, so that pet replies can play.
    engine::AudioOutput audio(engine.clock());
    // The workspace runtime's hand sampler makes its own raw hands from its resources. The runtime
    // is kept alive past the engine's shutdown to learn whether its closing report was written.
    const std::shared_ptr<OxuGestureWorkspaceRuntime> runtime = PrepareWorkspaceRuntime(scene, *folder, options.petModel, err).Lock();
    // A scene without the runtime has no sampler to make raw hands, so they are seen to here. A
    // null runtime also skips the report and feature steps further down.
    if (!runtime) EnsureRawHands(scene);
    auto recorderObject = engine::GameObject::Create("Oxu session recorder");
    // Kept across scene loads, so that the counts cover the whole session and not only the scene
    // that was open last.
    engine::Object::DontDestroyOnLoad(recorderObject);
    auto recorder = recorderObject->AddComponent<SessionRecorder>();

    OutputProblems problems;
    xr::SessionPlayer player(engine, source, session);
    for (const auto& resolver : options.resolvers) player.AddResolver(resolver);
    // Keyframes aim at the workspace's surfaces by their interaction keys.
    player.AddResolver(std::make_shared<WorkspaceTargetResolver>());
    std::vector<std::string> snapshots;
    // Ascending order lets one index walk the list alongside the session: whatever lies before
    // nextSnapshot has been dealt with.
    std::sort(options.snapshotTimes.begin(), options.snapshotTimes.end());
    std::size_t nextSnapshot = 0;
    if (options.beforeFirstFrame) options.beforeFirstFrame();
    while (player.StepFrame()) {
      // The frame just played shows session time (frames played - 1) / rate.
      const double shown = static_cast<double>(player.framesPlayed() - 1) / session.frameRate;
      if (conversation) conversation->AfterFrame(shown);
      // A snapshot is taken on the first frame at or past its time: at 50 frames a second, 0.05 s
      // is not yet due at frame time 0.04 and is rendered at 0.06. The 1e-9 allowance keeps a
      // rounding error in the division from pushing a time that falls on a frame to the next one.
      // Once the player has finished, the remaining times are all taken, so a time beyond the
      // session's end shows its final state.
      while (nextSnapshot < options.snapshotTimes.size() &&
             (options.snapshotTimes[nextSnapshot] <= shown + 1e-9 || player.finished())) {
        const auto path = folder->FilePath("snapshot-" + TimeText(options.snapshotTimes[nextSnapshot]) + ".png");
        if (problems.Try("the snapshot " + path, [&] { engine::SnapshotRenderer().RenderToPng(path); })) {
          snapshots.push_back(path);
        }
        // Moves on after a failed render as well; otherwise the loop would try the same time again
        // without end.
        ++nextSnapshot;
      }
    }

    const std::string conversationState = conversation ? conversation->Describe() : std::string();
    std::optional<WorkspaceRunReport> workspace;
    std::optional<FeatureTable> features;
    if (runtime) {
      // Has to come before engine.Shutdown, so that the copy holds the state at the end of play
      // and not the closing one.
      workspace = PublishWorkspaceRun(*runtime, *folder);
      features = ReachedFeatures(*runtime);
      if (!workspace->runningCopyProblem.empty()) {
        problems.Add("the running copy " + folder->FilePath(kRunningReportFile), workspace->runningCopyProblem);
      }
    }
    std::string endSnapshot;
    if (!options.snapshot.empty()) {
      const std::string path = std::filesystem::absolute(options.snapshot).lexically_normal().string();
      if (problems.Try("the snapshot " + path, [&] { engine::SnapshotRenderer().RenderToPng(path); })) endSnapshot = path;
    }

    // A copy, so it stays valid after the shutdown and the recorder is left untouched. The
    // recorder does not fill the session's name, file and frame rate; they are known here.
    SessionSummary summary = recorder->summary();
    summary.session = session.name;
    summary.sessionFile = std::filesystem::absolute(options.session).lexically_normal().string();
    summary.frameRate = session.frameRate;
    const std::string summaryPath = folder->FilePath(kSessionSummaryFile);
    const bool summaryWritten = problems.Try("the session summary " + summaryPath, [&] {
      folder->Write(kSessionSummaryFile, json::ToIndentedJson(summary) + "\n");
    });
    // What has to be read from the running engine is in hand by now. The closing report is written
    // during the shutdown, so it can be judged only afterwards, through the runtime reference kept
    // above.
    engine.Shutdown();
    std::string closedProblem = runtime ? ClosedReportProblem(*runtime) : std::string();
    if (runtime && !closedProblem.empty()) problems.Add("the session report " + runtime->ReportPath(), closedProblem);

    out << "oxu-mock-workspace: played " << summary.frames << " frames (" << summary.engineSeconds << " s) of "
        << summary.sessionFile << "\n"
        << "  persistent data: " << outFolder << "\n";
    if (summaryWritten) out << "  session summary: " << summaryPath << "\n";
    if (runtime && closedProblem.empty()) {
      const auto& report = runtime->SessionReport();
      out << "  session report: " << runtime->ReportPath() << " (state " << report.state
          << (report.calibrated ? ", calibrated" : ", not calibrated") << ")\n";
    }
    if (workspace && !workspace->runningCopyPath.empty()) {
      out << "  running report: " << workspace->runningCopyPath << " (state " << workspace->state
          << (workspace->calibrated ? ", calibrated" : ", not calibrated") << ")\n";
    }
    if (conversation) out << "  pet conversation: " << conversationState << "\n";
    if (!endSnapshot.empty()) out << "  snapshot: " << endSnapshot << "\n";
    for (const auto& path : snapshots) out << "  snapshot: " << path << "\n";
    if (features) features->Print(out);
    if (!snapshots.empty()) out << "  pictures: " << snapshots.size() << " snapshots in " << outFolder << "\n";
    if (!problems.Empty()) {
      problems.Print(err);
      err << "oxu-mock-workspace: the session played but its outputs are incomplete (exit status "
          << kStatusOutputsIncomplete << ")\n";
      return kStatusOutputsIncomplete;
    }
    return 0;
  } catch (const xr::SessionFormatError& error) {
    // A session can also prove malformed while it plays. This handler stands before the general
    // one so that such a fault counts as bad input, status 2, and not as a failed run, status 1.
    err << "oxu-mock-workspace: " << options.session << ": " << error.what() << "\n";
    return kStatusBadInput;
  } catch (const std::exception& error) {
    err << "oxu-mock-workspace: " << engine::ErrorTypeName(error) << ": " << error.what() << "\n";
    return kStatusPlayFailed;
  }
}

}  // namespace oxu
