#pragma once
// The workspace scene "Assets/OxuM0.unity": its description file in the assets folder
// ("OxuM0.scene.json") and the builder that makes the scene from it: the camera rig with its
// anchors and cameras, the headset manager, and the raw hand templates registered as resources
// for whoever instantiates the tracked hands.
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/math/vector3.h"
#include "platform/json/engine_types.h"
#include "platform/json/field.h"
#include "platform/xr/hand_prefab.h"

namespace oxu {

inline constexpr const char* kWorkspaceScenePath = "Assets/OxuM0.unity";
inline constexpr const char* kWorkspaceSceneFile = "OxuM0.scene.json";

struct WorkspaceRigDescription {
  std::string name = "OxuCameraRig";
  engine::Vector3 position;
  float yawDegrees = 0.0F;
  OXU_JSON_RECORD(WorkspaceRigDescription, name, position, yawDegrees)
};

struct WorkspaceSceneDescription {
  std::string scene = kWorkspaceScenePath;
  WorkspaceRigDescription cameraRig;
  std::string headsetManager = "OxuHeadsetManager";
  std::string handSkeleton = "openxr";  // "openxr" or "legacy"
  std::string leftHandTemplate = "OxuKeyboard/LeftHand";
  std::string rightHandTemplate = "OxuKeyboard/RightHand";
  OXU_JSON_RECORD(WorkspaceSceneDescription, scene, cameraRig, headsetManager, handSkeleton, leftHandTemplate,
                  rightHandTemplate)

  [[nodiscard]] xr::SkeletonLayout Layout() const;
};

// Reads `<assetsFolder>/OxuM0.scene.json` strictly. Throws InvalidDataException naming the file
// and the fault.
[[nodiscard]] WorkspaceSceneDescription LoadWorkspaceScene(const std::string& assetsFolder);

// Registers the scene's builder with the engine under the description's scene path.
void RegisterWorkspaceScene(engine::Engine& engine, const WorkspaceSceneDescription& description);

// Puts the raw tracked hands under the rig's hand anchors from the registered templates, unless
// tracked hands already exist (the workspace's hand sampler makes its own). Returns how many it made.
int EnsureRawHands(const WorkspaceSceneDescription& description);

}  // namespace oxu
