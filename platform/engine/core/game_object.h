#pragma once
// GameObject: a named node of the world with an activity flag, a Transform (always its first
// component) and further components. The world owns every object; callers hold Ref handles.
// A prefab is a template tree that lives outside the world's activity: it is never active in
// hierarchy, its components never receive lifecycle calls, finds never see it, and Instantiate
// turns copies of it into live objects.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/behaviour.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/scene.h"

namespace oxu::engine {

class World;

// The execution order of a behaviour type: its `static constexpr int DefaultExecutionOrder`, or 0.
template <typename T>
constexpr int ExecutionOrderOf() {
  if constexpr (requires { T::DefaultExecutionOrder; }) {
    return T::DefaultExecutionOrder;
  } else {
    return 0;
  }
}

class GameObject final : public Object {
  struct Key {};

 public:
  // A new active root object in the running engine's world.
  static Ref<GameObject> Create(std::string name = "New Game Object");
  // A new prefab template root (see above).
  static Ref<GameObject> CreatePrefab(std::string name);

  GameObject(Key, World& world, std::string name, bool prefab);

  [[nodiscard]] const Ref<Transform>& transform() const noexcept {
    return isDestroyed() ? detail::kMissingRef<Transform> : transformRef_;
  }
  [[nodiscard]] bool activeSelf() const noexcept { return activeSelf_; }
  // Active itself and every ancestor, and not part of a prefab template. Asked for many objects
  // several times a frame while activity and parents rarely change, so the walk's answer is kept
  // until the hierarchy revision moves.
  [[nodiscard]] bool activeInHierarchy() const noexcept {
    return activeMemoRevision_ == hierarchyRevision_ ? activeMemo_ : WalkActiveInHierarchy();
  }
  // Grows with every change that can turn any object's activeInHierarchy: an activeSelf change, a
  // parent change or a destruction, in any world.
  [[nodiscard]] static std::uint64_t HierarchyRevision() noexcept { return hierarchyRevision_; }
  // Its destruction has begun (its components are being disabled and destroyed).
  [[nodiscard]] bool isBeingDestroyed() const noexcept { return destroying_; }
  // Runs OnEnable/OnDisable (and first Awake) down the tree for every change of activity.
  void SetActive(bool value);
  // The world's activation revision (see World::ActivationRevision).
  [[nodiscard]] std::uint64_t ActivationRevision() const noexcept;
  [[nodiscard]] bool isPrefab() const noexcept;
  // The scene the object belongs to: the persistent scene for objects kept across loads.
  [[nodiscard]] Scene scene() const;

  // Adds a component built from args. Awake and OnEnable run inside this call when the object
  // is active in hierarchy; otherwise they wait until it becomes active.
  template <typename T, typename... Args>
  Ref<T> AddComponent(Args&&... args);

  template <typename T>
  [[nodiscard]] Ref<T> GetComponent() const;
  template <typename T>
  [[nodiscard]] std::vector<Ref<T>> GetComponents() const;
  // Depth first, this object first; objects inactive in hierarchy are skipped unless asked.
  template <typename T>
  [[nodiscard]] Ref<T> GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  [[nodiscard]] std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
  // Whether a component in children (in the same order) satisfies the predicate, without
  // collecting them: for checks made every frame.
  template <typename T, typename Predicate>
  [[nodiscard]] bool AnyComponentInChildren(bool includeInactive, Predicate&& predicate) const {
    return VisitTree<T>(includeInactive, [&](const std::shared_ptr<T>& typed) { return predicate(*typed); });
  }
  // This object first, then its ancestors.
  template <typename T>
  [[nodiscard]] Ref<T> GetComponentInParent(bool includeInactive = false) const;

  // The first object active in hierarchy with this name; a name containing '/' is a path from a
  // root ("Root/Child/Leaf", a leading '/' allowed). Null when none matches.
  static Ref<GameObject> Find(std::string_view name);

  // Components in order, the Transform first. For the engine and look-ups.
  [[nodiscard]] const std::vector<std::shared_ptr<Component>>& Components() const noexcept { return components_; }
  // Grows with every component added to or removed from this object, so that a look-up among its
  // components can be kept until the set changes.
  [[nodiscard]] std::uint64_t componentsRevision() const noexcept { return componentsRevision_; }

 private:
  friend class World;
  friend class Transform;
  friend class Behaviour;
  friend class MonoBehaviour;

  void AttachComponent(std::shared_ptr<Component> component, int executionOrder);
  [[nodiscard]] bool WalkActiveInHierarchy() const noexcept;
  static void NoteHierarchyChange() noexcept { ++hierarchyRevision_; }
  template <typename T, typename Visit>
  bool VisitTree(bool includeInactive, Visit&& visit) const;

  // Starts above every object's kept revision, so that no object starts with a kept answer.
  inline static std::uint64_t hierarchyRevision_ = 1;

  World* world_;
  mutable std::uint64_t activeMemoRevision_ = 0;
  mutable bool activeMemo_ = false;
  bool activeSelf_ = true;
  bool prefabRoot_;
  bool persistent_ = false;
  bool destroying_ = false;
  Transform* transform_ = nullptr;
  Ref<Transform> transformRef_;  // the same transform as a handle, handed out without ref-count traffic
  std::vector<std::shared_ptr<Component>> components_;
  std::uint64_t componentsRevision_ = 0;
};

}  // namespace oxu::engine

#include "platform/engine/core/transform.h"

namespace oxu::engine {

template <typename T, typename... Args>
Ref<T> GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
  static_assert(!std::is_base_of_v<Transform, T>, "every GameObject already has its Transform");
  auto component = std::make_shared<T>(std::forward<Args>(args)...);
  AttachComponent(component, ExecutionOrderOf<T>());
  return Ref<T>(component);
}

template <typename T>
Ref<T> GameObject::GetComponent() const {
  for (const auto& component : components_) {
    if (auto typed = detail::ComponentAs<T>(component)) return Ref<T>(typed);
  }
  return {};
}

template <typename T>
std::vector<Ref<T>> GameObject::GetComponents() const {
  std::vector<Ref<T>> found;
  for (const auto& component : components_) {
    if (auto typed = detail::ComponentAs<T>(component)) found.emplace_back(typed);
  }
  return found;
}

template <typename T, typename Visit>
bool GameObject::VisitTree(bool includeInactive, Visit&& visit) const {
  if (!includeInactive && !activeInHierarchy()) return false;
  for (const auto& component : components_) {
    if (auto typed = detail::ComponentAs<T>(component)) {
      if (visit(typed)) return true;
    }
  }
  for (int i = 0; i < transform_->childCount(); ++i) {
    if (transform_->ChildAt(i).gameObjectRaw().template VisitTree<T>(includeInactive, visit)) return true;
  }
  return false;
}

template <typename T>
Ref<T> GameObject::GetComponentInChildren(bool includeInactive) const {
  Ref<T> found;
  VisitTree<T>(includeInactive, [&](const std::shared_ptr<T>& typed) {
    found = Ref<T>(typed);
    return true;
  });
  return found;
}

template <typename T>
std::vector<Ref<T>> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<Ref<T>> found;
  VisitTree<T>(includeInactive, [&](const std::shared_ptr<T>& typed) {
    found.emplace_back(typed);
    return false;
  });
  return found;
}

template <typename T>
Ref<T> GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* node = transform_; node != nullptr; node = node->ParentRaw()) {
    const GameObject& object = node->gameObjectRaw();
    if (!includeInactive && !object.activeInHierarchy()) continue;
    if (auto found = object.GetComponent<T>()) return found;
  }
  return {};
}

// Component look-ups forward to the object.
template <typename T>
Ref<T> Component::GetComponent() const {
  auto object = gameObject();
  return object ? object->GetComponent<T>() : Ref<T>{};
}
template <typename T>
std::vector<Ref<T>> Component::GetComponents() const {
  auto object = gameObject();
  return object ? object->GetComponents<T>() : std::vector<Ref<T>>{};
}
template <typename T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
  auto object = gameObject();
  return object ? object->GetComponentInChildren<T>(includeInactive) : Ref<T>{};
}
template <typename T>
std::vector<Ref<T>> Component::GetComponentsInChildren(bool includeInactive) const {
  auto object = gameObject();
  return object ? object->GetComponentsInChildren<T>(includeInactive) : std::vector<Ref<T>>{};
}
template <typename T>
Ref<T> Component::GetComponentInParent(bool includeInactive) const {
  auto object = gameObject();
  return object ? object->GetComponentInParent<T>(includeInactive) : Ref<T>{};
}

}  // namespace oxu::engine

namespace oxu::engine {

namespace detail {
// Visits every live component of the running world in object creation order (prefab templates
// excluded; objects inactive in hierarchy only when asked); the visitor returns true to stop.
void ForEachWorldComponent(bool includeInactive, const std::function<bool(const std::shared_ptr<Component>&)>& visit);
// Instantiates the component's object and returns the clone of that component (null when the
// component type opted out of cloning).
std::shared_ptr<Component> InstantiateWithComponent(const Component& original, const Ref<Transform>& parent);
}  // namespace detail

template <typename T>
Ref<T> Object::FindObjectOfType(bool includeInactive) {
  Ref<T> found;
  detail::ForEachWorldComponent(includeInactive, [&](const std::shared_ptr<Component>& component) {
    if (auto typed = detail::ComponentAs<T>(component)) {
      found = Ref<T>(typed);
      return true;
    }
    return false;
  });
  return found;
}

template <typename T>
std::vector<Ref<T>> Object::FindObjectsOfType(bool includeInactive) {
  std::vector<Ref<T>> found;
  FindObjectsOfType(found, includeInactive);
  return found;
}

template <typename T>
void Object::FindObjectsOfType(std::vector<Ref<T>>& found, bool includeInactive) {
  found.clear();
  detail::ForEachWorldComponent(includeInactive, [&](const std::shared_ptr<Component>& component) {
    if (auto typed = detail::ComponentAs<T>(component)) found.emplace_back(typed);
    return false;
  });
}

template <typename T>
Ref<T> Object::Instantiate(const Ref<T>& original, const Ref<Transform>& parent) {
  static_assert(std::is_base_of_v<Component, T>, "Instantiate<T> clones components; GameObjects have their own overload");
  const T* source = original.get();
  if (source == nullptr) throw ArgumentException("The Object you want to instantiate is null.");
  return Ref<T>(std::dynamic_pointer_cast<T>(detail::InstantiateWithComponent(*source, parent)));
}

}  // namespace oxu::engine
