#pragma once
// Shared fixture: a playing engine on a manual clock, and a probe behaviour that writes every
// lifecycle callback it receives into a journal.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/mono_behaviour.h"

namespace oxu::engine::testing {

struct Journal {
  std::vector<std::string> lines;
  void Add(std::string line) { lines.push_back(std::move(line)); }
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class Probe : public MonoBehaviour {
 public:
  Probe(Journal& journal, std::string tag) : journal_(&journal), tag_(std::move(tag)) {}
  std::function<void()> onUpdate;
  std::function<void()> onAwake;
  std::function<void()> onDisable;

 protected:
  void Awake() override {
    Log("Awake");
    if (onAwake) onAwake();
  }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override {
    Log("Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override {
    Log("OnDisable");
    if (onDisable) onDisable();
  }
  void OnDestroy() override { Log("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Log(paused ? "Pause" : "Resume"); }
  void OnApplicationFocus(bool focused) override { Log(focused ? "Focus" : "Blur"); }

 private:
  void Log(const char* callback) { journal_->Add(tag_ + "." + callback); }
  Journal* journal_;
  std::string tag_;
};

template <int Order>
class OrderedProbe : public Probe {
 public:
  static constexpr int DefaultExecutionOrder = Order;
  using Probe::Probe;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : engine_(clock_) { engine_.Play(); }

  Ref<GameObject> Make(std::string name, const Ref<GameObject>& parent = nullptr) {
    auto object = GameObject::Create(std::move(name));
    if (parent) object->transform()->SetParent(parent->transform(), false);
    return object;
  }

  // The journal outlives the engine: shutdown still reports OnDisable and OnDestroy.
  Journal journal_;
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
  Engine engine_;
};

}  // namespace oxu::engine::testing
