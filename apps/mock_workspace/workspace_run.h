#pragma once
// The workspace runtime inside the mock program: the app's resources it needs before its start
// routine runs, and what the program publishes of the run when the session has played.
#include <iosfwd>
#include <string>

#include "apps/mock_workspace/feature_table.h"
#include "apps/mock_workspace/output_folder.h"
#include "apps/mock_workspace/workspace_scene.h"
#include "platform/engine/core/ref.h"
#include "runtime/workspace/gesture_workspace_runtime.h"

namespace oxu {

inline constexpr std::string_view kRunningReportFile = "oxu-m2-gesture-mock.running.json";

struct WorkspaceRunReport {
  std::string runningCopyPath;     // the report as it was while the workspace ran; empty when not kept
  std::string runningCopyProblem;  // why it was not kept
  std::string state;
  bool calibrated = false;
};

// The runtime the start-up hook created, after registering the workspace font and the hand
// sampler's resources for it, giving its report writer the folder's write fault and, when the
// build runs the pet, registering the pet's resources from `petModel` and its host, and installing
// the build's generated demo textures ("OxuDemo080/") as the texture loader; an empty
// handle when the hook made none. A font or pet model that cannot be found is reported on `err`
// (the runtime then fails its start with its own code).
engine::Ref<OxuGestureWorkspaceRuntime> PrepareWorkspaceRuntime(const WorkspaceSceneDescription& scene,
                                                                const OutputFolder& folder,
                                                                const std::string& petModel, std::ostream& err);

// Saves the running report and keeps a copy of it beside the live one (which the runtime rewrites
// as "closed" when the program ends). A copy that cannot be made is named with its reason.
WorkspaceRunReport PublishWorkspaceRun(OxuGestureWorkspaceRuntime& runtime, const OutputFolder& folder);

// The features the run reached, from its report and the layout settings it stored.
FeatureTable ReachedFeatures(const OxuGestureWorkspaceRuntime& runtime);

// After the runtime is destroyed: empty when its live report on disk holds the run's last state,
// else why it does not.
[[nodiscard]] std::string ClosedReportProblem(const OxuGestureWorkspaceRuntime& runtime);

// Removes what PrepareWorkspaceRuntime registered.
void ReleaseWorkspaceResources();

}  // namespace oxu
