#include "platform/engine/core/mono_behaviour.h"

#include "platform/engine/base/errors.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

namespace oxu::engine {

Coroutine MonoBehaviour::StartCoroutine(Routine routine) {
  auto object = gameObject();
  if (!object || isDestroyed()) throw ObjectDisposedException("The object has been destroyed but you are still trying to access it.");
  if (!object->activeInHierarchy() || object->destroying_) {
    Log::Error("Coroutine couldn't be started because the the game object '" + object->name() + "' is inactive!");
    return {};
  }
  return Engine::Current().routines().Start(shared_from_this(), std::move(routine));
}

void MonoBehaviour::StopCoroutine(const Coroutine& routine) {
  if (auto* engine = Engine::TryCurrent()) engine->routines().Stop(routine);
}

void MonoBehaviour::StopAllCoroutines() {
  if (auto* engine = Engine::TryCurrent()) engine->routines().StopAll(this);
}

}  // namespace oxu::engine
