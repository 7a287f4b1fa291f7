#include "platform/engine/core/component.h"

#include "platform/engine/core/game_object.h"

namespace oxu::engine {

std::string Component::name() const {
  // The object's name also while its destruction runs, as long as anything still holds it.
  auto object = gameObject_.weak_.lock();
  return object ? object->name() : Object::name();
}

void Component::set_name(std::string name) {
  if (auto object = gameObject_.weak_.lock()) object->set_name(std::move(name));
}

}  // namespace oxu::engine
