#pragma once
// MonoBehaviour: the base of script components. Adds routines to Behaviour: StartCoroutine
// runs the routine at once up to its first wait and then resumes it on the frames its waits
// name. Deactivating the object (or an ancestor) or destroying the behaviour stops its
// routines; setting enabled to false does not, as in the engine.
#include "platform/engine/core/behaviour.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/core/routine_scheduler.h"

namespace oxu::engine {

class MonoBehaviour : public Behaviour {
 public:
  // Starting on an object inactive in hierarchy logs an error and returns an empty handle.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& routine);
  void StopAllCoroutines();

 protected:
  MonoBehaviour() = default;
  MonoBehaviour(const MonoBehaviour& other) = default;
};

}  // namespace oxu::engine
