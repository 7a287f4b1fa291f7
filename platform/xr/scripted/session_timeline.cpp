#include "platform/xr/scripted/session_timeline.h"

#include <algorithm>
#include <cmath>

#include "platform/xr/scripted/synthetic_hand.h"

namespace oxu::xr {

namespace {

using engine::Quaternion;
using engine::Vector3;

// The keyframe pair around `time`: index of the earlier one and the fraction towards the next
// (0 when holding).
template <typename Keyframe>
std::pair<std::size_t, float> Bracket(const std::vector<Keyframe>& keyframes, double time) {
  const auto later = std::upper_bound(keyframes.begin(), keyframes.end(), time,
                                      [](double t, const Keyframe& k) { return t < k.time; });
  if (later == keyframes.begin()) return {0, 0.0F};
  const auto earlier = static_cast<std::size_t>(later - keyframes.begin() - 1);
  if (later == keyframes.end()) return {earlier, 0.0F};
  const double span = later->time - keyframes[earlier].time;
  return {earlier, static_cast<float>((time - keyframes[earlier].time) / span)};
}

}  // namespace

HeadState SampleHead(const std::vector<HeadKeyframe>& keyframes, double time) {
  if (keyframes.empty()) return {};
  const auto [i, t] = Bracket(keyframes, time);
  const HeadKeyframe& a = keyframes[i];
  const HeadKeyframe& b = t > 0.0F ? keyframes[i + 1] : a;
  HeadState head;
  head.pose = {Vector3::LerpUnclamped(a.position, b.position, t), Quaternion::SlerpUnclamped(a.rotation, b.rotation, t)};
  head.positionTracked = a.positionTracked;
  head.orientationTracked = a.orientationTracked;
  return head;
}

float GeometryScale(float reportedScale) noexcept {
  return std::isfinite(reportedScale) && reportedScale > 0.0F ? reportedScale : 1.0F;
}

Vector3 WristForAnchor(const HandKeyframe& keyframe, Handedness hand, const Vector3& anchor) {
  const float scale = GeometryScale(keyframe.scale);
  switch (keyframe.placement.anchor) {
    case HandAnchor::Wrist: return anchor;
    case HandAnchor::Palm: return anchor - keyframe.rotation * SyntheticHand::LocalPalm(hand, scale);
    case HandAnchor::Target: return anchor - keyframe.rotation * SyntheticHand::LocalIndexTip(hand, scale, keyframe.shape);
  }
  return anchor;
}

HandSample SampleHand(const std::vector<HandKeyframe>& keyframes, double time, const WristLocator& locate) {
  HandSample sample;
  if (keyframes.empty()) return sample;
  const auto [i, t] = Bracket(keyframes, time);
  const HandKeyframe& a = keyframes[i];
  const HandKeyframe& b = t > 0.0F ? keyframes[i + 1] : a;
  sample.held = &a;
  sample.shape = a.shape;
  for (std::size_t f = 0; f < sample.shape.curls.size(); ++f) {
    sample.shape.curls[f] = a.shape.curls[f] + (b.shape.curls[f] - a.shape.curls[f]) * t;
  }
  const bool finite = std::isfinite(a.scale) && std::isfinite(b.scale);
  sample.scale = finite ? a.scale + (b.scale - a.scale) * t : a.scale;
  sample.rotation = Quaternion::SlerpUnclamped(a.rotation, b.rotation, t);
  const Vector3 from = locate(a);
  sample.wrist = t > 0.0F ? Vector3::LerpUnclamped(from, locate(b), t) : from;
  sample.rayOffset = Vector3::LerpUnclamped(a.rayOffset, b.rayOffset, t);
  return sample;
}

HandState MakeHandState(const HandSample& sample, Handedness hand, const HeadState* head) {
  HandState state;
  if (sample.held == nullptr) return state;
  const HandKeyframe& k = *sample.held;
  state.tracked = k.tracked;
  state.dataValid = k.dataValid;
  state.highConfidence = k.highConfidence;
  state.systemGesture = k.systemGesture;
  state.handScale = sample.scale;
  state.fingerConfidence = k.fingerConfidence;
  state.skeletonDataValid = k.skeletonDataValid;
  state.skeletonHighConfidence = k.skeletonHighConfidence;
  state.root = {sample.wrist, sample.rotation};

  const SyntheticHandFrame frame = SyntheticHand::Build(hand, state.root, GeometryScale(sample.scale), sample.shape);
  state.openXrJoints = frame.openXrJoints;
  state.legacyBones = frame.legacyBones;
  state.pointerPoseValid = k.pointerPoseValid;
  state.pointerPose =
      head != nullptr ? SyntheticHand::AimPointer(frame.pointerPose, SyntheticHand::ShoulderFor(hand, head->pose))
                      : frame.pointerPose;
  const auto index = static_cast<std::size_t>(HandFinger::Index);
  state.pinchStrength[index] = k.pinchStrength.value_or(frame.pinchStrength);
  state.pinching[index] = k.pinching.value_or(k.pinchStrength ? *k.pinchStrength >= 0.8F : frame.indexPinching);
  return state;
}

}  // namespace oxu::xr
