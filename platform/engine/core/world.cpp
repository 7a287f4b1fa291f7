/*
 * Creates, activates, clones, searches and destroys the engine's objects, and calls the script
 * callbacks those changes require. State changes funnel into RefreshActivity and RefreshBehaviour,
 * which compare what a behaviour has already been told with what now holds and call only the
 * missing callbacks. Callbacks run through Invoke and may re-enter nearly all of this code, so
 * flags are set before the call, loops walk snapshots, and shared pointers keep the objects being
 * worked on alive. Frame passes share one ordered list, and a behaviour has to pass through
 * RunStarts before RunUpdates or RunLateUpdates will reach it.
 */
#include "platform/engine/core/world.h"

#include <algorithm>
#include <exception>
#include <string>
#include <typeinfo>

#include "platform/engine/base/errors.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/routine_scheduler.h"
#include "platform/engine/core/transform.h"

namespace oxu::engine {
namespace {

// The parts are views into the caller's text, so that text must outlive them. "a/b" gives "a" and
// "b", "a//b" keeps an empty middle part, "a/" gives just "a", and empty text gives no parts.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    parts.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

}  // namespace

// The scheduler is held by reference and is still used by the destructor, so it must outlive the
// world.
World::World(RoutineScheduler& routines, std::function<bool()> isPlaying)
    : routines_(routines), isPlaying_(std::move(isPlaying)) {}

// Teardown runs script callbacks, so it has to happen here, while the lists and buffers they use
// still exist.
World::~World() { DestroyAll(); }

// Every object gets its transform at birth. The object owns it through components_, while the
// transform points back with a plain pointer and a weak handle, so the two form no ownership
// cycle.
Ref<GameObject> World::CreateGameObject(std::string name, bool prefab) {
  auto object = std::make_shared<GameObject>(GameObject::Key{}, *this, std::move(name), prefab);
  auto transform = std::make_shared<Transform>();
  transform->owner_ = object.get();
  transform->gameObject_ = Ref<GameObject>(object);
  object->transform_ = transform.get();
  object->transformRef_ = Ref<Transform>(transform);
  transform->transform_ = object->transformRef_;
  // The transform goes in first, and CloneTree relies on this when it takes components_.front() as
  // the clone's transform.
  object->components_.push_back(std::move(transform));
  objects_.emplace(object->GetInstanceID(), object);
  return Ref<GameObject>(object);
}

namespace {

// The error line for a failed callback; a null error is one that is no std::exception.
void LogCallbackError(const Behaviour& behaviour, const char* callback, const std::exception* error) {
  if (error != nullptr) {
    Log::Error(std::string(ErrorTypeName(*error)) + ": " + error->what() + " (" + callback + " of '" +
               behaviour.name() + "')");
  } else {
    Log::Error(std::string("Exception: unknown error (") + callback + " of '" + behaviour.name() + "')");
  }
}

}  // namespace

// No error leaves this function, so callers can finish their own bookkeeping after a failed
// callback. Flags set before the call stay set: an Awake that throws still counts as done.
template <typename Call>
void World::Invoke(Behaviour& behaviour, const char* callback, Call&& call) {
  try {
    call();
  } catch (const std::exception& error) {
    LogCallbackError(behaviour, callback, &error);
  } catch (...) {
    LogCallbackError(behaviour, callback, nullptr);
  }
}

// The order and sequence fields must be final before this call, since the binary searches need all
// three lists sorted by them. With (order, sequence) entries (0,1), (0,3), (5,2), a new (0,4)
// lands between (0,3) and (5,2).
void World::InsertOrdered(const std::shared_ptr<Behaviour>& behaviour) {
  const auto before = [](const Behaviour& a, const Behaviour& b) {
    if (a.executionOrder_ != b.executionOrder_) return a.executionOrder_ < b.executionOrder_;
    return a.sequence_ < b.sequence_;
  };
  ordered_.insert(std::upper_bound(ordered_.begin(), ordered_.end(), behaviour,
                                   [&](const std::shared_ptr<Behaviour>& a, const std::shared_ptr<Behaviour>& b) {
                                     return before(*a, *b);
                                   }),
                  behaviour);
  Behaviour* const raw = behaviour.get();
  // Each behaviour enters both callback lists at first. TakeCallers removes it later if its
  // noUpdate_ or noLateUpdate_ flag turns out to be set.
  for (auto* list : {&updaters_, &lateUpdaters_}) {
    list->insert(std::upper_bound(list->begin(), list->end(), raw,
                                  [&](const Behaviour* a, const Behaviour* b) { return before(*a, *b); }),
                 raw);
  }
}

// Does nothing for a behaviour that is not in the order, so a repeated call is harmless.
void World::EraseOrdered(const Behaviour* behaviour) {
  const auto entry = std::find_if(ordered_.begin(), ordered_.end(),
                                  [&](const std::shared_ptr<Behaviour>& held) { return held.get() == behaviour; });
  if (entry == ordered_.end()) return;
  for (auto* list : {&updaters_, &lateUpdaters_}) {
    const auto listed = std::find(list->begin(), list->end(), behaviour);
    if (listed != list->end()) list->erase(listed);
  }
  // A running pass holds plain pointers to behaviours. Moving the shared pointer to passKept_
  // keeps this one readable until the outermost pass ends.
  if (passDepth_ > 0) passKept_.push_back(std::move(*entry));
  ordered_.erase(entry);
}

// The back references are set before RefreshBehaviour, which finds the object through them. Awake,
// and OnEnable if it is due, may therefore run before this call returns.
void World::AttachComponent(GameObject& object, std::shared_ptr<Component> component, int executionOrder) {
  // An object whose destruction has begun takes no new components, even from its own OnDisable or
  // OnDestroy.
  if (object.destroyed_ || object.destroying_) throw ObjectDisposedException("GAME_OBJECT_DESTROYED");
  component->gameObject_ = Ref<GameObject>(std::static_pointer_cast<GameObject>(object.shared_from_this()));
  component->transform_ = object.transformRef_;
  object.components_.push_back(component);
  ++object.componentsRevision_;
  // A rectangle added or removed changes the rects below it.
  if (object.transform_ != nullptr) object.transform_->NoteChange();
  if (auto behaviour = std::dynamic_pointer_cast<Behaviour>(component)) {
    // Both sort keys are assigned before the insertion. The sequence only grows, so among equal
    // execution orders the one attached first runs first.
    behaviour->executionOrder_ = executionOrder;
    behaviour->sequence_ = nextSequence_++;
    InsertOrdered(behaviour);
    RefreshBehaviour(*behaviour);
  }
}

// Brings one behaviour in line with its object's activity and its own flag. awoken_ and
// enableCalled_ record what was already called, so repeating the call without a change runs no
// callback twice.
void World::RefreshBehaviour(Behaviour& behaviour) {
  if (behaviour.destroyed_) return;
  const auto object = behaviour.gameObject();
  if (!object) return;
  // A dying object counts as inactive here, so a refresh during its destruction cannot wake or
  // enable anything on it.
  const bool active = object->activeInHierarchy() && !object->destroying_;
  if (active) {
    if (!behaviour.awoken_) {
      // Set before the call, so that an Awake which toggles activity and comes back here does not
      // run a second time.
      behaviour.awoken_ = true;
      Invoke(behaviour, "Awake", [&] { behaviour.Awake(); });
    }
    // Awake may have changed the object's activity or the behaviour's flag.
    if (behaviour.enabled_ && !behaviour.enableCalled_ && !behaviour.destroyed_ && object->activeInHierarchy()) {
      behaviour.enableCalled_ = true;
      if (!behaviour.started_) startsPending_ = true;
      Invoke(behaviour, "OnEnable", [&] { behaviour.OnEnable(); });
    }
  }
  // OnDisable is paired with an earlier OnEnable: a behaviour that was never enabled gets neither.
  // The flag is cleared first so that a nested refresh does not repeat the call.
  if ((!active || !behaviour.enabled_) && behaviour.enableCalled_) {
    behaviour.enableCalled_ = false;
    Invoke(behaviour, "OnDisable", [&] { behaviour.OnDisable(); });
  }
  // Routines stop when the object goes inactive. Clearing just the behaviour's enabled flag leaves
  // them running.
  if (!active) routines_.StopAll(&behaviour);
}

namespace {

// Pushes a snapshot of items onto a kept stack and pops it when the scope ends, also by an error.
template <typename T>
class StackedSnapshot {
 public:
  template <typename Items>
  StackedSnapshot(std::vector<T>& stack, const Items& items) : stack_(stack), begin_(stack.size()) {
    stack.insert(stack.end(), items.begin(), items.end());
    // The end is stored because nested snapshots raise the stack's size. With 3 entries already
    // there and 2 items pushed, this snapshot covers indexes 3 and 4 whatever is stacked above.
    end_ = stack.size();
  }
  // The same of one part of each item.
  template <typename Items, typename Part>
  StackedSnapshot(std::vector<T>& stack, const Items& items, Part part) : stack_(stack), begin_(stack.size()) {
    for (const auto& item : items) stack.push_back(part(item));
    end_ = stack.size();
  }
  // Cuts the stack back to where this snapshot began, so snapshots on one stack must end in
  // reverse order of creation.
  ~StackedSnapshot() { stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(begin_), stack_.end()); }
  // A copy would cut the same range a second time.
  StackedSnapshot(const StackedSnapshot&) = delete;
  StackedSnapshot& operator=(const StackedSnapshot&) = delete;
  [[nodiscard]] std::size_t begin() const noexcept { return begin_; }
  [[nodiscard]] std::size_t end() const noexcept { return end_; }

 private:
  std::vector<T>& stack_;
  std::size_t begin_;
  std::size_t end_ = 0;
};

}  // namespace

// Handles the object's own behaviours first and then its children, so a parent's callbacks run
// before those of its subtree.
void World::RefreshActivity(GameObject& object) {
  // A callback may destroy this very object, and the pointer keeps it alive until the walk is
  // over.
  const auto keep = object.shared_from_this();
  {
    // Indexed, not iterated: a nested refresh may grow (and move) the stack above this snapshot.
    const StackedSnapshot<std::shared_ptr<Component>> components(activityComponents_, object.components_);
    for (std::size_t i = components.begin(); i < components.end(); ++i) {
      if (auto* behaviour = dynamic_cast<Behaviour*>(activityComponents_[i].get())) RefreshBehaviour(*behaviour);
    }
  }
  if (object.transform_ == nullptr) return;
  const StackedSnapshot<Transform*> children(activityChildren_, object.transform_->children_);
  for (std::size_t i = children.begin(); i < children.end(); ++i) {
    Transform* child = activityChildren_[i];
    // A callback above may have moved or destroyed the child.
    if (child->owner_ != nullptr && child->parent_ == object.transform_) RefreshActivity(*child->owner_);
  }
}

// The flag, the revision and the hierarchy note are all updated before the refresh, so callbacks
// already see the new state. Setting the current value again does nothing.
void World::SetActive(GameObject& object, bool value) {
  if (object.activeSelf_ == value) return;
  object.activeSelf_ = value;
  ++activationRevision_;
  GameObject::NoteHierarchyChange();
  RefreshActivity(object);
}

// On an inactive object this just records the flag, and OnEnable follows when the object becomes
// active.
void World::SetEnabled(Behaviour& behaviour, bool value) {
  if (behaviour.enabled_ == value) return;
  behaviour.enabled_ = value;
  RefreshBehaviour(behaviour);
}

// destroyQueued_ makes repeated requests for one target collapse into a single queue entry.
void World::Destroy(Object& target) {
  if (target.destroyed_ || target.destroyQueued_) return;
  if (!isPlaying_()) {
    DestroyImmediate(target);
    return;
  }
  target.destroyQueued_ = true;
  destroyQueue_.push_back(RefTo(&target));
}

void World::DestroyImmediate(Object& target) {
  if (target.destroyed_) return;
  ++activationRevision_;
  if (auto* object = dynamic_cast<GameObject*>(&target)) {
    DestroyObjectTree(*object);
  } else if (auto* component = dynamic_cast<Component*>(&target)) {
    DestroyComponent(*component);
  } else {
    // An asset (mesh, material, texture, sprite) has no lifecycle: it just ends, and handles to it
    // read as missing from now on.
    target.destroyed_ = true;
  }
}

void World::FlushDestroyQueue() {
  while (!destroyQueue_.empty()) {
    // The queue is emptied before its entries run, so a callback that queues more appends to a
    // fresh vector instead of the one being walked. The outer loop then picks those up.
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (const auto& entry : queue) {
      if (auto object = entry.Lock()) DestroyImmediate(*object);
    }
  }
}

// Lists a parent ahead of its children, depth first. The pointers are plain, so callers must keep
// the objects alive themselves.
void World::CollectTree(GameObject& root, std::vector<GameObject*>& into) const {
  into.push_back(&root);
  for (Transform* child : root.transform_->children_) CollectTree(*child->owner_, into);
}

// A behaviour gets OnDisable if it was enabled, then OnDestroy if Awake ever ran. One that never
// woke leaves without either callback.
void World::DestroyComponent(Component& component) {
  if (dynamic_cast<Transform*>(&component) != nullptr) {
    Log::Error("Can't destroy Transform component of '" + component.name() +
               "'. If you want to destroy the game object, please destroy the game object instead.");
    return;
  }
  // Removal from components_ may drop the last other owner, so this pointer holds the component
  // until the end.
  const auto keep = component.shared_from_this();
  auto object = component.gameObject();
  if (auto* behaviour = dynamic_cast<Behaviour*>(&component)) {
    if (behaviour->enableCalled_) {
      behaviour->enableCalled_ = false;
      Invoke(*behaviour, "OnDisable", [&] { behaviour->OnDisable(); });
    }
    routines_.StopAll(behaviour);
    if (behaviour->awoken_) Invoke(*behaviour, "OnDestroy", [&] { behaviour->OnDestroy(); });
    // OnDestroy may have started a routine, so they are stopped once more after it.
    routines_.StopAll(behaviour);
    EraseOrdered(behaviour);
  }
  component.destroyed_ = true;
  if (object) {
    std::erase_if(object->components_, [&](const auto& entry) { return entry.get() == &component; });
    ++object->componentsRevision_;
    if (object->transform_ != nullptr) object->transform_->NoteChange();
  }
}

// Works in two stages: callbacks first, repeated until no new objects turn up, then marking and
// unlinking, which call no behaviour. destroying_ turns a nested call on the same root into a
// no-op.
void World::DestroyObjectTree(GameObject& root) {
  if (root.destroying_) return;
  const auto keep = root.shared_from_this();
  std::vector<GameObject*> tree;
  // Owns the objects behind the plain pointers in tree, which are still used after objects_ has
  // let go of them.
  std::vector<std::shared_ptr<Object>> held;
  // Callbacks may add children to a dying tree; those are taken down in the next round.
  for (;;) {
    tree.clear();
    CollectTree(root, tree);
    // Holds the objects not yet handled. If A and B are taken down and a callback adds C, the next
    // round has tree A, B, C but fresh just C. The round after finds nothing fresh, and tree then
    // lists all three for the final stage.
    std::vector<GameObject*> fresh;
    for (GameObject* object : tree) {
      if (!object->destroying_) fresh.push_back(object);
    }
    if (fresh.empty()) break;
    for (GameObject* object : fresh) {
      // The whole round is marked before any callback runs, so a script on one object cannot
      // attach to or wake another that is about to go.
      object->destroying_ = true;
      held.push_back(object->shared_from_this());
    }
    for (GameObject* object : fresh) {
      // Walks a copy, since a callback may destroy a sibling component and change the list. All
      // OnDisable calls of the round finish before its first OnDestroy.
      for (const auto& component : std::vector(object->components_)) {
        auto* behaviour = dynamic_cast<Behaviour*>(component.get());
        if (behaviour == nullptr) continue;
        if (behaviour->enableCalled_) {
          behaviour->enableCalled_ = false;
          Invoke(*behaviour, "OnDisable", [&] { behaviour->OnDisable(); });
        }
        routines_.StopAll(behaviour);
      }
    }
    for (GameObject* object : fresh) {
      for (const auto& component : std::vector(object->components_)) {
        auto* behaviour = dynamic_cast<Behaviour*>(component.get());
        if (behaviour != nullptr && behaviour->awoken_ && !behaviour->destroyed_) {
          Invoke(*behaviour, "OnDestroy", [&] { behaviour->OnDestroy(); });
          routines_.StopAll(behaviour);
        }
      }
    }
  }
  // Detaches the root from a parent that may survive. Links inside the tree are cut further down.
  root.transform_->Unlink();
  for (GameObject* object : tree) {
    for (const auto& component : object->components_) {
      component->destroyed_ = true;
      if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) EraseOrdered(behaviour);
    }
    object->destroyed_ = true;
  }
  for (GameObject* object : tree) {
    object->transform_->children_.clear();
    object->transform_->parent_ = nullptr;
    GameObject::NoteHierarchyChange();
    object->transform_->Changed();
    objects_.erase(object->GetInstanceID());
  }
}

void World::DestroySceneObjects() {
  // Roots are gathered first because destruction erases from objects_, which would upset a walk
  // over it. Weak handles allow for a callback destroying a later root. Objects under a persistent
  // root stay, as only roots are tested.
  std::vector<Ref<GameObject>> roots;
  for (const auto& [id, object] : objects_) {
    if (object->transform_->parent_ == nullptr && !object->persistent_ && !object->prefabRoot_) {
      roots.emplace_back(object);
    }
  }
  for (const auto& root : roots) {
    if (auto object = root.Lock()) DestroyObjectTree(*object);
  }
}

void World::DestroyAll() {
  destroyQueue_.clear();
  // Callbacks may create objects while others are destroyed, so the sweep repeats until none are
  // left.
  while (!objects_.empty()) {
    std::vector<Ref<GameObject>> roots;
    for (const auto& [id, object] : objects_) {
      if (object->transform_->parent_ == nullptr) roots.emplace_back(object);
    }
    for (const auto& root : roots) {
      if (auto object = root.Lock()) DestroyObjectTree(*object);
    }
  }
}

// A component stands for its object. Any other target, such as an asset, is ignored without a
// message.
void World::DontDestroyOnLoad(Object& target) {
  GameObject* object = dynamic_cast<GameObject*>(&target);
  if (object == nullptr) {
    if (auto* component = dynamic_cast<Component*>(&target)) {
      auto owner = component->gameObject();
      object = owner.get();
    }
  }
  if (object == nullptr) return;
  if (object->transform_->parent_ != nullptr) {
    Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  object->persistent_ = true;
}

// Copies structure and data but runs no lifecycle callback: activeSelf_ is written directly and
// behaviours are merely put in order. Each original and its copy are recorded in clones, which
// Instantiate needs for remapping.
std::shared_ptr<GameObject> World::CloneTree(const GameObject& original, Transform* parent, CloneMap& clones) {
  auto clone = CreateGameObject(original.name(), false).Lock();
  clone->activeSelf_ = original.activeSelf_;
  GameObject::NoteHierarchyChange();
  clones.Add(&original, clone);
  Transform& to = *clone->transform_;
  const Transform& from = *original.transform_;
  clones.Add(&from, clone->components_.front());
  to.SetLocalPositionAndRotation(from.localPosition_, from.localRotation_);
  to.set_localScale(from.localScale_);
  if (parent != nullptr) to.Link(parent);
  for (const auto& component : original.components_) {
    if (component.get() == original.transform_) continue;
    auto copy = component->CloneComponent();
    if (!copy) {
      const Component& skipped = *component;
      Log::Warning(std::string("Component ") + typeid(skipped).name() + " of '" + original.name() +
                   "' has no clone hook and is left out of the clone.");
      continue;
    }
    copy->gameObject_ = Ref<GameObject>(clone);
    copy->transform_ = clone->transformRef_;
    clone->components_.push_back(copy);
    ++clone->componentsRevision_;
    if (auto behaviour = std::dynamic_pointer_cast<Behaviour>(copy)) {
      // A clone gets its own sequence number, so it runs after existing behaviours of the same
      // execution order.
      behaviour->sequence_ = nextSequence_++;
      InsertOrdered(behaviour);
    }
    clones.Add(component.get(), copy);
  }
  for (const Transform* child : from.children_) CloneTree(*child->owner_, &to, clones);
  return clone;
}

// The steps must keep this order: copy the whole tree, remap references, then refresh activity.
// Remapping earlier would miss objects not yet cloned, and refreshing earlier would let Awake see
// references to the originals.
Ref<GameObject> World::Instantiate(const GameObject& original, Transform* parent, CloneMap& clones) {
  if (original.destroyed_) throw ArgumentException("The Object you want to instantiate is null.");
  if (parent != nullptr && parent->owner_ != nullptr && parent->owner_->destroying_) {
    throw ObjectDisposedException("GAME_OBJECT_DESTROYED");
  }
  auto clone = CloneTree(original, parent, clones);
  clone->set_name(original.name() + "(Clone)");
  if (parent == nullptr) {
    // CloneTree copied the pose relative to the original's parent. A clone without a parent takes
    // position() and rotation() instead, while its scale stays the copied local one.
    clone->transform_->SetLocalPositionAndRotation(original.transform_->position(), original.transform_->rotation());
  }
  std::vector<GameObject*> tree;
  CollectTree(*clone, tree);
  for (GameObject* object : tree) {
    for (const auto& component : std::vector(object->components_)) component->RemapReferences(clones);
  }
  RefreshActivity(*clone);
  return Ref<GameObject>(clone);
}

// A plain name matches at any depth, the lowest instance id winning. A name with a slash is a path
// from a root, so "/A" finds just a root A, and "A/B" a child B of a root A. Inactive and dying
// objects are not returned.
Ref<GameObject> World::Find(std::string_view name) const {
  if (name.find('/') == std::string_view::npos) {
    for (const auto& [id, object] : objects_) {
      if (!object->destroying_ && object->activeInHierarchy() && object->name() == name) return Ref<GameObject>(object);
    }
    return {};
  }
  if (name.front() == '/') name.remove_prefix(1);
  const auto parts = SplitPath(name);
  if (parts.empty()) return {};
  for (const auto& [id, object] : objects_) {
    if (object->transform_->parent_ != nullptr || object->name() != parts.front()) continue;
    const Transform* node = object->transform_;
    for (std::size_t i = 1; i < parts.size() && node != nullptr; ++i) {
      const Transform* next = nullptr;
      // The first child with the right name is followed without trying its namesakes, though
      // another root of the same name still gets its turn.
      for (const Transform* child : node->children_) {
        if (child->owner_->name() == parts[i]) {
          next = child;
          break;
        }
      }
      node = next;
    }
    if (node != nullptr && node->owner_->activeInHierarchy() && !node->owner_->destroying_) {
      return RefTo(node->owner_);
    }
  }
  return {};
}

void World::ForEachComponent(bool includeInactive,
                             const std::function<bool(const std::shared_ptr<Component>&)>& visit) const {
  // Indexed, not iterated: a visitor may walk again, which grows (and moves) the stacks above
  // these snapshots. Each component is moved out of its slot for its visit, so the visitor's
  // reference stays valid through such a walk.
  const StackedSnapshot<std::shared_ptr<GameObject>> objects(
      walkObjects_, objects_, [](const auto& entry) -> const std::shared_ptr<GameObject>& { return entry.second; });
  for (std::size_t i = objects.begin(); i < objects.end(); ++i) {
    // This refers to the object itself and not to its slot, so it stays valid when a nested walk
    // moves the stack.
    const GameObject& object = *walkObjects_[i];
    if (object.destroyed_ || object.isPrefab()) continue;
    if (!includeInactive && !object.activeInHierarchy()) continue;
    const StackedSnapshot<std::shared_ptr<Component>> components(walkComponents_, object.components_);
    for (std::size_t j = components.begin(); j < components.end(); ++j) {
      const std::shared_ptr<Component> component = std::move(walkComponents_[j]);
      // A visitor returning true ends the whole walk, and the snapshots are popped on the way out.
      if (!component->destroyed_ && visit(component)) return;
    }
  }
}

template <typename Call>
void World::ForEachStartedBehaviour(Call&& call, bool requireStarted) {
  ForEachStartedBehaviour(
      [this](std::vector<Behaviour*>& snapshot) {
        for (const auto& behaviour : ordered_) snapshot.push_back(behaviour.get());
      },
      std::forward<Call>(call), requireStarted);
}

template <typename Take, typename Call>
void World::ForEachStartedBehaviour(Take&& take, Call&& call, bool requireStarted) {
  // The pass walks a snapshot of the order; what leaves the order meanwhile stays alive in
  // passKept_ until the outermost pass ends, as a snapshot of owners would keep it.
  if (passDepth_ == passSnapshots_.size()) passSnapshots_.emplace_back();
  auto& snapshot = passSnapshots_[passDepth_];
  snapshot.clear();
  take(snapshot);
  ++passDepth_;
  struct PassEnd {
    std::vector<Behaviour*>& snapshot;
    std::vector<std::shared_ptr<Behaviour>>& kept;
    std::size_t& depth;
    ~PassEnd() {
      snapshot.clear();
      if (--depth == 0) kept.clear();
    }
  } end{snapshot, passKept_, passDepth_};
  for (Behaviour* behaviour : snapshot) {
    // Checked right before each call, because an earlier callback in this pass may have disabled
    // or destroyed this one. Behaviours added during the pass are not in the snapshot and wait for
    // a later one.
    if (behaviour->destroyed_ || !behaviour->enableCalled_) continue;
    if (requireStarted && !behaviour->started_) continue;
    call(*behaviour);
  }
}

void World::RunStarts() {
  // Most frames start nothing: look before taking the pass's snapshot. A pass that starts nothing
  // runs no script, so nothing can become startable during it.
  if (!startsPending_) return;
  // Cleared before the pass, so that what becomes startable during it is looked for next frame.
  startsPending_ = false;
  // The flag is just a hint: what set it may have been disabled or destroyed since.
  const bool waiting = std::any_of(ordered_.begin(), ordered_.end(), [](const std::shared_ptr<Behaviour>& behaviour) {
    return !behaviour->destroyed_ && behaviour->enableCalled_ && !behaviour->started_;
  });
  if (!waiting) return;
  ForEachStartedBehaviour(
      [](Behaviour& behaviour) {
        // A nested RunStarts, reached from another Start, may already have started this one.
        if (behaviour.started_) return;
        // Set before the call, so Start runs at most once even if it throws, and updates follow
        // regardless.
        behaviour.started_ = true;
        Invoke(behaviour, "Start", [&] { behaviour.Start(); });
      },
      false);
}

namespace {

// The snapshot of a callback's list, after dropping the behaviours found to have no such callback.
template <typename Lacks>
void TakeCallers(std::vector<Behaviour*>& list, Lacks lacks, std::vector<Behaviour*>& snapshot) {
  // Pruning the list is possible even inside a nested pass, since passes walk their snapshots and
  // not this list.
  std::erase_if(list, [&](const Behaviour* behaviour) { return lacks(*behaviour); });
  snapshot.insert(snapshot.end(), list.begin(), list.end());
}

}  // namespace

// Behaviours whose Start has not run yet are skipped, so one enabled during this pass gets no
// Update before its Start.
void World::RunUpdates() {
  ForEachStartedBehaviour(
      [this](std::vector<Behaviour*>& snapshot) {
        TakeCallers(updaters_, [](const Behaviour& b) { return b.noUpdate_; }, snapshot);
      },
      [](Behaviour& b) { Invoke(b, "Update", [&] { b.Update(); }); }, true);
}

void World::RunLateUpdates() {
  ForEachStartedBehaviour(
      [this](std::vector<Behaviour*>& snapshot) {
        TakeCallers(lateUpdaters_, [](const Behaviour& b) { return b.noLateUpdate_; }, snapshot);
      },
      [](Behaviour& b) { Invoke(b, "LateUpdate", [&] { b.LateUpdate(); }); }, true);
}

// Reaches enabled behaviours even before their Start, unlike the update passes. BroadcastFocus
// does the same.
void World::BroadcastPause(bool paused) {
  ForEachStartedBehaviour(
      [paused](Behaviour& b) { Invoke(b, "OnApplicationPause", [&] { b.OnApplicationPause(paused); }); }, false);
}

void World::BroadcastFocus(bool focused) {
  ForEachStartedBehaviour(
      [focused](Behaviour& b) { Invoke(b, "OnApplicationFocus", [&] { b.OnApplicationFocus(focused); }); }, false);
}

}  // namespace oxu::engine
