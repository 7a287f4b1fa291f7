#include "platform/engine/core/component.h"

#include "platform/engine/core/game_object.h"

namespace oxu::engine {

Ref<GameObject> Component::gameObject() const {
  if (isDestroyed()) return {};
  return Ref<GameObject>(gameObject_.lock());
}

Ref<Transform> Component::transform() const {
  if (isDestroyed()) return {};
  if (!transform_) {
    const auto object = gameObject();
    if (object) transform_ = object->transform();
  }
  return transform_;
}

std::string Component::name() const {
  auto object = gameObject_.lock();
  return object ? object->name() : Object::name();
}

void Component::set_name(std::string name) {
  if (auto object = gameObject_.lock()) object->set_name(std::move(name));
}

}  // namespace oxu::engine
