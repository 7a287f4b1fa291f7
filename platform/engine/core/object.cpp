#include "platform/engine/core/object.h"

#include <atomic>
#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/engine.h"

namespace oxu::engine {
namespace {

int NextInstanceId() {
  static std::atomic<int> last{0};
  return ++last;
}

}  // namespace

namespace detail {

void ThrowMissingReference(const Object* object) {
  if (object == nullptr) throw ObjectDisposedException("Object reference not set to an instance of an object.");
  throw ObjectDisposedException("The object has been destroyed but you are still trying to access it.");
}

void ForEachWorldComponent(bool includeInactive, const std::function<bool(const std::shared_ptr<Component>&)>& visit) {
  Engine::Current().world().ForEachComponent(includeInactive, visit);
}

std::shared_ptr<Component> InstantiateWithComponent(const Component& original, const Ref<Transform>& parent) {
  const auto object = original.gameObject();
  if (!object) throw ArgumentException("The Object you want to instantiate is null.");
  CloneMap clones;
  Engine::Current().world().Instantiate(*object, parent.get(), clones);
  return std::dynamic_pointer_cast<Component>(clones.CloneOf(&original));
}

}  // namespace detail

Object::Object(std::string name) : instanceId_(NextInstanceId()), name_(std::move(name)) {}

Object::Object(const Object& other)
    : detail::Liveness(other), std::enable_shared_from_this<Object>(), instanceId_(NextInstanceId()), name_(other.name_) {}

Object::~Object() = default;

void Object::Destroy(const Ref<Object>& target) {
  if (auto object = target.Lock()) Engine::Current().world().Destroy(*object);
}

void Object::DestroyImmediate(const Ref<Object>& target) {
  if (auto object = target.Lock()) Engine::Current().world().DestroyImmediate(*object);
}

void Object::DontDestroyOnLoad(const Ref<Object>& target) {
  if (auto object = target.Lock()) Engine::Current().world().DontDestroyOnLoad(*object);
}

Ref<GameObject> Object::Instantiate(const Ref<GameObject>& original, const Ref<Transform>& parent) {
  const GameObject* source = original.get();
  if (source == nullptr) throw ArgumentException("The Object you want to instantiate is null.");
  CloneMap clones;
  return Engine::Current().world().Instantiate(*source, parent.get(), clones);
}

}  // namespace oxu::engine
