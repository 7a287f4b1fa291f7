#include "apps/mock_workspace/workspace_scene.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/math/quaternion.h"
#include "platform/engine/services/resources.h"
#include "platform/json/read_error.h"
#include "platform/json/record_io.h"
#include "platform/xr/camera_rig.h"
#include "platform/xr/headset_manager.h"
#include "platform/xr/tracked_hand.h"

namespace oxu {

namespace {
constexpr std::size_t kMaxDescriptionBytes = 64 * 1024;
}  // namespace

xr::SkeletonLayout WorkspaceSceneDescription::Layout() const {
  return handSkeleton == "legacy" ? xr::SkeletonLayout::Legacy : xr::SkeletonLayout::OpenXr;
}

WorkspaceSceneDescription LoadWorkspaceScene(const std::string& assetsFolder) {
  const std::string path = (std::filesystem::path(assetsFolder) / kWorkspaceSceneFile).string();
  std::ifstream in(path, std::ios::binary);
  if (!in) throw engine::InvalidDataException("SCENE_DESCRIPTION_MISSING:" + path);
  std::ostringstream text;
  text << in.rdbuf();
  try {
    auto description = json::ReadStrict<WorkspaceSceneDescription>(text.str(), {.maxBytes = kMaxDescriptionBytes});
    if (description.handSkeleton != "openxr" && description.handSkeleton != "legacy") {
      throw engine::InvalidDataException("SCENE_DESCRIPTION_INVALID:" + path + ": handSkeleton must be \"openxr\" or \"legacy\"");
    }
    return description;
  } catch (const json::ReadError& error) {
    throw engine::InvalidDataException("SCENE_DESCRIPTION_INVALID:" + path + ": " + error.what());
  }
}

void RegisterWorkspaceScene(engine::Engine& engine, const WorkspaceSceneDescription& description) {
  engine.RegisterScene(description.scene, [description] {
    auto rig = xr::CameraRig::Create(description.cameraRig.name);
    rig->transform()->SetPositionAndRotation(description.cameraRig.position,
                                             engine::Quaternion::Euler(0.0F, description.cameraRig.yawDegrees, 0.0F));
    engine::GameObject::Create(description.headsetManager)->AddComponent<xr::HeadsetManager>();
    // Templates live as long as the process's resources; re-registering replaces them.
    const auto layout = description.Layout();
    engine::Resources::Register<engine::GameObject>(
        description.leftHandTemplate, xr::MakeTrackedHandPrefab(xr::Handedness::Left, layout).Lock());
    engine::Resources::Register<engine::GameObject>(
        description.rightHandTemplate, xr::MakeTrackedHandPrefab(xr::Handedness::Right, layout).Lock());
  });
}

int EnsureRawHands(const WorkspaceSceneDescription& description) {
  if (!engine::Object::FindObjectsOfType<xr::TrackedHand>().empty()) return 0;
  auto rig = engine::Object::FindObjectOfType<xr::CameraRig>();
  if (!rig) return 0;
  int made = 0;
  for (const auto hand : {xr::Handedness::Left, xr::Handedness::Right}) {
    const auto& path = hand == xr::Handedness::Left ? description.leftHandTemplate : description.rightHandTemplate;
    auto prefab = engine::Resources::Load<engine::GameObject>(path);
    if (!prefab) continue;
    auto raw = engine::Object::Instantiate(engine::Ref<engine::GameObject>(prefab), rig->handAnchor(hand));
    raw->set_name(std::string("WorkspaceRaw") + std::string(xr::HandednessName(hand)) + "Hand");
    ++made;
  }
  return made;
}

}  // namespace oxu
