#pragma once
// Behaviour: a component that can be enabled and receives the engine's lifecycle callbacks.
// The world calls them in the engine's order:
//   Awake      once, when the object is first active in hierarchy (inside AddComponent when it
//              already is), even while the behaviour is disabled;
//   OnEnable   each time it becomes active and enabled (right after Awake the first time);
//   Start      once, at the start of the first frame's update phase after it became enabled;
//   Update / LateUpdate   every frame while active and enabled, once started, by execution order;
//   OnDisable  when it stops being active and enabled (also before destruction);
//   OnDestroy  at destruction, only if Awake ran.
// OnApplicationPause / OnApplicationFocus reach every active and enabled behaviour.
#include <cstdint>

#include "platform/engine/core/component.h"

namespace oxu::engine {

class Behaviour : public Component {
 public:
  [[nodiscard]] bool enabled() const noexcept { return enabled_; }
  void set_enabled(bool value);
  // True between OnEnable and OnDisable: false inside Awake, true inside OnEnable.
  [[nodiscard]] bool isActiveAndEnabled() const noexcept { return enableCalled_; }
  // The type's execution order (its static DefaultExecutionOrder, 0 without one).
  [[nodiscard]] int executionOrder() const noexcept { return executionOrder_; }

 protected:
  Behaviour() = default;
  // Clones keep the enabled flag and execution order; their lifecycle starts afresh.
  Behaviour(const Behaviour& other)
      : Component(other), enabled_(other.enabled_), executionOrder_(other.executionOrder_) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  // Write `StartCoroutine(Run())` here for a start that spans frames.
  virtual void Start() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}

 private:
  friend class World;
  friend class Engine;

  // Most behaviours have no Update or LateUpdate: the empty default marks its first call, and the
  // frame passes leave marked behaviours out from then on (a behaviour's type never changes).
  // Private, so that no override can call it and be taken for a behaviour without the callback.
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }

  bool enabled_ = true;
  int executionOrder_ = 0;
  std::uint64_t sequence_ = 0;  // creation order, breaks execution-order ties
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;
  bool noUpdate_ = false;
  bool noLateUpdate_ = false;
};

}  // namespace oxu::engine
