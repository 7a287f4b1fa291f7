#pragma once
// Sampling a session at a time: between two keyframes positions interpolate linearly, rotations
// by spherical interpolation, curls and finite hand scales linearly; flags, pose names, finger
// confidences and pinch overrides hold from the earlier keyframe. Before the first keyframe the
// first holds, after the last the last.
#include <functional>
#include <vector>

#include "platform/engine/math/pose.h"
#include "platform/xr/handedness.h"
#include "platform/xr/scripted/session.h"
#include "platform/xr/tracking_state.h"

namespace oxu::xr {

[[nodiscard]] HeadState SampleHead(const std::vector<HeadKeyframe>& keyframes, double time);

// One hand at one time, before the hand model turns it into joints.
struct HandSample {
  const HandKeyframe* held = nullptr;  // the keyframe whose flags apply; null without keyframes
  HandShape shape;
  float scale = 1.0F;
  engine::Quaternion rotation = engine::Quaternion::identity;
  engine::Vector3 wrist;  // tracking space
  engine::Vector3 rayOffset;
};

// The wrist position (tracking space) that puts a keyframe's anchor point where it says.
using WristLocator = std::function<engine::Vector3(const HandKeyframe&)>;

[[nodiscard]] HandSample SampleHand(const std::vector<HandKeyframe>& keyframes, double time, const WristLocator& locate);

// The wrist position that puts `anchor` (tracking space) at the keyframe's anchor point: the
// wrist itself, the palm centre or the index fingertip.
[[nodiscard]] engine::Vector3 WristForAnchor(const HandKeyframe& keyframe, Handedness hand, const engine::Vector3& anchor);

// The scale the joints are built with: the reported scale when it is finite and above 0, else 1.
[[nodiscard]] float GeometryScale(float reportedScale) noexcept;

// The headset's report for a sampled hand: flags, scale, confidences, joints of both layouts,
// pointer pose and pinch. Without keyframes the hand is not tracked. With the head, the pointer
// looks from the estimated shoulder through the hand, as headset runtimes derive it; without, it
// looks along the hand.
[[nodiscard]] HandState MakeHandState(const HandSample& sample, Handedness hand, const HeadState* head = nullptr);

}  // namespace oxu::xr
