#pragma once
// The workspace runtime inside the mock program: the app's resources it needs before its start
// routine runs, and what the program publishes of the run when the session has played.
#include <iosfwd>
#include <string>

#include "apps/mock_workspace/workspace_scene.h"
#include "platform/engine/core/ref.h"
#include "runtime/gesture_workspace_runtime.h"

namespace oxu {

struct WorkspaceRunReport {
  std::string reportPath;  // the report as it was while the workspace ran
  std::string state;
  bool calibrated = false;
  std::string snapshotPath;  // empty when no snapshot was asked for
};

// The runtime the start-up hook created, after registering the workspace font, the hand
// sampler's resources and, when the build runs the pet, the pet's resources from `petModel` and
// its host; an empty handle when the hook made none. A font or pet model that cannot be found is
// reported on `err` (the runtime then fails its start with its own code).
engine::Ref<OxuGestureWorkspaceRuntime> PrepareWorkspaceRuntime(const WorkspaceSceneDescription& scene,
                                                                const std::string& petModel, std::ostream& err);

// Saves the running report, keeps a copy of it beside the live one (which the runtime rewrites as
// "closed" when the program ends) and renders the snapshot when a path is given.
WorkspaceRunReport PublishWorkspaceRun(OxuGestureWorkspaceRuntime& runtime, const std::string& outFolder,
                                       const std::string& snapshotPath);

// Removes what PrepareWorkspaceRuntime registered.
void ReleaseWorkspaceResources();

}  // namespace oxu
