#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/clock.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/time.h"
#include "platform/xr/camera_rig.h"
#include "platform/xr/hand_prefab.h"
#include "platform/xr/hand_skeleton.h"
#include "platform/xr/headset_manager.h"
#include "platform/xr/scripted/session_player.h"
#include "platform/xr/scripted/session_reader.h"
#include "platform/xr/scripted/synthetic_hand.h"
#include "tests/platform/xr/scripted/hand_measure.h"

namespace oxu::xr::testing {
namespace {

using engine::Vector3;

// An engine with a rig, a manager, and both raw hands under their anchors.
struct Scene {
  std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
  engine::Engine engine{clock};
  std::shared_ptr<ManualTrackingSource> source = std::make_shared<ManualTrackingSource>();
  engine::Ref<CameraRig> rig;
  engine::Ref<HeadsetManager> manager;
  engine::Ref<HandSkeleton> skeletons[2];

  explicit Scene(SkeletonLayout layout = SkeletonLayout::OpenXr) {
    engine.Play();
    rig = CameraRig::Create();
    manager = engine::GameObject::Create("HeadsetManager")->AddComponent<HeadsetManager>();
    manager->set_source(source);
    for (const Handedness hand : {Handedness::Left, Handedness::Right}) {
      auto object = engine::Object::Instantiate(MakeTrackedHandPrefab(hand, layout), rig->handAnchor(hand));
      skeletons[HandIndexOf(hand)] = object->GetComponent<HandSkeleton>();
    }
  }
};

constexpr const char* kWave = R"({
  "frameRate": 30, "duration": 2,
  "head": [{"time": 0, "position": [0, 1.6, 0]}, {"time": 2, "position": [0.1, 1.6, 0], "rotation": [0, 20, 0]}],
  "hands": {
    "left": [{"time": 0.2, "tracked": true, "pose": "open", "palm": [-0.15, 1.35, 0.35], "rotation": [0, 0, 180], "scale": 0.95},
             {"time": 1.0, "pose": "fist", "palm": [-0.1, 1.3, 0.3]},
             {"time": 1.7, "curls": [0.2, 0.7, 0.3, 0.9, 0.1], "rotation": [10, 40, 160]}],
    "right": [{"time": 0, "tracked": true, "pose": "relaxed", "wrist": [0.2, 1.2, 0.3]},
              {"time": 1.5, "pose": "pinch", "wrist": [0.15, 1.3, 0.35], "rotation": [-30, -10, 0]}]
  },
  "events": [{"time": 0.5, "type": "recenter"}]
})";

std::vector<Vector3> Replay(SkeletonLayout layout) {
  Scene scene(layout);
  SessionPlayer player(scene.engine, scene.source, ReadSession(kWave));
  std::vector<Vector3> joints;
  while (player.StepFrame()) {
    for (const auto& skeleton : scene.skeletons) {
      for (const auto& bone : skeleton->bones()) joints.push_back(bone.transform->position());
    }
    joints.push_back(scene.rig->centerEyeAnchor()->position());
  }
  return joints;
}

TEST(SessionPlayer, ReplayingASessionTwiceGivesIdenticalJoints) {
  for (const SkeletonLayout layout : {SkeletonLayout::OpenXr, SkeletonLayout::Legacy}) {
    const auto first = Replay(layout);
    const auto second = Replay(layout);
    ASSERT_EQ(first.size(), second.size());
    ASSERT_FALSE(first.empty());
    for (std::size_t i = 0; i < first.size(); ++i) {
      ASSERT_TRUE(first[i].Equals(second[i])) << "value " << i << ": " << first[i] << " vs " << second[i];
    }
  }
}

TEST(SessionPlayer, StepsTheEngineAtTheFileRateToTheEnd) {
  Scene scene;
  SessionPlayer player(scene.engine, scene.source, ReadSession(kWave));
  player.PlayToEnd();
  EXPECT_EQ(player.framesPlayed(), 61);
  EXPECT_EQ(engine::Time::frameCount(), 61);
  EXPECT_NEAR(engine::Time::timeAsDouble(), 61.0 / 30.0, 1e-9);
  EXPECT_FALSE(player.StepFrame());
  EXPECT_EQ(scene.rig->centerEyeAnchor()->position(), Vector3(0.1F, 1.6F, 0.0F));
}

class AppEvents : public engine::MonoBehaviour {
 public:
  std::vector<std::string>* seen = nullptr;

 protected:
  void OnApplicationPause(bool paused) override { Add(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { Add(focused ? "focus" : "blur"); }

 private:
  void Add(const std::string& what) { seen->push_back(what + " after " + std::to_string(engine::Time::frameCount())); }
};

TEST(SessionPlayer, TimedEventsFireOnTheirFrames) {
  Scene scene;
  std::vector<std::string> seen;
  auto at = [&](std::string what) { seen.push_back(what + " in " + std::to_string(engine::Time::frameCount())); };
  scene.manager->inputFocusLost.Subscribe([&] { at("focus lost"); });
  scene.manager->inputFocusAcquired.Subscribe([&] { at("focus acquired"); });
  scene.manager->display().recentered.Subscribe([&] { at("recentred " + std::to_string(scene.manager->trackingSpaceRecenterCount())); });
  scene.manager->trackingOriginChangePending.Subscribe(
      [&](std::int32_t type, std::optional<engine::Pose> pose) { at("origin " + std::to_string(type) + (pose ? " with pose" : "")); });
  engine::GameObject::Create("probe")->AddComponent<AppEvents>()->seen = &seen;

  SessionPlayer player(scene.engine, scene.source, ReadSession(R"({
    "frameRate": 10, "duration": 2, "head": [{"time": 0}],
    "events": [{"time": 0.3, "type": "input-focus-lost"}, {"time": 0.55, "type": "input-focus-acquired"},
               {"time": 0.8, "type": "recenter"}, {"time": 0.8, "type": "tracking-origin-change", "originType": 2},
               {"time": 1.0, "type": "app-pause"}, {"time": 1.1, "type": "app-resume"},
               {"time": 1.2, "type": "app-focus-lost"}, {"time": 1.3, "type": "app-focus-gained"},
               {"time": 1.5, "type": "tracking-origin-change", "originType": "eye-level", "pose": {"position": [0, 0, 1]}}]
  })"));
  player.PlayToEnd();
  // Session frame k runs as engine frame k + 1; app events arrive just before their frame runs.
  EXPECT_THAT(seen, ::testing::ElementsAre("focus lost in 4", "focus acquired in 7", "recentred 1 in 9", "origin 2 in 9",
                                           "pause after 10", "resume after 11", "blur after 12", "focus after 13",
                                           "origin 0 with pose in 16"));
}

TEST(SessionPlayer, TargetsAreResolvedAtRunTimeIntoWorldFingertipPositions) {
  Scene scene;
  scene.rig->transform()->set_position({1.0F, 0.0F, -2.0F});  // tracking space is offset from the world
  const Session session = ReadSession(R"({
    "frameRate": 10, "duration": 1, "head": [{"time": 0}],
    "hands": {"right": [{"time": 0, "tracked": true, "pose": "point", "target": "button:recenter", "targetDepth": 0.01}]}
  })");
  auto resolver = std::make_shared<FixedTargetResolver>();
  resolver->Set("button:recenter", {{1.1F, 1.3F, -1.6F}, {0.0F, 0.0F, -1.0F}});
  auto other = std::make_shared<FixedTargetResolver>();
  SessionPlayer player(scene.engine, scene.source, session);
  player.AddResolver(other);  // knows nothing: the next one answers
  player.AddResolver(resolver);
  ASSERT_TRUE(player.StepFrame());
  EXPECT_EQ(scene.skeletons[1]->bones()[10].transform->position(), Vector3(1.1F, 1.3F, -1.59F));

  // The view moves the button: the next frame follows it.
  resolver->Set("button:recenter", {{1.2F, 1.3F, -1.6F}, {0.0F, 0.0F, -1.0F}});
  ASSERT_TRUE(player.StepFrame());
  EXPECT_EQ(scene.skeletons[1]->bones()[10].transform->position(), Vector3(1.2F, 1.3F, -1.59F));
}

// An offset moves the fingertip across the target's surface: right and up as the user sees it,
// up being the tracking space's up laid into a tilted surface; a later keyframe keeps the target.
TEST(SessionPlayer, ATargetOffsetSweepsTheFingertipAcrossATiltedSurface) {
  Scene scene;
  const Session session = ReadSession(R"({
    "frameRate": 10, "duration": 1, "head": [{"time": 0}],
    "hands": {"right": [{"time": 0, "tracked": true, "pose": "point", "target": "app:notes", "targetOffset": [0.02, 0]},
                        {"time": 0.1, "targetOffset": [0, 0.05]}]}
  })");
  auto resolver = std::make_shared<FixedTargetResolver>();
  // Tilted back by 45 degrees: its normal points towards the user and up.
  const Vector3 normal = Vector3(0.0F, 1.0F, -1.0F).normalized();
  resolver->Set("app:notes", {{0.0F, 1.2F, 0.5F}, normal});
  SessionPlayer player(scene.engine, scene.source, session);
  player.AddResolver(resolver);
  ASSERT_TRUE(player.StepFrame());
  const auto tip = [&] { return scene.skeletons[1]->bones()[10].transform->position(); };
  EXPECT_LT(Vector3::Distance(tip(), Vector3(0.02F, 1.2F, 0.5F)), 1e-5F) << tip();
  ASSERT_TRUE(player.StepFrame());
  const Vector3 up = Vector3(0.0F, 1.0F, 1.0F).normalized();
  EXPECT_LT(Vector3::Distance(tip(), Vector3(0.0F, 1.2F, 0.5F) + up * 0.05F), 1e-5F) << tip();
}

TEST(SessionPlayer, UnknownTargetIsAClearErrorNamingTheKeyframe) {
  Scene scene;
  SessionPlayer player(scene.engine, scene.source, ReadSession(R"({
    "frameRate": 10, "duration": 1, "head": [{"time": 0}],
    "hands": {"left": [{"time": 0, "tracked": true, "wrist": [0, 1, 0.3]}, {"time": 0.5, "target": "button:recenter"}]}
  })"));
  EXPECT_THAT([&] { player.PlayToEnd(); },
              ::testing::ThrowsMessage<SessionFormatError>(
                  ::testing::StrEq("session.hands.left[1].target: no resolver knows 'button:recenter'")));
  // Blending towards the target needs it one frame after the first keyframe.
  EXPECT_EQ(player.framesPlayed(), 1);
}

TEST(SessionPlayer, PointerLooksFromTheShoulderThroughTheHandAndHoldsStillWhileThePinchCloses) {
  Scene scene;
  SessionPlayer player(scene.engine, scene.source, ReadSession(R"({
    "frameRate": 10, "duration": 1, "head": [{"time": 0, "position": [0, 1.6, 0], "rotation": [0, 30, 0]}],
    "hands": {"right": [{"time": 0, "tracked": true, "pose": "point", "wrist": [0.25, 1.25, 0.3]},
                        {"time": 0.5, "pose": "pinch"}]}
  })"));
  ASSERT_TRUE(player.StepFrame());
  const engine::Pose open = scene.source->Hand(Handedness::Right).pointerPose;
  const Vector3 shoulder = SyntheticHand::ShoulderFor(Handedness::Right, {{0, 1.6F, 0}, engine::Quaternion::Euler(0, 30, 0)});
  EXPECT_GT(Vector3::Dot(open.forward(), (open.position - shoulder).normalized()), 0.99999F);
  while (player.framesPlayed() < 8) ASSERT_TRUE(player.StepFrame());
  const HandState& pinched = scene.source->Hand(Handedness::Right);
  EXPECT_TRUE(pinched.pinching[1]);
  EXPECT_TRUE(pinched.pointerPose.position.Equals(open.position));
  EXPECT_TRUE(pinched.pointerPose.rotation.Equals(open.rotation));
}

TEST(SessionPlayer, RayTargetAimsThePointerAtAResolvedKeyUntilClearedWithNull) {
  Scene scene;
  scene.rig->transform()->set_position({1.0F, 0.0F, -2.0F});
  SessionPlayer player(scene.engine, scene.source, ReadSession(R"({
    "frameRate": 10, "duration": 1, "head": [{"time": 0}],
    "hands": {"left": [{"time": 0, "tracked": true, "pose": "point", "wrist": [-0.2, 1.2, 0.3], "rayTarget": "app:notes"},
                       {"time": 0.5, "rayTarget": null}]}
  })"));
  auto resolver = std::make_shared<FixedTargetResolver>();
  resolver->Set("app:notes", {{0.5F, 1.5F, -1.0F}, {0.0F, 0.0F, -1.0F}});  // world; tracking (-0.5, 1.5, 1)
  player.AddResolver(resolver);
  ASSERT_TRUE(player.StepFrame());
  const engine::Pose aimed = scene.source->Hand(Handedness::Left).pointerPose;
  EXPECT_GT(Vector3::Dot(aimed.forward(), (Vector3(-0.5F, 1.5F, 1.0F) - aimed.position).normalized()), 0.99999F);
  while (player.framesPlayed() < 6) ASSERT_TRUE(player.StepFrame());
  const engine::Pose natural = scene.source->Hand(Handedness::Left).pointerPose;
  EXPECT_LT(Vector3::Dot(natural.forward(), aimed.forward()), 0.999F);
}

TEST(SessionPlayer, UnknownRayTargetIsAClearErrorNamingTheKeyframe) {
  Scene other;
  SessionPlayer unknown(other.engine, other.source, ReadSession(R"({
    "frameRate": 10, "duration": 1, "head": [{"time": 0}],
    "hands": {"right": [{"time": 0, "tracked": true, "wrist": [0, 1, 0.3], "rayTarget": "button:end"}]}
  })"));
  EXPECT_THAT([&] { unknown.PlayToEnd(); },
              ::testing::ThrowsMessage<SessionFormatError>(
                  ::testing::StrEq("session.hands.right[0].rayTarget: no resolver knows 'button:end'")));
}

TEST(SessionPlayer, BundledCalibrationHoldsOpenPalmsBeforeTheChestForTwoSeconds) {
  Scene scene;
  SessionPlayer player(scene.engine, scene.source, LoadSessionFile(std::string(OXU_SOURCE_DIR) + "/sessions/two-hand-calibration.json"));
  const Session& session = player.session();
  EXPECT_EQ(session.frameRate, 72.0);
  EXPECT_EQ(session.duration, 8.0);
  int holdFrames = 0;
  while (!player.finished()) {
    const double time = session.FrameTime(player.framesPlayed());
    ASSERT_TRUE(player.StepFrame());
    if (time < 1.6 || time > 3.6) continue;  // the hold between rising and lowering the hands
    ++holdFrames;
    const Vector3 head = scene.rig->centerEyeAnchor()->position();
    Vector3 palms[2];
    for (const Handedness hand : {Handedness::Left, Handedness::Right}) {
      SCOPED_TRACE(std::string(HandednessName(hand)) + " at " + std::to_string(time));
      const HandState& state = scene.source->Hand(hand);
      SyntheticHandFrame frame;
      frame.openXrJoints = state.openXrJoints;
      const HandMeasure m = Measure(frame, true);
      palms[HandIndexOf(hand)] = m.palm;
      EXPECT_TRUE(state.tracked);
      EXPECT_GT(m.extension[0], 0.8F);
      for (int f = 1; f < 5; ++f) EXPECT_GE(m.extension[f], 0.88F);
      EXPECT_GE(m.thumbIndexSpread, 0.04F);
      // Palm up: the back of the hand faces the floor.
      EXPECT_LT((state.root.rotation * Vector3::up).y, -0.99F);
    }
    // Palms 0.35 m ahead of the head, 0.25 m below it and 0.3 m apart.
    EXPECT_NEAR(Vector3::Distance(palms[0], palms[1]), 0.3F, 1e-4F);
    const Vector3 middle = (palms[0] + palms[1]) * 0.5F;
    EXPECT_NEAR(middle.z - head.z, 0.35F, 1e-4F);
    EXPECT_NEAR(head.y - middle.y, 0.25F, 1e-4F);
  }
  EXPECT_GE(holdFrames, 2 * 72);
}

}  // namespace
}  // namespace oxu::xr::testing
