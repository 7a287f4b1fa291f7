#include "platform/engine/core/behaviour.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/world.h"

namespace oxu::engine {

void Behaviour::set_enabled(bool value) {
  auto object = gameObject();
  if (!object) {
    enabled_ = value;
    return;
  }
  object->world_->SetEnabled(*this, value);
}

}  // namespace oxu::engine
