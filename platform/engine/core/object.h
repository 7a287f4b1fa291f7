#pragma once
// Base of every engine object: a process-unique instance identifier, a name, and the static
// operations that act on objects in the running world (destroy, clone, find, persist).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/ref.h"

namespace oxu::engine {

class Engine;
class GameObject;
class Transform;

class Object : public detail::Liveness, public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object();
  Object& operator=(const Object&) = delete;

  // Unique for the life of the process; never reused.
  [[nodiscard]] int GetInstanceID() const noexcept { return instanceId_; }
  [[nodiscard]] virtual std::string name() const { return name_; }
  virtual void set_name(std::string name) { name_ = std::move(name); }

  // Destroys the object at the end of the current frame while the engine plays, at once
  // otherwise. Destroying a GameObject destroys its children and components. Missing targets
  // are ignored.
  static void Destroy(const Ref<Object>& target);
  // Destroys at once, also in the middle of a frame.
  static void DestroyImmediate(const Ref<Object>& target);
  // Keeps a root object (or the root of a component's object) across scene loads.
  static void DontDestroyOnLoad(const Ref<Object>& target);

  // Clones an object tree (a prefab or a live object); components are copied through their
  // clone hook. Without a parent the clone is a root with the original's world pose; with one
  // it keeps the original's local pose under that parent.
  static Ref<GameObject> Instantiate(const Ref<GameObject>& original, const Ref<Transform>& parent = nullptr);
  // Clones the component's whole object and returns the clone's matching component.
  template <typename T>
  static Ref<T> Instantiate(const Ref<T>& original, const Ref<Transform>& parent = nullptr);

  // The first live component of type T in the world (objects active in hierarchy only unless
  // includeInactive); prefab templates are never found. Defined in game_object.h.
  template <typename T>
  static Ref<T> FindObjectOfType(bool includeInactive = false);
  template <typename T>
  static std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false);
  // The same into `found`, cleared first, for a caller that asks every frame and keeps the buffer.
  template <typename T>
  static void FindObjectsOfType(std::vector<Ref<T>>& found, bool includeInactive = false);

 protected:
  explicit Object(std::string name = {});
  // Copies are clones: they take a new identifier and start outside any world.
  Object(const Object& other);
  [[nodiscard]] bool isDestroyed() const noexcept { return destroyed_; }

 private:
  friend class World;

  int instanceId_;
  std::string name_;
  bool destroyQueued_ = false;   // deferred destruction is queued for the end of the frame
};

// A handle to an object the caller already holds by pointer (e.g. `this` inside a component).
template <typename T>
[[nodiscard]] Ref<T> RefTo(T* object) {
  if (object == nullptr) return {};
  std::shared_ptr<const Object> owner = static_cast<const Object*>(object)->shared_from_this();
  return Ref<T>(std::shared_ptr<T>(std::const_pointer_cast<Object>(owner), object));
}

}  // namespace oxu::engine
