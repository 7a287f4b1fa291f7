#pragma once
// Original-to-clone mapping of one Instantiate call. After every object of the tree has been
// copied, each cloned component may remap the handles it copied, so that references inside the
// cloned tree point at the clone's own objects (as the engine does) and outside ones stay.
#include <memory>
#include <unordered_map>

#include "platform/engine/core/object.h"

namespace oxu::engine {

class CloneMap {
 public:
  void Add(const Object* original, std::shared_ptr<Object> clone) { clones_[original] = std::move(clone); }

  // The clone of the referenced object when it belongs to the cloned tree, else the reference.
  template <typename T>
  [[nodiscard]] Ref<T> Remap(const Ref<T>& reference) const {
    const T* original = reference.get();
    if (original == nullptr) return reference;
    const auto found = clones_.find(static_cast<const Object*>(original));
    if (found == clones_.end()) return reference;
    return Ref<T>(std::dynamic_pointer_cast<T>(found->second));
  }

  [[nodiscard]] std::shared_ptr<Object> CloneOf(const Object* original) const {
    const auto found = clones_.find(original);
    return found == clones_.end() ? nullptr : found->second;
  }

 private:
  std::unordered_map<const Object*, std::shared_ptr<Object>> clones_;
};

}  // namespace oxu::engine
