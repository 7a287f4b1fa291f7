#include "apps/mock_workspace/mock_workspace_app.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "apps/mock_workspace/session_summary.h"
#include "apps/mock_workspace/workspace_run.h"
#include "apps/mock_workspace/workspace_scene.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/services/application.h"
#include "platform/engine/services/file_system.h"
#include "platform/engine/services/resources.h"
#include "platform/json/record_io.h"
#include "platform/xr/headset_manager.h"
#include "platform/xr/scripted/session_player.h"
#include "platform/xr/scripted/session_reader.h"

namespace oxu {

namespace {

constexpr const char* kUsage =
    "usage: oxu-mock-workspace [--session FILE] [--assets DIR] [--out DIR] [--snapshot PNG]\n"
    "  plays a scripted headset session in the mock workspace and writes its outputs into DIR;\n"
    "  --snapshot also renders what the user sees at the end of the session\n";

bool ParseArgs(const std::vector<std::string>& args, MockWorkspaceOptions& options, std::ostream& err, bool& help) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
      return true;
    }
    std::string* target = arg == "--session" ? &options.session
                          : arg == "--assets" ? &options.assets
                          : arg == "--out"    ? &options.out
                          : arg == "--snapshot" ? &options.snapshot
                                              : nullptr;
    if (target == nullptr) {
      err << "oxu-mock-workspace: unknown argument '" << arg << "'\n" << kUsage;
      return false;
    }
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
  if (!ParseArgs(args, options, err, help)) return 2;
  if (help) {
    out << kUsage;
    return 0;
  }

  xr::Session session;
  WorkspaceSceneDescription scene;
  try {
    session = xr::LoadSessionFile(options.session);
    scene = LoadWorkspaceScene(options.assets);
  } catch (const std::exception& error) {
    err << "oxu-mock-workspace: " << options.session << ": " << error.what() << "\n";
    return 2;
  }

  std::error_code made;
  std::filesystem::create_directories(options.out, made);
  if (made) {
    err << "oxu-mock-workspace: cannot create " << options.out << ": " << made.message() << "\n";
    return 1;
  }
  const std::string outFolder = std::filesystem::absolute(options.out).lexically_normal().string();
  engine::Application::set_persistentDataPath(outFolder);

  // The hand templates belong to the engine's world: leave no dead objects behind in resources,
  // however the replay ends.
  struct TemplateRelease {
    const WorkspaceSceneDescription& scene;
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
    if (!manager) throw engine::InvalidOperationException("HEADSET_MANAGER_MISSING");
    manager->set_source(source);
    // The workspace runtime's hand sampler makes its own raw hands from its resources.
    const auto runtime = PrepareWorkspaceRuntime(scene, err);
    if (!runtime) EnsureRawHands(scene);
    auto recorderObject = engine::GameObject::Create("Oxu session recorder");
    engine::Object::DontDestroyOnLoad(recorderObject);
    auto recorder = recorderObject->AddComponent<SessionRecorder>();

    xr::SessionPlayer player(engine, source, session);
    for (const auto& resolver : options.resolvers) player.AddResolver(resolver);
    player.PlayToEnd();

    std::optional<WorkspaceRunReport> workspace;
    if (runtime) workspace = PublishWorkspaceRun(*runtime, outFolder, options.snapshot);

    SessionSummary summary = recorder->summary();
    summary.session = session.name;
    summary.sessionFile = std::filesystem::absolute(options.session).lexically_normal().string();
    summary.frameRate = session.frameRate;
    const std::string summaryPath = (std::filesystem::path(outFolder) / kSessionSummaryFile).string();
    engine::FileSystem::ReplaceAtomically(summaryPath, json::ToIndentedJson(summary) + "\n");
    engine.Shutdown();

    out << "oxu-mock-workspace: played " << summary.frames << " frames (" << summary.engineSeconds << " s) of "
        << summary.sessionFile << "\n"
        << "  persistent data: " << outFolder << "\n"
        << "  session summary: " << summaryPath << "\n";
    if (workspace) {
      out << "  session report: " << workspace->reportPath << " (state " << workspace->state
          << (workspace->calibrated ? ", calibrated" : ", not calibrated") << ")\n";
      if (!workspace->snapshotPath.empty()) out << "  snapshot: " << workspace->snapshotPath << "\n";
    }
    return 0;
  } catch (const xr::SessionFormatError& error) {
    err << "oxu-mock-workspace: " << options.session << ": " << error.what() << "\n";
    return 2;
  } catch (const std::exception& error) {
    err << "oxu-mock-workspace: " << engine::ErrorTypeName(error) << ": " << error.what() << "\n";
    return 1;
  }
}

}  // namespace oxu
