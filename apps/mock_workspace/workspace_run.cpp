/*
 * Prepares the workspace runtime before a session and accounts for its report afterwards.
 * PrepareWorkspaceRuntime finds the runtime and puts hand, ray, font, pet and picture resources in
 * place. PublishWorkspaceRun and ReachedFeatures read the run while it is open, and
 * ClosedReportProblem judges the last report once the engine has shut down.
 * ReleaseWorkspaceResources takes resources out again. Problems in preparing are only printed,
 * while report problems come back as text for the caller to count.
 */
#include "apps/mock_workspace/workspace_run.h"

#include <filesystem>
#include <optional>
#include <ostream>

#include "platform/engine/core/game_object.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/render/texture_folder.h"
#include "platform/engine/services/file_system.h"
#include "platform/engine/services/resources.h"
#include "platform/engine/ui/built_in_resources.h"
#include "platform/json/record_io.h"
#include "pet/asset/pet_resources.h"
#include "pet/host/runtime_pet_host.h"
#include "runtime/content_mode.h"
#include "runtime/workspace/gesture_workspace_runtime.h"
#include "runtime/hands/workspace_hand_resources.h"
#include "runtime/hands/workspace_ray_resources.h"
#include "view/demo/demo_visual_assets.h"
#include "view/settings/layout_settings_store.h"

namespace oxu {
namespace {

// 64 MiB (64 times 1048576, or 67108864 bytes), the limit both for parsing the report and for
// reading its file back.
constexpr std::size_t kMaxReportBytes = std::size_t{64} << 20;
// Generous: a loaded machine (or a sanitizer build) can take seconds to write a full report.
constexpr int kFlushMilliseconds = 10000;

// Why the writer's latest write did not reach the disk, from its own account.
std::string WriterProblem(const OxuGestureWorkspaceRuntime& runtime) {
  // The time-out text at the end is the fallback, used when the writer has a status but names
  // neither an error nor another writer.
  const auto status = runtime.ReportWriterStatus();
  if (!status) return "the report was never saved";
  if (!status->error.empty()) return status->error;
  if (status->supersededByNewRun) return "another writer of the same file took it over";
  return "the report writer did not finish within " + std::to_string(kFlushMilliseconds) + " ms";
}

}  // namespace

FeatureTable ReachedFeatures(const OxuGestureWorkspaceRuntime& runtime) {
  json::ParseLimits limits;
  limits.maxBytes = kMaxReportBytes;
  // The feature table works on the report's JSON form, so the live report is serialised and parsed
  // back first.
  const json::Document report = json::ParseDocument(json::ToJson(runtime.SessionReport()), limits);
  OxuWorkspaceLayoutSettingsStore store{std::string(OxuWorkspaceLayoutSettingsStore::DefaultPreferenceKey)};
  std::string failure;
  const OxuWorkspaceLayoutSettings stored = store.Load(failure);
  std::optional<double> storedLeftInset;
  // A failed load leaves the inset unset, so the table is not given a value as though it had been
  // stored.
  if (failure.empty()) storedLeftInset = stored.leftInsetDegrees;
  return FeatureTable::FromReport(report, storedLeftInset);
}

void PreparePet(OxuGestureWorkspaceRuntime& runtime, const std::string& petModel, std::ostream& err) {
  // The pet's resources ship with the headset app; here they come from the generated model folder,
  // the build's own unless another is named.
  const std::string folder = petModel.empty() ? std::string(OXU_BUILD_PET_MODEL_DIR) : petModel;
  try {
    pet::RegisterPetResources(pet::LoadPetResources(folder));
  } catch (const std::exception& error) {
    // A model that fails to load does not stop the run: the message is printed and the pet host is
    // still installed below.
    err << "oxu-mock-workspace: pet model " << folder << ": " << error.what() << "\n";
  }
  runtime.UsePetHost([](engine::GameObject& object) { return engine::Ref<OxuWorkspacePetHost>(object.AddComponent<pet::OxuRuntimePetHost>()); });
}

void PrepareDemoTextures(std::ostream& err) {
  // The demo pictures ship with the headset app; here the build draws them into its own folder.
  const std::filesystem::path folder(OXU_BUILD_DEMO_TEXTURE_DIR);
  if (!std::filesystem::exists(folder / std::string(engine::TextureFolder::TableFileName))) {
    err << "oxu-mock-workspace: demo textures: " << folder.string() << " holds no "
        << engine::TextureFolder::TableFileName << "\n";
  }
  OxuDemoVisualAssets::UnloadAll();
  engine::TextureFolder::Install(std::make_shared<engine::TextureFolder>(folder));
}

engine::Ref<OxuGestureWorkspaceRuntime> PrepareWorkspaceRuntime(const WorkspaceSceneDescription& scene,
                                                                const OutputFolder& folder,
                                                                const std::string& petModel, std::ostream& err) {
  auto runtime = engine::Object::FindObjectOfType<OxuGestureWorkspaceRuntime>(true);
  // A scene may lack the runtime; nothing is registered then, and the caller gets the null
  // reference to test.
  if (!runtime) return runtime;
  runtime->SetReportWriteFault(folder.Fault());
  OxuWorkspaceHandResources::Register(scene.Layout());
  OxuWorkspaceRayResources::Register();
  // The keyboard font ships with the headset app; here the same face comes from the system.
  if (!engine::RegisterBuiltInResources()) {
    err << "oxu-mock-workspace: workspace font: " << engine::kKeyboardFontFamily << " is not installed\n";
  }
  if (OxuContentMode::IsRuntimePetEnabled) PreparePet(*runtime, petModel, err);
  PrepareDemoTextures(err);
  return runtime;
}

WorkspaceRunReport PublishWorkspaceRun(OxuGestureWorkspaceRuntime& runtime, const OutputFolder& folder) {
  WorkspaceRunReport run;
  run.state = runtime.SessionReport().state;
  run.calibrated = runtime.SessionReport().calibrated;
  // Waits for the writer, since the copy is read from the file on disk. After a failed flush that
  // file may hold an older state, so no copy is made.
  if (!runtime.FlushReport(kFlushMilliseconds)) {
    run.runningCopyProblem = "the running report was not saved: " + WriterProblem(runtime);
    return run;
  }
  try {
    folder.Write(kRunningReportFile, engine::FileSystem::ReadAllText(runtime.ReportPath(), kMaxReportBytes));
    run.runningCopyPath = folder.FilePath(kRunningReportFile);
  } catch (const std::exception& error) {
    run.runningCopyProblem = std::string(engine::ErrorTypeName(error)) + ": " + error.what();
  }
  return run;
}

std::string ClosedReportProblem(const OxuGestureWorkspaceRuntime& runtime) {
  const auto status = runtime.ReportWriterStatus();
  const auto& report = runtime.SessionReport();
  // Each test rules out a way the file could be behind. If the latest request is number 12 and the
  // last one written is 11, the final state is still missing; a different run id or state means
  // that the status speaks of another report than the one in memory.
  const bool lastWritten = status && status->error.empty() && !status->supersededByNewRun && status->completed > 0 &&
                           status->lastSequence == status->requested && status->runId == report.runId &&
                           status->state == report.state;
  if (lastWritten) return {};
  return "its last state (\"" + report.state + "\") was not written: " + WriterProblem(runtime);
}

// Called from a destructor, even when playing failed before anything was registered, so nothing
// here may throw or rely on an entry being there.
void ReleaseWorkspaceResources() {
  OxuWorkspaceHandResources::Unregister();
  engine::Resources::Unregister(pet::kDefinitionResource);
  engine::Resources::Unregister(pet::kExpressionsResource);
  engine::Resources::Unregister(OxuGestureWorkspaceRuntime::FontPath);
  OxuDemoVisualAssets::UnloadAll();
  engine::TextureFolder::Uninstall();
}

}  // namespace oxu
