#pragma once
// The ray pointer's asset: the feedback shader its line and reticle draw with. The headset app
// ships it; programs and tests register the stand-in once the engine runs.
#include <string>

#include "gestures/ray_pointer/workspace_ray_input.h"
#include "platform/engine/ui/shader.h"

namespace oxu {

struct OxuWorkspaceRayResources {
  static void Register() {
    if (engine::Shader::Find(OxuWorkspaceRayInput::FeedbackShader)) return;
    engine::Shader::Register(std::string(OxuWorkspaceRayInput::FeedbackShader),
                             {{"_Color", engine::ShaderPropertyType::Color}});
  }
};

}  // namespace oxu
