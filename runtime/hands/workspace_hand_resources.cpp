/*
 * Fills and empties the engine's resource registry with the hand templates, the outline rig and
 * the contact material, under the paths the sampler later loads them by. The material is built
 * last because it needs its shader, which is looked up first and registered only when absent.
 */
#include "runtime/hands/workspace_hand_resources.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/services/resources.h"
#include "platform/engine/ui/material.h"
#include "platform/engine/ui/shader.h"
#include "platform/isdk/touch_visual_rig_prefab.h"

namespace oxu {

namespace {
void RegisterPrefab(std::string_view path, const engine::Ref<engine::GameObject>& prefab) {
  engine::Resources::Register<engine::GameObject>(path, prefab.Lock());
}
}  // namespace

void OxuWorkspaceHandResources::Register(xr::SkeletonLayout layout) {
  RegisterPrefab(LeftHandPath, xr::MakeTrackedHandPrefab(xr::Handedness::Left, layout));
  RegisterPrefab(RightHandPath, xr::MakeTrackedHandPrefab(xr::Handedness::Right, layout));
  RegisterPrefab(TouchVisualRigPath, isdk::MakeTouchVisualRigPrefab());
  // Unregister leaves the shader in place, so a second Register normally finds it here and builds
  // the new material on it.
  auto shader = engine::Shader::Find(ContactShaderName);
  if (!shader) shader = engine::Shader::Register(std::string(ContactShaderName), {{"_Color", engine::ShaderPropertyType::Color}});
  auto material = engine::Material::Create(shader);
  material->set_name(std::string(ContactMaterialPath));
  engine::Resources::Register<engine::Material>(ContactMaterialPath, material);
}

// Uses the same paths and resource types as Register; an entry added there needs its counterpart
// here.
void OxuWorkspaceHandResources::Unregister() {
  engine::Resources::Unregister<engine::GameObject>(LeftHandPath);
  engine::Resources::Unregister<engine::GameObject>(RightHandPath);
  engine::Resources::Unregister<engine::GameObject>(TouchVisualRigPath);
  engine::Resources::Unregister<engine::Material>(ContactMaterialPath);
}

}  // namespace oxu
