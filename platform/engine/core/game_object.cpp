#include "platform/engine/core/game_object.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/world.h"

namespace oxu::engine {

GameObject::GameObject(Key, World& world, std::string name, bool prefab)
    : Object(std::move(name)), world_(&world), prefabRoot_(prefab) {}

Ref<GameObject> GameObject::Create(std::string name) {
  return Engine::Current().world().CreateGameObject(std::move(name), false);
}

Ref<GameObject> GameObject::CreatePrefab(std::string name) {
  auto prefab = Engine::Current().world().CreateGameObject(std::move(name), true);
  return prefab;
}

bool GameObject::WalkActiveInHierarchy() const noexcept {
  bool active = transform_ != nullptr;
  for (const Transform* node = transform_; node != nullptr; node = node->ParentRaw()) {
    const GameObject& object = node->gameObjectRaw();
    if (!object.activeSelf_ || object.prefabRoot_) {
      active = false;
      break;
    }
  }
  activeMemo_ = active;
  activeMemoRevision_ = hierarchyRevision_;
  return active;
}

bool GameObject::isPrefab() const noexcept {
  const Transform* node = transform_;
  while (node != nullptr && node->ParentRaw() != nullptr) node = node->ParentRaw();
  return node != nullptr && node->gameObjectRaw().prefabRoot_;
}

void GameObject::SetActive(bool value) { world_->SetActive(*this, value); }
std::uint64_t GameObject::ActivationRevision() const noexcept { return world_->ActivationRevision(); }

Scene GameObject::scene() const {
  const Transform* node = transform_;
  while (node != nullptr && node->ParentRaw() != nullptr) node = node->ParentRaw();
  if (node != nullptr && node->gameObjectRaw().persistent_) return Scene::Persistent();
  if (isPrefab()) return {};
  return Engine::Current().activeScene();
}

void GameObject::AttachComponent(std::shared_ptr<Component> component, int executionOrder) {
  world_->AttachComponent(*this, std::move(component), executionOrder);
}

Ref<GameObject> GameObject::Find(std::string_view name) { return Engine::Current().world().Find(name); }

}  // namespace oxu::engine
