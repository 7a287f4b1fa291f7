#pragma once
// InstanceRegistry: the live instances of one component type, for look-ups made every frame that a
// scan of the whole world would make slow. A type lists its instances by holding an
// `InstanceRegistry<T>::Entry` member initialised with `this` (copies register themselves too).
// `CollectActive` gives what FindObjectsOfType<T>() finds: instances not destroyed, on objects
// active in hierarchy (so never in a prefab template), here in construction order. Main thread only.
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/ref.h"

namespace oxu::engine {

template <typename T>
class InstanceRegistry {
 public:
  class Entry {
   public:
    explicit Entry(T* instance) : instance_(instance) { List().push_back(instance); }
    ~Entry() { std::erase(List(), instance_); }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

   private:
    T* instance_;
  };

  // Replaces `found` by handles to the active instances; keeps its capacity, so a steady set of
  // instances is collected without allocating.
  static void CollectActive(std::vector<Ref<T>>& found) {
    found.clear();
    for (T* instance : List()) {
      if (Active(*instance)) found.push_back(RefTo(instance));
    }
  }
  // The first active instance, or null.
  [[nodiscard]] static Ref<T> FirstActive() {
    for (T* instance : List()) {
      if (Active(*instance)) return RefTo(instance);
    }
    return {};
  }

 private:
  static bool Active(const T& instance) {
    if (!detail::IsLive(&instance)) return false;
    const auto owner = instance.gameObject();
    return owner && owner->activeInHierarchy();
  }
  static std::vector<T*>& List() noexcept {
    static std::vector<T*> instances;
    return instances;
  }
};

}  // namespace oxu::engine
