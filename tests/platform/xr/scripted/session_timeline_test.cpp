#include <gtest/gtest.h>

#include <cmath>

#include "platform/xr/scripted/session_reader.h"
#include "platform/xr/scripted/session_timeline.h"
#include "platform/xr/scripted/synthetic_hand.h"

namespace oxu::xr::testing {
namespace {

using engine::Quaternion;
using engine::Vector3;

const Session& Timeline() {
  static const Session session = ReadSession(R"({
    "frameRate": 10, "duration": 4,
    "head": [{"time": 1, "position": [0, 1.6, 0], "rotation": [0, -20, 0]},
             {"time": 3, "position": [0.2, 1.4, 0.4], "rotation": [0, 20, 0], "positionTracked": false}],
    "hands": {"right": [
      {"time": 0, "tracked": true, "pose": "open", "wrist": [0, 1, 0], "rotation": [0, 0, 0], "scale": 1},
      {"time": 2, "tracked": false, "pose": "fist", "wrist": [0.4, 1.2, 0.2], "rotation": [0, 90, 0], "scale": 1.2,
       "systemGesture": true, "fingerConfidence": "Low"},
      {"time": 3, "scale": "NaN"}
    ]}
  })");
  return session;
}

Vector3 WristOf(const HandKeyframe& keyframe) { return keyframe.placement.position; }

TEST(SessionTimeline, HeadInterpolatesPoseAndHoldsFlagsAndEnds) {
  struct Case {
    double time;
    Vector3 position;
    float yaw;
    bool positionTracked;
  };
  for (const Case c : {Case{0.0, {0.0F, 1.6F, 0.0F}, -20.0F, true}, Case{1.0, {0.0F, 1.6F, 0.0F}, -20.0F, true},
                       Case{2.0, {0.1F, 1.5F, 0.2F}, 0.0F, true}, Case{2.5, {0.15F, 1.45F, 0.3F}, 10.0F, true},
                       Case{3.0, {0.2F, 1.4F, 0.4F}, 20.0F, false}, Case{4.0, {0.2F, 1.4F, 0.4F}, 20.0F, false}}) {
    SCOPED_TRACE(c.time);
    const HeadState head = SampleHead(Timeline().head, c.time);
    EXPECT_EQ(head.pose.position, c.position);
    EXPECT_LT(Quaternion::Angle(head.pose.rotation, Quaternion::Euler(0.0F, c.yaw, 0.0F)), 0.01F);
    EXPECT_EQ(head.positionTracked, c.positionTracked);
  }
}

TEST(SessionTimeline, HandLerpsWristSlerpsRotationBlendsCurlsAndHoldsFlags) {
  const auto& keys = Timeline().Hand(Handedness::Right);
  const HandSample mid = SampleHand(keys, 1.0, WristOf);
  EXPECT_EQ(mid.wrist, Vector3(0.2F, 1.1F, 0.1F));
  EXPECT_LT(Quaternion::Angle(mid.rotation, Quaternion::Euler(0.0F, 45.0F, 0.0F)), 0.01F);
  EXPECT_FLOAT_EQ(mid.scale, 1.1F);
  const auto open = *HandShape::Named("open");
  EXPECT_FLOAT_EQ(mid.shape.curls[1], (open.curls[1] + 1.0F) / 2.0F);
  ASSERT_EQ(mid.held, &keys[0]);
  const HandState state = MakeHandState(mid, Handedness::Right);
  EXPECT_TRUE(state.tracked);
  EXPECT_FALSE(state.systemGesture);
  EXPECT_EQ(state.fingerConfidence[0], TrackingConfidence::High);
  EXPECT_EQ(state.root.position, mid.wrist);
  EXPECT_EQ(state.openXrJoints[1].position, mid.wrist);

  // From the second keyframe on its flags hold; a NaN scale is reported as given and holds
  // (no interpolation into or out of it), while the joints keep a usable size.
  const HandSample later = SampleHand(keys, 2.5, WristOf);
  EXPECT_EQ(later.held, &keys[1]);
  EXPECT_FLOAT_EQ(later.scale, 1.2F);
  const HandState held = MakeHandState(later, Handedness::Right);
  EXPECT_FALSE(held.tracked);
  EXPECT_TRUE(held.systemGesture);
  EXPECT_EQ(held.fingerConfidence[4], TrackingConfidence::Low);
  const HandState end = MakeHandState(SampleHand(keys, 3.5, WristOf), Handedness::Right);
  EXPECT_TRUE(std::isnan(end.handScale));
  EXPECT_TRUE(std::isfinite(end.openXrJoints[10].position.x));
}

TEST(SessionTimeline, PalmAndFingertipAnchorsPlaceThoseHandPoints) {
  const Session session = ReadSession(R"({
    "frameRate": 72, "duration": 1, "head": [{"time": 0}],
    "hands": {"left": [
      {"time": 0, "tracked": true, "pose": "open", "palm": [-0.15, 1.35, 0.35], "rotation": [0, 0, 180], "scale": 0.9},
      {"time": 0.5, "pose": "point", "target": "button:recenter", "rotation": [0, 30, 0]}
    ]}
  })");
  const auto& keys = session.Hand(Handedness::Left);
  const auto palm = MakeHandState(SampleHand(keys, 0.0, [](const HandKeyframe& k) {
                                    return WristForAnchor(k, Handedness::Left, k.placement.position);
                                  }), Handedness::Left);
  EXPECT_EQ(palm.openXrJoints[0].position, Vector3(-0.15F, 1.35F, 0.35F));

  const Vector3 tip{0.05F, 1.3F, 0.45F};
  const auto pointing = MakeHandState(SampleHand(keys, 0.75, [&](const HandKeyframe& k) {
                                        return WristForAnchor(k, Handedness::Left, k.placement.anchor == HandAnchor::Target ? tip : k.placement.position);
                                      }), Handedness::Left);
  EXPECT_EQ(pointing.openXrJoints[10].position, tip);
  EXPECT_EQ(pointing.legacyBones[20].position, tip);
}

TEST(SessionTimeline, PinchOverridesReplaceTheShapesOwnPinch) {
  struct Case {
    const char* pinch;
    float strength;
    bool pinching;
  };
  for (const Case c : {Case{"\"pose\"", 1.0F, true}, Case{"false", 0.0F, false}, Case{"0.85", 0.85F, true},
                       Case{"0.5", 0.5F, false}}) {
    SCOPED_TRACE(c.pinch);
    const Session session = ReadSession(std::string(R"({"frameRate": 72, "duration": 1, "head": [{"time": 0}],
      "hands": {"right": [{"time": 0, "tracked": true, "pose": "pinch", "pinch": )") + c.pinch + "}]}}");
    const auto state = MakeHandState(SampleHand(session.Hand(Handedness::Right), 0.0, WristOf), Handedness::Right);
    EXPECT_NEAR(state.pinchStrength[1], c.strength, 1e-6F);
    EXPECT_EQ(state.pinching[1], c.pinching);
  }
}

TEST(SessionTimeline, HandWithoutKeyframesIsNotTracked) {
  const HandState state = MakeHandState(SampleHand({}, 1.0, WristOf), Handedness::Left);
  EXPECT_FALSE(state.tracked);
  EXPECT_FALSE(state.skeletonDataValid);
}

}  // namespace
}  // namespace oxu::xr::testing
