#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/async_operation.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/core/time.h"
#include "tests/platform/engine/core/engine_test_support.h"

namespace oxu::engine::testing {
namespace {

using Lines = std::vector<std::string>;

class Host : public MonoBehaviour {};

std::string Stamp(const std::string& what) { return what + "@" + std::to_string(Time::frameCount()); }

Routine WaitThenLog(Journal& journal, std::function<YieldInstruction()> wait, std::string tag) {
  journal.Add(Stamp(tag + " begins"));
  co_await wait();
  journal.Add(Stamp(tag + " resumes"));
}

Routine Frames(Journal& journal, std::string tag) {
  for (;;) {
    journal.Add(Stamp(tag));
    co_yield nullptr;
  }
}

class RoutineTest : public EngineTest {
 protected:
  RoutineTest() : object_(Make("Owner")), host_(object_->AddComponent<Host>()) {}

  void StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine_.Step(0.25);
  }

  Ref<GameObject> object_;
  Ref<Host> host_;
};

TEST_F(RoutineTest, FirstSegmentRunsInsideStartCoroutineAndEachWaitResumesOnItsFrame) {
  bool ready = false;
  const struct {
    const char* name;
    std::function<YieldInstruction()> wait;
    int resumeFrame;
  } cases[] = {
      {"one frame", [] { return NextFrame(); }, 1},
      {"zero seconds", [] { return WaitForSeconds(0.0); }, 1},
      {"half a second", [] { return WaitForSeconds(0.5); }, 2},
      {"realtime", [] { return WaitForSecondsRealtime(0.75); }, 3},
      {"end of frame", [] { return WaitForEndOfFrame(); }, 1},
      {"condition", [&] { return WaitUntil([&] { return ready; }); }, 3},
      {"condition while", [&] { return WaitWhile([&] { return !ready; }); }, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int start = Time::frameCount();
    ready = false;
    journal_.Take();
    host_->StartCoroutine(WaitThenLog(journal_, c.wait, "r"));
    EXPECT_EQ(journal_.Take(), (Lines{Stamp("r begins")}));
    for (int frame = 1; frame <= 4; ++frame) {
      if (frame == 3) ready = true;
      engine_.Step(0.25);
    }
    EXPECT_EQ(journal_.Take(), (Lines{"r resumes@" + std::to_string(start + c.resumeFrame)}));
  }
}

TEST_F(RoutineTest, FrameWaitsResumeAfterTheFrameStepsAndEndOfFrameAfterTheLateSteps) {
  auto probe = object_->AddComponent<Probe>(journal_, "p");
  probe->onUpdate = [&] {
    if (Time::frameCount() != 1) return;
    host_->StartCoroutine(WaitThenLog(journal_, [] { return NextFrame(); }, "frame"));
    host_->StartCoroutine(WaitThenLog(journal_, [] { return WaitForEndOfFrame(); }, "end"));
  };
  journal_.Take();
  StepFrames(2);
  EXPECT_EQ(journal_.Take(), (Lines{"p.Start", "p.Update", "frame begins@1", "end begins@1", "p.LateUpdate",
                                    "end resumes@1", "p.Update", "frame resumes@2", "p.LateUpdate"}));
}

TEST_F(RoutineTest, EndOfFrameAskedForAtTheEndOfAFrameWaitsForTheNextOne) {
  auto loop = [](Journal& journal) -> Routine {
    for (int i = 0; i < 3; ++i) {
      co_await WaitForEndOfFrame();
      journal.Add(Stamp("end"));
    }
  };
  host_->StartCoroutine(loop(journal_));
  StepFrames(3);
  EXPECT_EQ(journal_.Take(), (Lines{"end@1", "end@2", "end@3"}));
}

Routine Child(Journal& journal, bool fail) {
  journal.Add(Stamp("child begins"));
  co_await NextFrame();
  if (fail) throw InvalidOperationException("CHILD_FAILED");
  journal.Add(Stamp("child ends"));
}

Routine Parent(Journal& journal, bool fail) {
  journal.Add(Stamp("parent begins"));
  try {
    co_await Child(journal, fail);
    journal.Add(Stamp("parent after child"));
  } catch (const InvalidOperationException& error) {
    journal.Add(Stamp(std::string("parent caught ") + error.what()));
  }
  co_await NextFrame();
  journal.Add(Stamp("parent ends"));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOnAndPassesItsErrorUp) {
  host_->StartCoroutine(Parent(journal_, false));
  StepFrames(3);
  EXPECT_EQ(journal_.Take(), (Lines{"parent begins@0", "child begins@0", "child ends@1", "parent after child@1",
                                    "parent ends@2"}));

  host_->StartCoroutine(Parent(journal_, true));
  StepFrames(3);
  EXPECT_EQ(journal_.Take(),
            (Lines{"parent begins@3", "child begins@3", "parent caught CHILD_FAILED@4", "parent ends@5"}));
}

TEST_F(RoutineTest, StopEndsRoutinesAndDeactivationOrDestructionStopsTheOwnersButDisablingDoesNot) {
  const struct {
    const char* name;
    std::function<void(const Coroutine&)> act;
    bool keepsRunning;
  } cases[] = {
      {"StopCoroutine", [this](const Coroutine& c) { host_->StopCoroutine(c); }, false},
      {"StopAllCoroutines", [this](const Coroutine&) { host_->StopAllCoroutines(); }, false},
      {"parent deactivated",
       [this](const Coroutine&) {
         auto root = Make("Root");
         object_->transform()->SetParent(root->transform());
         root->SetActive(false);
       },
       false},
      {"behaviour destroyed", [this](const Coroutine&) { Object::DestroyImmediate(host_); }, false},
      {"behaviour disabled", [this](const Coroutine&) { host_->set_enabled(false); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    object_ = Make("Owner");
    host_ = object_->AddComponent<Host>();
    const Coroutine routine = host_->StartCoroutine(Frames(journal_, "tick"));
    engine_.Step(0.25);
    journal_.Take();
    c.act(routine);
    StepFrames(2);
    EXPECT_EQ(routine.IsRunning(), c.keepsRunning);
    EXPECT_EQ(journal_.Take().size(), c.keepsRunning ? 2U : 0U);
    if (host_) host_->StopAllCoroutines();
  }
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAnError) {
  object_->SetActive(false);
  ScopedLogCapture log;
  const Coroutine routine = host_->StartCoroutine(Frames(journal_, "tick"));
  EXPECT_FALSE(routine);
  EXPECT_TRUE(journal_.Take().empty());
  EXPECT_TRUE(log.Contains("Coroutine couldn't be started because the the game object 'Owner' is inactive!"));
}

TEST_F(RoutineTest, RoutineMayDestroyItsOwnObjectAndAnEscapingErrorEndsOnlyThatRoutine) {
  auto selfDestruct = [](Journal& journal, Ref<GameObject> owner) -> Routine {
    co_await NextFrame();
    Object::DestroyImmediate(owner);
    journal.Add(owner ? "owner alive" : "owner missing");
  };
  auto failing = [](Journal& journal) -> Routine {
    journal.Add("about to fail");
    throw std::runtime_error("routine failed");
    co_return;
  };
  ScopedLogCapture log;
  const Coroutine broken = host_->StartCoroutine(failing(journal_));
  EXPECT_FALSE(broken.IsRunning());
  EXPECT_TRUE(log.Contains("routine failed"));
  host_->StartCoroutine(selfDestruct(journal_, object_));
  StepFrames(2);
  EXPECT_EQ(journal_.Take(), (Lines{"about to fail", "owner missing"}));
  EXPECT_FALSE(host_);
}

class Loading : public AsyncOperation {
 public:
  void Finish() { Complete(); }
};

TEST_F(RoutineTest, WaitsForAnAsynchronousOperationUntilItIsDone) {
  auto loading = std::make_shared<Loading>();
  host_->StartCoroutine(WaitThenLog(journal_, [loading] { return WaitForOperation(loading); }, "load"));
  StepFrames(2);
  loading->Finish();
  StepFrames(1);
  EXPECT_EQ(journal_.Take(), (Lines{"load begins@0", "load resumes@3"}));
  EXPECT_EQ(loading->progress(), 1.0f);
}

TEST(RoutineByHand, MoveNextIgnoresWaitsAndReportsWhatTheBodyAskedFor) {
  auto body = [](std::vector<int>& seen) -> Routine {
    seen.push_back(1);
    co_await WaitForEndOfFrame();
    seen.push_back(2);
    co_await WaitForSeconds(5.0);
    seen.push_back(3);
    throw InvalidDataException("BROKEN_STEP");
  };
  std::vector<int> seen;
  Routine routine = body(seen);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(routine.Current().kind, WaitKind::None);

  ASSERT_TRUE(routine.MoveNext());
  EXPECT_EQ(routine.Current().kind, WaitKind::EndOfFrame);
  ASSERT_TRUE(routine.MoveNext());
  EXPECT_EQ(routine.Current().kind, WaitKind::Seconds);
  EXPECT_EQ(routine.Current().seconds, 5.0);
  EXPECT_THROW(routine.MoveNext(), InvalidDataException);
  EXPECT_TRUE(routine.done());
  EXPECT_FALSE(routine.MoveNext());
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
}

TEST(RoutineByHand, NestedRoutineIsSteppedThroughItsParent) {
  auto inner = []() -> Routine { co_await WaitForEndOfFrame(); };
  auto outer = [&]() -> Routine { co_await inner(); };
  Routine routine = outer();
  ASSERT_TRUE(routine.MoveNext());
  EXPECT_EQ(routine.Current().kind, WaitKind::Nested);
  EXPECT_EQ(routine.Innermost().kind, WaitKind::EndOfFrame);
  EXPECT_FALSE(routine.MoveNext());
}

}  // namespace
}  // namespace oxu::engine::testing
