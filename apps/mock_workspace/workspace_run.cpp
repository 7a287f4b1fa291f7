#include "apps/mock_workspace/workspace_run.h"

#include <filesystem>
#include <ostream>

#include "platform/engine/core/game_object.h"
#include "platform/engine/render/snapshot_renderer.h"
#include "platform/engine/services/file_system.h"
#include "platform/engine/services/resources.h"
#include "platform/engine/ui/built_in_resources.h"
#include "pet/asset/pet_resources.h"
#include "pet/host/runtime_pet_host.h"
#include "runtime/content_mode.h"
#include "runtime/gesture_workspace_runtime.h"
#include "runtime/workspace_hand_resources.h"

namespace oxu {
namespace {

constexpr std::string_view kRunningReportFile = "oxu-m2-gesture-mock.running.json";
constexpr std::size_t kMaxReportBytes = std::size_t{64} << 20;

}  // namespace

void PreparePet(OxuGestureWorkspaceRuntime& runtime, const std::string& petModel, std::ostream& err) {
  // The pet's resources ship with the headset app; here they come from the generated model folder.
  try {
    pet::RegisterPetResources(pet::LoadPetResources(petModel));
  } catch (const std::exception& error) {
    err << "oxu-mock-workspace: pet model " << petModel << ": " << error.what() << "\n";
  }
  runtime.UsePetHost([](engine::GameObject& object) { return engine::Ref<OxuWorkspacePetHost>(object.AddComponent<pet::OxuRuntimePetHost>()); });
}

engine::Ref<OxuGestureWorkspaceRuntime> PrepareWorkspaceRuntime(const WorkspaceSceneDescription& scene,
                                                                const std::string& petModel, std::ostream& err) {
  auto runtime = engine::Object::FindObjectOfType<OxuGestureWorkspaceRuntime>(true);
  if (!runtime) return runtime;
  OxuWorkspaceHandResources::Register(scene.Layout());
  // The keyboard font ships with the headset app; here the same face comes from the system.
  if (!engine::RegisterBuiltInResources()) {
    err << "oxu-mock-workspace: workspace font: " << engine::kKeyboardFontFamily << " is not installed\n";
  }
  if (OxuContentMode::IsRuntimePetEnabled) PreparePet(*runtime, petModel, err);
  return runtime;
}

WorkspaceRunReport PublishWorkspaceRun(OxuGestureWorkspaceRuntime& runtime, const std::string& outFolder,
                                       const std::string& snapshotPath) {
  WorkspaceRunReport run;
  run.state = runtime.SessionReport().state;
  run.calibrated = runtime.SessionReport().calibrated;
  if (runtime.FlushReport(2000)) {
    const auto copy = std::filesystem::path(outFolder) / std::string(kRunningReportFile);
    engine::FileSystem::ReplaceAtomically(copy.string(), engine::FileSystem::ReadAllText(runtime.ReportPath(), kMaxReportBytes));
    run.reportPath = copy.string();
  } else {
    run.reportPath = runtime.ReportPath();
  }
  if (!snapshotPath.empty()) {
    engine::SnapshotRenderer renderer;
    renderer.RenderToPng(snapshotPath);
    run.snapshotPath = std::filesystem::absolute(snapshotPath).lexically_normal().string();
  }
  return run;
}

void ReleaseWorkspaceResources() {
  OxuWorkspaceHandResources::Unregister();
  engine::Resources::Unregister(pet::kDefinitionResource);
  engine::Resources::Unregister(pet::kExpressionsResource);
  engine::Resources::Unregister(OxuGestureWorkspaceRuntime::FontPath);
}

}  // namespace oxu
