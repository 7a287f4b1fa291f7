// The frame passes call Update and LateUpdate only on behaviours whose type has them, and look for
// behaviours to start only when one may be waiting. Behaviours here each have a subset of the
// callbacks, so a pass that skips a behaviour it must call, calls one twice, or calls one after it
// left the order shows in the journal (or under the sanitizers).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/engine/core/engine_test_support.h"

namespace oxu::engine::testing {
namespace {

using Lines = std::vector<std::string>;
using FramePassTest = EngineTest;

// Logs Start always, and Update or LateUpdate only where the type has them.
class Logged : public MonoBehaviour {
 public:
  Logged(Journal& journal, std::string tag) : journal_(&journal), tag_(std::move(tag)) {}
  std::function<void()> onStart;
  std::function<void(bool)> onFocus;

 protected:
  void Start() override {
    Log("Start");
    if (onStart) onStart();
  }
  void OnApplicationFocus(bool focused) override {
    if (onFocus) onFocus(focused);
  }
  void Log(const char* callback) { journal_->Add(tag_ + "." + callback); }

 private:
  Journal* journal_;
  std::string tag_;
};

class UpdateOnly : public Logged {
 public:
  using Logged::Logged;
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    Log("Update");
    if (onUpdate) onUpdate();
  }
};

class LateOnly : public Logged {
 public:
  using Logged::Logged;

 protected:
  void LateUpdate() override { Log("LateUpdate"); }
};

// Has the Update of its base and adds the LateUpdate the base lacks.
class UpdateAndLate : public UpdateOnly {
 public:
  using UpdateOnly::UpdateOnly;

 protected:
  void LateUpdate() override { Log("LateUpdate"); }
};

template <int Order>
class OrderedUpdateOnly : public UpdateOnly {
 public:
  static constexpr int DefaultExecutionOrder = Order;
  using UpdateOnly::UpdateOnly;
};

template <int Order>
class OrderedLateOnly : public LateOnly {
 public:
  static constexpr int DefaultExecutionOrder = Order;
  using LateOnly::LateOnly;
};

TEST_F(FramePassTest, EachPassCallsExactlyTheBehavioursWhoseTypeHasItsCallbackFrameAfterFrame) {
  auto rig = Make("Rig");
  rig->AddComponent<OrderedLateOnly<50>>(journal_, "late50");
  rig->AddComponent<Logged>(journal_, "silent");
  rig->AddComponent<UpdateOnly>(journal_, "update");
  rig->AddComponent<OrderedUpdateOnly<-10>>(journal_, "update-10");
  rig->AddComponent<UpdateAndLate>(journal_, "both");
  rig->AddComponent<LateOnly>(journal_, "late");
  Make("Other")->AddComponent<Logged>(journal_, "other");

  engine_.Step(0.25);
  EXPECT_EQ(journal_.Take(), (Lines{"update-10.Start", "silent.Start", "update.Start", "both.Start", "late.Start",
                                    "other.Start", "late50.Start", "update-10.Update", "update.Update",
                                    "both.Update", "both.LateUpdate", "late.LateUpdate", "late50.LateUpdate"}));
  // Later frames: the same calls, none doubled and none left out once the skipped ones are known.
  const Lines steady{"update-10.Update", "update.Update",   "both.Update",
                     "both.LateUpdate",  "late.LateUpdate", "late50.LateUpdate"};
  for (int frame = 2; frame <= 4; ++frame) {
    SCOPED_TRACE(frame);
    engine_.Step(0.25);
    EXPECT_EQ(journal_.Take(), steady);
  }
}

// Disabling, destroying and adding behaviours in the middle of a pass, after the passes have
// learnt which behaviours lack a callback.
TEST_F(FramePassTest, ChangesDuringAPassReachTheCallbackListsInOrder) {
  struct Case {
    const char* name;
    // What the driver does in its third Update, given the targets.
    std::function<void(Journal&, std::vector<Ref<GameObject>>&, std::vector<Behaviour*>&)> act;
    Lines third;   // the frame in which it acts
    Lines fourth;  // the frame after it
  };
  const Case cases[] = {
      {"disable a later behaviour with both callbacks",
       [](Journal&, std::vector<Ref<GameObject>>&, std::vector<Behaviour*>& targets) {
         targets[1]->set_enabled(false);
       },
       {"drive.Update", "a.Update", "a.LateUpdate", "late.LateUpdate"},
       {"drive.Update", "a.Update", "a.LateUpdate", "late.LateUpdate"}},
      {"disable and enable again a later behaviour",
       [](Journal&, std::vector<Ref<GameObject>>&, std::vector<Behaviour*>& targets) {
         targets[1]->set_enabled(false);
         targets[1]->set_enabled(true);
       },
       {"drive.Update", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "late.LateUpdate"},
       {"drive.Update", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "late.LateUpdate"}},
      {"destroy a behaviour with only a late callback at once",
       [](Journal&, std::vector<Ref<GameObject>>& objects, std::vector<Behaviour*>&) {
         Object::DestroyImmediate(objects[2]);
       },
       {"drive.Update", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"},
       {"drive.Update", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
      {"destroy a later behaviour with both callbacks at once",
       [](Journal&, std::vector<Ref<GameObject>>& objects, std::vector<Behaviour*>&) {
         Object::DestroyImmediate(objects[1]);
       },
       {"drive.Update", "a.Update", "a.LateUpdate", "late.LateUpdate"},
       {"drive.Update", "a.Update", "a.LateUpdate", "late.LateUpdate"}},
      {"add behaviours before and after the others in order",
       [](Journal& journal, std::vector<Ref<GameObject>>& objects, std::vector<Behaviour*>&) {
         objects[0]->AddComponent<OrderedUpdateOnly<-5>>(journal, "first");
         objects[0]->AddComponent<OrderedLateOnly<99>>(journal, "last");
         objects[0]->AddComponent<Logged>(journal, "quiet");
       },
       {"drive.Update", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "late.LateUpdate"},
       {"first.Start", "quiet.Start", "last.Start", "first.Update", "drive.Update", "a.Update", "b.Update",
        "a.LateUpdate", "b.LateUpdate", "late.LateUpdate", "last.LateUpdate"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Ref<GameObject>> objects{Make("A"), Make("B"), Make("Late")};
    auto drive = objects[0]->AddComponent<UpdateOnly>(journal_, "drive");
    objects[0]->AddComponent<Logged>(journal_, "idle");
    std::vector<Behaviour*> targets{objects[0]->AddComponent<UpdateAndLate>(journal_, "a").get(),
                                    objects[1]->AddComponent<UpdateAndLate>(journal_, "b").get(),
                                    objects[2]->AddComponent<LateOnly>(journal_, "late").get()};
    int updates = 0;
    drive->onUpdate = [&] {
      if (++updates == 3) c.act(journal_, objects, targets);
    };
    engine_.Step(0.25);
    engine_.Step(0.25);
    journal_.Take();
    engine_.Step(0.25);
    EXPECT_EQ(journal_.Take(), c.third);
    engine_.Step(0.25);
    EXPECT_EQ(journal_.Take(), c.fourth);
    for (const auto& object : objects) {
      if (object) Object::DestroyImmediate(object);
    }
    journal_.Take();
  }
}

// A behaviour enabled for the first time starts on the first frame whose start pass sees it:
// the same frame when the start pass has yet to reach it, the next one otherwise.
TEST_F(FramePassTest, ABehaviourEnabledLateStartsOnTheFirstStartPassThatSeesIt) {
  struct Case {
    const char* name;
    int idleFrames;   // frames stepped while it is disabled
    bool fromStart;   // enabled by another behaviour's Start, else between frames
    bool enablerFirst;  // with fromStart: the enabler runs before it in order
    Lines frame;      // the frame after it was enabled between frames, or the enabler's first frame
    Lines next;
  };
  const Case cases[] = {
      {"between frames, after idle frames", 3, false, false,
       {"sleeper.Start", "sleeper.Update"}, {"sleeper.Update"}},
      {"between frames, at once", 0, false, false, {"sleeper.Start", "sleeper.Update"}, {"sleeper.Update"}},
      {"from an earlier Start", 2, true, true,
       {"enabler.Start", "sleeper.Start", "sleeper.Update"}, {"sleeper.Update"}},
      {"from a later Start", 2, true, false, {"enabler.Start"}, {"sleeper.Start", "sleeper.Update"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto object = Make("Host");
    auto sleeper = object->AddComponent<UpdateOnly>(journal_, "sleeper");
    sleeper->set_enabled(false);
    for (int i = 0; i < c.idleFrames; ++i) engine_.Step(0.25);
    EXPECT_EQ(journal_.Take(), Lines{});
    if (c.fromStart) {
      Logged* enabler = c.enablerFirst ? static_cast<Logged*>(object->AddComponent<OrderedLateOnly<-1>>(journal_, "enabler").get())
                                       : object->AddComponent<OrderedLateOnly<1>>(journal_, "enabler").get();
      enabler->onStart = [&] { sleeper->set_enabled(true); };
    } else {
      sleeper->set_enabled(true);
    }
    engine_.Step(0.25);
    Lines frame = journal_.Take();
    std::erase(frame, "enabler.LateUpdate");
    EXPECT_EQ(frame, c.frame);
    engine_.Step(0.25);
    Lines next = journal_.Take();
    std::erase(next, "enabler.LateUpdate");
    EXPECT_EQ(next, c.next);
    Object::DestroyImmediate(object);
    journal_.Take();
  }
}

// A broadcast run from inside an Update pass is a nested pass over the whole order: what it
// changes reaches the rest of the outer pass, and the outer pass goes on over its own snapshot.
TEST_F(FramePassTest, ABroadcastNestedInAnUpdatePassChangesTheRestOfThatFrame) {
  auto object = Make("Host");
  auto nester = object->AddComponent<UpdateOnly>(journal_, "nester");
  auto listener = object->AddComponent<Logged>(journal_, "listener");
  auto both = object->AddComponent<UpdateAndLate>(journal_, "both");
  object->AddComponent<LateOnly>(journal_, "late");
  engine_.Step(0.25);
  engine_.Step(0.25);
  journal_.Take();
  listener->onFocus = [&](bool focused) { both->set_enabled(focused); };
  nester->onUpdate = [&] { engine_.SetApplicationFocus(!engine_.isApplicationFocused()); };
  engine_.Step(0.25);
  EXPECT_EQ(journal_.Take(), (Lines{"nester.Update", "late.LateUpdate"}));
  engine_.Step(0.25);
  EXPECT_EQ(journal_.Take(), (Lines{"nester.Update", "both.Update", "both.LateUpdate", "late.LateUpdate"}));
}

}  // namespace
}  // namespace oxu::engine::testing
