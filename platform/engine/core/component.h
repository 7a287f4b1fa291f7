#pragma once
// Component: a part of a GameObject. Every component knows its object and transform; typed
// look-ups forward to the object (defined in game_object.h). Instantiate copies a component
// only through its clone hook: types opt in by overriding CloneComponent (or deriving from
// Cloneable<Self, Base>, which copies with the copy constructor).
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/core/clone_map.h"
#include "platform/engine/core/object.h"

namespace oxu::engine {

class Component : public Object {
 public:
  // Kept handles, returned by reference: reading them is what nearly every script does, so it
  // costs no shared-ownership traffic. A destroyed component reads both as missing.
  [[nodiscard]] const Ref<GameObject>& gameObject() const noexcept {
    return isDestroyed() ? detail::kMissingRef<GameObject> : gameObject_;
  }
  [[nodiscard]] const Ref<Transform>& transform() const noexcept {
    return isDestroyed() ? detail::kMissingRef<Transform> : transform_;
  }
  // A component's name is its object's name.
  [[nodiscard]] std::string name() const override;
  void set_name(std::string name) override;

  template <typename T>
  [[nodiscard]] Ref<T> GetComponent() const;
  template <typename T>
  [[nodiscard]] std::vector<Ref<T>> GetComponents() const;
  template <typename T>
  [[nodiscard]] Ref<T> GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  [[nodiscard]] std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  [[nodiscard]] Ref<T> GetComponentInParent(bool includeInactive = false) const;

  // Clone hook: a copy of this component for Instantiate, or nullptr to be left out of clones.
  [[nodiscard]] virtual std::shared_ptr<Component> CloneComponent() const { return nullptr; }
  // Called on each cloned component once the whole tree is copied, before any lifecycle call.
  virtual void RemapReferences(const CloneMap& /*clones*/) {}

 protected:
  Component() = default;
  Component(const Component& other) : Object(other) {}

 private:
  friend class World;
  // Both set when the component joins its object; the transform is the object's for its whole life.
  Ref<GameObject> gameObject_;
  Ref<Transform> transform_;
};

namespace detail {
// The component as a T, or null: what dynamic_cast answers, but a final type (which the per-frame
// look-ups mostly ask for) needs only its dynamic type compared, not the class hierarchy walked.
template <typename T>
[[nodiscard]] std::shared_ptr<T> ComponentAs(const std::shared_ptr<Component>& component) {
  if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T> &&
                requires(Component* base) { static_cast<T*>(base); }) {
    const Component& object = *component;  // named first: typeid of a dereference reads as a side effect
    if (typeid(object) != typeid(T)) return nullptr;
    return std::shared_ptr<T>(component, static_cast<T*>(component.get()));
  } else {
    return std::dynamic_pointer_cast<T>(component);
  }
}
}  // namespace detail

// Opts a component type into cloning by copy construction.
template <typename Derived, typename Base>
class Cloneable : public Base {
 public:
  using Base::Base;
  [[nodiscard]] std::shared_ptr<Component> CloneComponent() const override {
    return std::make_shared<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace oxu::engine
