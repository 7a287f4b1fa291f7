#pragma once
// World: owns every object of one engine and runs their lifecycle. Objects are held by shared
// ownership here and reached through weak Ref handles elsewhere, so a destroyed object reads as
// missing and never dangles. Behaviours are kept sorted by execution order (ties by creation)
// for the frame phases.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/behaviour.h"
#include "platform/engine/core/clone_map.h"
#include "platform/engine/core/game_object.h"

namespace oxu::engine {

class RoutineScheduler;

class World {
 public:
  World(RoutineScheduler& routines, std::function<bool()> isPlaying);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Ref<GameObject> CreateGameObject(std::string name, bool prefab);

  // Lifecycle entry points used by GameObject, Behaviour and Transform.
  void AttachComponent(GameObject& object, std::shared_ptr<Component> component, int executionOrder);
  void SetActive(GameObject& object, bool value);
  // Grows whenever an object is activated, deactivated or destroyed, so holders of derived state
  // (what is shown) know when to look again.
  [[nodiscard]] std::uint64_t ActivationRevision() const noexcept { return activationRevision_; }
  void SetEnabled(Behaviour& behaviour, bool value);
  // Runs the lifecycle calls that the activity of object and its subtree now call for.
  void RefreshActivity(GameObject& object);

  // Deferred while playing (queued for the end of the frame), immediate otherwise.
  void Destroy(Object& target);
  void DestroyImmediate(Object& target);
  // Runs the queued destructions, including ones queued while they run.
  void FlushDestroyQueue();
  // Destroys every root that is neither persistent nor a prefab (a scene change).
  void DestroySceneObjects();
  // Destroys everything, persistent objects and prefabs included (shutdown).
  void DestroyAll();
  void DontDestroyOnLoad(Object& target);

  Ref<GameObject> Instantiate(const GameObject& original, Transform* parent, CloneMap& clones);

  [[nodiscard]] Ref<GameObject> Find(std::string_view name) const;
  void ForEachComponent(bool includeInactive, const std::function<bool(const std::shared_ptr<Component>&)>& visit) const;

  // Frame phases.
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void BroadcastPause(bool paused);
  void BroadcastFocus(bool focused);

  [[nodiscard]] std::size_t ObjectCount() const noexcept { return objects_.size(); }

 private:
  void InsertOrdered(const std::shared_ptr<Behaviour>& behaviour);
  void EraseOrdered(const Behaviour* behaviour);
  void RefreshBehaviour(Behaviour& behaviour);
  void CollectTree(GameObject& root, std::vector<GameObject*>& into) const;
  void DestroyObjectTree(GameObject& root);
  void DestroyComponent(Component& component);
  // Calls call(behaviour) for each active and enabled behaviour (started ones only when asked), in
  // order, over a snapshot that take(snapshot) fills from the order or from one callback's list; a
  // template so that the per-frame passes call directly.
  template <typename Take, typename Call>
  void ForEachStartedBehaviour(Take&& take, Call&& call, bool requireStarted);
  template <typename Call>
  void ForEachStartedBehaviour(Call&& call, bool requireStarted);
  std::shared_ptr<GameObject> CloneTree(const GameObject& original, Transform* parent, CloneMap& clones);
  // Runs a script callback; an error is logged and the frame goes on, as in the engine.
  template <typename Call>
  static void Invoke(Behaviour& behaviour, const char* callback, Call&& call);

  RoutineScheduler& routines_;
  std::function<bool()> isPlaying_;
  std::map<int, std::shared_ptr<GameObject>> objects_;  // by instance id: creation order
  std::vector<std::shared_ptr<Behaviour>> ordered_;
  // The behaviours of ordered_, in its order, that may have an Update or a LateUpdate: all but the
  // ones whose empty default ran, which each pass drops as it takes its snapshot.
  std::vector<Behaviour*> updaters_;
  std::vector<Behaviour*> lateUpdaters_;
  // Set whenever a behaviour not yet started becomes enabled, so that a frame with nothing to
  // start does not look through the order for one.
  bool startsPending_ = false;
  std::vector<Ref<Object>> destroyQueue_;
  std::uint64_t nextSequence_ = 1;
  std::uint64_t activationRevision_ = 0;
  // The behaviour passes' snapshots, one buffer per nesting depth (a callback may step the engine
  // again), kept so that a steady frame's passes allocate nothing. They hold plain pointers, which
  // costs no ref-count traffic per behaviour: a behaviour taken out of the order while a pass runs
  // is held in passKept_ until the outermost pass ends, so no snapshot entry dangles.
  std::deque<std::vector<Behaviour*>> passSnapshots_;
  std::vector<std::shared_ptr<Behaviour>> passKept_;
  // Activity refreshes walk snapshots of each object's components and children (callbacks may change
  // both, or re-enter), stacked on these kept buffers so that a steady show/hide allocates nothing.
  std::vector<std::shared_ptr<Component>> activityComponents_;
  std::vector<Transform*> activityChildren_;
  // The component walks' snapshots of the objects and of each object's components, stacked the
  // same way so that a per-frame search allocates nothing.
  mutable std::vector<std::shared_ptr<GameObject>> walkObjects_;
  mutable std::vector<std::shared_ptr<Component>> walkComponents_;
  std::size_t passDepth_ = 0;
};

}  // namespace oxu::engine
