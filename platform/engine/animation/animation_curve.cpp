/*
 * Builds, edits and evaluates key-framed curves. The constructor, set_keys and AddKey all leave
 * keys_ sorted by time, and the binary searches in AddKey and Evaluate depend on that order.
 */
#include "platform/engine/animation/animation_curve.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/errors.h"

namespace oxu::engine {
namespace {

// The stable sort keeps keys of equal time in the order given, which decides the value at a jump.
void SortByTime(std::vector<Keyframe>& keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float Hermite(const Keyframe& a, const Keyframe& b, float time) {
  const float span = b.time - a.time;
  if (!(span > 0.0F)) return a.value;
  if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  // Tangents are slopes per unit of time, so they are scaled by the span to fit s, which runs from
  // 0 to 1. Keys (0, 0) and (2, 10) with both tangents 5 give 5 at time 1.
  const float m0 = a.outTangent * span;
  const float m1 = b.inTangent * span;
  return (2.0F * s3 - 3.0F * s2 + 1.0F) * a.value + (s3 - 2.0F * s2 + s) * m0 + (-2.0F * s3 + 3.0F * s2) * b.value +
         (s3 - s2) * m1;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { SortByTime(keys_); }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  // A single key avoids dividing by a zero time span.
  if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
  const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  return AnimationCurve({Keyframe(timeStart, valueStart, 0.0F, slope), Keyframe(timeEnd, valueEnd, slope, 0.0F)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
  // Flat tangents make a slow start: from (0, 0) to (2, 10), time 0.5 gives 1.5625 where a
  // straight line gives 2.5.
  return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return AnimationCurve({Keyframe(timeStart, value), Keyframe(timeEnd, value)});
}

void AnimationCurve::set_keys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  SortByTime(keys_);
}

const Keyframe& AnimationCurve::operator[](int index) const {
  if (index < 0 || index >= length()) throw ArgumentOutOfRangeException("index");
  return keys_[static_cast<std::size_t>(index)];
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }

// Returns the new key's index; keys after it move up by one. Adding time 1 between keys at 0 and 2
// returns 1.
int AnimationCurve::AddKey(const Keyframe& key) {
  const auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                                   [](const Keyframe& k, float t) { return k.time < t; });
  if (at != keys_.end() && at->time == key.time) return -1;
  const auto inserted = keys_.insert(at, key);
  return static_cast<int>(inserted - keys_.begin());
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0F;
  // The negated comparison also sends a NaN time to the first value.
  if (keys_.size() == 1 || !(time > keys_.front().time)) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // Finds the first key later than the time, so the key before it is the left end. With keys at 0,
  // 1, 1 and 2, time 1 takes the second of the equal pair.
  const auto upper = std::upper_bound(keys_.begin(), keys_.end(), time,
                                      [](float t, const Keyframe& k) { return t < k.time; });
  return Hermite(*(upper - 1), *upper, time);
}

}  // namespace oxu::engine
