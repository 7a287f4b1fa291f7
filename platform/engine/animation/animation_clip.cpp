/*
 * Stores curves by path and transform channel, and turns a time into values on the objects below a
 * root. SetCurve keeps the cached length in step with the curves, and LocalTime relies on that
 * length to wrap or clamp. SampleAnimation hands its time straight to the curves without calling
 * LocalTime.
 */
#include "platform/engine/animation/animation_clip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/engine/animation/transform_pose.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/core/transform.h"

namespace oxu::engine {
namespace {

struct ChannelName {
  std::string_view name;
  TransformChannel channel;
};

constexpr std::array<ChannelName, 10> kChannels{{
    {"m_LocalPosition.x", TransformChannel::PositionX}, {"m_LocalPosition.y", TransformChannel::PositionY},
    {"m_LocalPosition.z", TransformChannel::PositionZ}, {"m_LocalRotation.x", TransformChannel::RotationX},
    {"m_LocalRotation.y", TransformChannel::RotationY}, {"m_LocalRotation.z", TransformChannel::RotationZ},
    {"m_LocalRotation.w", TransformChannel::RotationW}, {"m_LocalScale.x", TransformChannel::ScaleX},
    {"m_LocalScale.y", TransformChannel::ScaleY},       {"m_LocalScale.z", TransformChannel::ScaleZ},
}};

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::Create(std::string name) {
  return std::make_shared<AnimationClip>(Key{}, std::move(name));
}

AnimationClip::AnimationClip(Key, std::string name) : Object(std::move(name)) {}

// The name is resolved first, so an unsupported property throws with the clip unchanged. An empty
// curve is stored like any other and evaluates to 0.
void AnimationClip::SetCurve(std::string_view relativePath, std::string_view propertyName, AnimationCurve curve) {
  const ChannelName* found = nullptr;
  for (const auto& entry : kChannels) {
    if (entry.name == propertyName) found = &entry;
  }
  if (found == nullptr) throw ArgumentException("Unsupported animated property: " + std::string(propertyName));
  bool replaced = false;
  for (auto& existing : curves_) {
    if (existing.path == relativePath && existing.channel == found->channel) {
      existing.curve = std::move(curve);
      replaced = true;
      break;
    }
  }
  if (!replaced) curves_.push_back(ClipCurve{std::string(relativePath), found->channel, std::move(curve)});
  // Recomputed from zero because a replacement may end earlier than the curve it displaced. Keys
  // are sorted, so the last one has the latest time.
  length_ = 0.0F;
  for (const auto& entry : curves_) {
    if (entry.curve.length() > 0) length_ = std::max(length_, entry.curve.keys().back().time);
  }
}

void AnimationClip::ClearCurves() {
  curves_.clear();
  length_ = 0.0F;
}

float AnimationClip::LocalTime(double time) const {
  const double length = length_;
  if (!(length > 0.0)) return 0.0F;
  if (looping_) {
    // fmod keeps the sign of the time: with length 2, a time of 5 gives 1, while -0.5 stays -0.5
    // and needs the length added to become 1.5.
    double wrapped = std::fmod(time, length);
    if (wrapped < 0.0) wrapped += length;
    return static_cast<float>(wrapped);
  }
  return static_cast<float>(std::clamp(time, 0.0, length));
}

void AnimationClip::SampleAnimation(Transform& root, float time) const {
  for (const auto& entry : curves_) {
    const Ref<Transform> target = entry.path.empty() ? RefTo(&root) : root.Find(entry.path);
    if (!target) continue;
    // The current pose is read afresh for each curve, so channels set by earlier curves, or not
    // animated, are kept. Paths that find no object are skipped.
    TransformPose pose = TransformPose::Of(*target);
    pose.Set(entry.channel, entry.curve.Evaluate(time));
    pose.ApplyTo(*target);
  }
}

}  // namespace oxu::engine
