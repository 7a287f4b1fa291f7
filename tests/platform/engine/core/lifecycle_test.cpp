#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/base/log.h"
#include "tests/platform/engine/core/engine_test_support.h"

namespace oxu::engine::testing {
namespace {

using Lines = std::vector<std::string>;
using LifecycleTest = EngineTest;

TEST_F(LifecycleTest, AwakeAndOnEnableRunInsideAddComponentAndStartPrecedesTheFirstUpdate) {
  auto object = Make("A");
  object->AddComponent<Probe>(journal_, "a");
  EXPECT_EQ(journal_.Take(), (Lines{"a.Awake", "a.OnEnable"}));

  engine_.Step(0.25);
  EXPECT_EQ(journal_.Take(), (Lines{"a.Start", "a.Update", "a.LateUpdate"}));
  engine_.Step(0.25);
  EXPECT_EQ(journal_.Take(), (Lines{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, FramePhasesRunByExecutionOrderWithUnorderedComponentsFirstAndTiesByCreation) {
  auto object = Make("Rig");
  object->AddComponent<OrderedProbe<22000>>(journal_, "limiter");
  object->AddComponent<OrderedProbe<10000>>(journal_, "character");
  object->AddComponent<Probe>(journal_, "view");
  object->AddComponent<OrderedProbe<1050>>(journal_, "pointer");
  Make("Other")->AddComponent<Probe>(journal_, "keyboard");
  journal_.Take();

  engine_.Step(0.25);
  EXPECT_EQ(journal_.Take(),
            (Lines{"view.Start", "keyboard.Start", "pointer.Start", "character.Start", "limiter.Start",
                   "view.Update", "keyboard.Update", "pointer.Update", "character.Update", "limiter.Update",
                   "view.LateUpdate", "keyboard.LateUpdate", "pointer.LateUpdate", "character.LateUpdate",
                   "limiter.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringAFrameStartsOnTheNextFrame) {
  auto host = Make("Host");
  auto spawner = host->AddComponent<Probe>(journal_, "spawner");
  spawner->onUpdate = [&] {
    if (Time::frameCount() == 1) Make("Late")->AddComponent<Probe>(journal_, "late");
  };
  journal_.Take();

  engine_.Step(0.25);
  EXPECT_EQ(journal_.Take(),
            (Lines{"spawner.Start", "spawner.Update", "late.Awake", "late.OnEnable", "spawner.LateUpdate"}));
  engine_.Step(0.25);
  EXPECT_EQ(journal_.Take(), (Lines{"late.Start", "spawner.Update", "late.Update", "spawner.LateUpdate",
                                    "late.LateUpdate"}));
}

// A pass walks a snapshot of the behaviours; one destroyed at once in the middle of it (its memory
// released with its object) must still be safe to step past, and must get no further callback.
TEST_F(LifecycleTest, ABehaviourDestroyedAtOnceDuringAPassGetsNoFurtherCallbacks) {
  struct Case {
    const char* name;
    int target;  // whose object b destroys in its second Update: 0 a, 1 b itself, 2 c
    Lines frame;
  };
  const Case cases[] = {
      {"an earlier behaviour", 0,
       {"a.Update", "b.Update", "a.OnDisable", "a.OnDestroy", "c.Update", "b.LateUpdate", "c.LateUpdate"}},
      {"itself", 1, {"a.Update", "b.Update", "b.OnDisable", "b.OnDestroy", "c.Update", "a.LateUpdate", "c.LateUpdate"}},
      {"a later behaviour", 2,
       {"a.Update", "b.Update", "c.OnDisable", "c.OnDestroy", "a.LateUpdate", "b.LateUpdate"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Ref<GameObject> objects[] = {Make("A"), Make("B"), Make("C")};
    objects[0]->AddComponent<Probe>(journal_, "a");
    auto b = objects[1]->AddComponent<Probe>(journal_, "b");
    objects[2]->AddComponent<Probe>(journal_, "c");
    int updates = 0;
    b->onUpdate = [&, target = objects[c.target]] {
      if (++updates == 2) Object::DestroyImmediate(target);
    };
    engine_.Step(0.25);
    journal_.Take();
    engine_.Step(0.25);
    EXPECT_EQ(journal_.Take(), c.frame);
    EXPECT_FALSE(objects[c.target]);
    for (const auto& object : objects) {
      if (object) Object::DestroyImmediate(object);
    }
    journal_.Take();
  }
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeAndADisabledBehaviourDefersOnEnableAndStart) {
  auto object = Make("Dormant");
  object->SetActive(false);
  auto probe = object->AddComponent<Probe>(journal_, "p");
  probe->onAwake = [&] { probe->set_enabled(false); };
  engine_.Step(0.25);
  EXPECT_TRUE(journal_.Take().empty());
  EXPECT_FALSE(probe->isActiveAndEnabled());

  object->SetActive(true);
  EXPECT_EQ(journal_.Take(), (Lines{"p.Awake"}));
  engine_.Step(0.25);
  EXPECT_TRUE(journal_.Take().empty());

  probe->set_enabled(true);
  EXPECT_EQ(journal_.Take(), (Lines{"p.OnEnable"}));
  EXPECT_TRUE(probe->isActiveAndEnabled());
  engine_.Step(0.25);
  EXPECT_EQ(journal_.Take(), (Lines{"p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(LifecycleTest, ActivityCascadesThroughTheHierarchyAndKeepsEachObjectsOwnFlag) {
  auto parent = Make("Parent");
  auto child = Make("Child", parent);
  auto grandchild = Make("Grandchild", child);
  parent->AddComponent<Probe>(journal_, "parent");
  child->AddComponent<Probe>(journal_, "child");
  grandchild->AddComponent<Probe>(journal_, "grandchild");
  engine_.Step(0.25);
  journal_.Take();

  grandchild->SetActive(false);
  parent->SetActive(false);
  EXPECT_EQ(journal_.Take(), (Lines{"grandchild.OnDisable", "parent.OnDisable", "child.OnDisable"}));
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  engine_.Step(0.25);
  EXPECT_TRUE(journal_.Take().empty());

  parent->SetActive(true);
  EXPECT_EQ(journal_.Take(), (Lines{"parent.OnEnable", "child.OnEnable"}));
  EXPECT_FALSE(grandchild->activeInHierarchy());

  // Moving under an inactive parent deactivates; moving back out reactivates.
  auto shelf = Make("Shelf");
  shelf->SetActive(false);
  child->transform()->SetParent(shelf->transform());
  EXPECT_EQ(journal_.Take(), (Lines{"child.OnDisable"}));
  child->transform()->SetParent(nullptr);
  EXPECT_EQ(journal_.Take(), (Lines{"child.OnEnable"}));
}

// activeInHierarchy is kept between changes: after each change, made right after every object was
// asked, every object must answer as a walk up its parents does.
TEST_F(LifecycleTest, ActivityInHierarchyFollowsEveryChangeMadeAfterItWasAsked) {
  auto root = Make("Root");
  auto middle = Make("Middle", root);
  auto leaf = Make("Leaf", middle);
  auto shelf = Make("Shelf");
  shelf->SetActive(false);
  auto prefab = GameObject::CreatePrefab("Template");
  auto part = Make("Part", prefab);
  std::vector<Ref<GameObject>> objects = {root, middle, leaf, shelf, prefab, part};
  const auto walk = [](const GameObject& object) {
    for (Ref<Transform> node = object.transform(); node; node = node->parent()) {
      if (!node->gameObject()->activeSelf()) return false;
    }
    return !object.isPrefab();
  };
  const auto check = [&](const std::string& step) {
    for (const auto& object : objects) {
      if (object) {
        EXPECT_EQ(object->activeInHierarchy(), walk(*object)) << step << ", " << object->name();
      }
    }
  };
  Ref<GameObject> clone;
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"leaf off", [&] { leaf->SetActive(false); }},
      {"leaf on", [&] { leaf->SetActive(true); }},
      {"root off", [&] { root->SetActive(false); }},
      {"middle off under an inactive root", [&] { middle->SetActive(false); }},
      {"root on", [&] { root->SetActive(true); }},
      {"middle on", [&] { middle->SetActive(true); }},
      {"middle onto the inactive shelf", [&] { middle->transform()->SetParent(shelf->transform()); }},
      {"middle off the shelf", [&] { middle->transform()->SetParent(root->transform()); }},
      {"leaf into the prefab", [&] { leaf->transform()->SetParent(part->transform()); }},
      {"leaf out of the prefab", [&] { leaf->transform()->SetParent(nullptr); }},
      {"leaf back under middle", [&] { leaf->transform()->SetParent(middle->transform()); }},
      {"prefab cloned", [&] {
         clone = Object::Instantiate(prefab, shelf->transform());
         objects.push_back(clone);
       }},
      {"shelf on", [&] { shelf->SetActive(true); }},
      {"middle destroyed", [&] { Object::DestroyImmediate(middle); }},
  };
  for (const auto& [step, change] : steps) {
    check("before " + step);
    change();
    check(step);
  }
}

// A callback inside a cascade may switch another tree: the nested cascade runs at once and the
// outer one goes on over its own snapshot (the snapshots share kept buffers that the nested one grows).
TEST_F(LifecycleTest, ACascadeStartedFromInsideACascadeRunsAtOnceAndTheOuterOneGoesOn) {
  auto parent = Make("Parent");
  auto first = Make("First", parent);
  auto second = Make("Second", parent);
  auto other = Make("Other");
  std::vector<Ref<GameObject>> leaves;
  for (const char* name : {"Leaf1", "Leaf2", "Leaf3", "Leaf4", "Leaf5", "Leaf6", "Leaf7", "Leaf8"}) {
    leaves.push_back(Make(name, other));
    leaves.back()->AddComponent<Probe>(journal_, name);
  }
  auto firstProbe = first->AddComponent<Probe>(journal_, "first");
  second->AddComponent<Probe>(journal_, "second");
  other->AddComponent<Probe>(journal_, "other");
  firstProbe->onDisable = [&] { other->SetActive(false); };
  engine_.Step(0.25);
  journal_.Take();

  parent->SetActive(false);
  EXPECT_EQ(journal_.Take(), (Lines{"first.OnDisable", "other.OnDisable", "Leaf1.OnDisable", "Leaf2.OnDisable",
                                    "Leaf3.OnDisable", "Leaf4.OnDisable", "Leaf5.OnDisable", "Leaf6.OnDisable",
                                    "Leaf7.OnDisable", "Leaf8.OnDisable", "second.OnDisable"}));
  EXPECT_FALSE(second->activeInHierarchy());
  EXPECT_FALSE(leaves.back()->activeInHierarchy());
}

TEST_F(LifecycleTest, PauseAndFocusReachOnlyActiveAndEnabledBehaviours) {
  auto active = Make("Active");
  active->AddComponent<Probe>(journal_, "on");
  auto disabled = Make("Disabled")->AddComponent<Probe>(journal_, "disabled");
  disabled->set_enabled(false);
  auto hidden = Make("Hidden");
  hidden->AddComponent<Probe>(journal_, "hidden");
  hidden->SetActive(false);
  journal_.Take();

  engine_.SetApplicationPause(true);
  engine_.SetApplicationFocus(false);
  engine_.SetApplicationPause(false);
  EXPECT_EQ(journal_.Take(), (Lines{"on.Pause", "on.Blur", "on.Resume"}));
  EXPECT_TRUE(engine_.isApplicationFocused() == false && engine_.isApplicationPaused() == false);
}

TEST_F(LifecycleTest, AnErrorInOneCallbackIsLoggedAndTheFrameGoesOn) {
  auto first = Make("First")->AddComponent<Probe>(journal_, "first");
  first->onUpdate = [] { throw std::runtime_error("boom"); };
  Make("Second")->AddComponent<Probe>(journal_, "second");
  engine_.Step(0.25);
  journal_.Take();

  ScopedLogCapture log;
  engine_.Step(0.25);
  EXPECT_EQ(journal_.Take(), (Lines{"first.Update", "second.Update", "first.LateUpdate", "second.LateUpdate"}));
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_TRUE(log.Contains("Update of 'First'"));
}

TEST_F(LifecycleTest, AnimationEvaluationRunsBetweenUpdateAndLateUpdate) {
  Make("A")->AddComponent<Probe>(journal_, "a");
  engine_.Step(0.25);
  journal_.Take();
  engine_.animationEvaluation.Subscribe([&](float dt) { journal_.Add("animate " + std::to_string(dt)); });
  engine_.Step(0.5);
  EXPECT_EQ(journal_.Take(), (Lines{"a.Update", "animate 0.500000", "a.LateUpdate"}));
}

}  // namespace
}  // namespace oxu::engine::testing
