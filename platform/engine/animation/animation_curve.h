#pragma once
// AnimationCurve: key-framed float curve evaluated as the engine does. Between two keys the value
// is the cubic Hermite of their values with tangents outTangent (left key) and inTangent (right
// key), both in value per second; an infinite tangent on either side holds the left key's value
// (a step). Before the first and after the last key the end values hold. No keys: 0.
// Weighted tangents are not modelled: weights are kept but evaluation ignores them.
#include <vector>

namespace oxu::engine {

struct Keyframe {
  float time = 0.0F;
  float value = 0.0F;
  float inTangent = 0.0F;
  float outTangent = 0.0F;
  float inWeight = 1.0F / 3.0F;
  float outWeight = 1.0F / 3.0F;

  constexpr Keyframe() = default;
  constexpr Keyframe(float t, float v) : time(t), value(v) {}
  constexpr Keyframe(float t, float v, float in, float out) : time(t), value(v), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys are kept sorted by time.
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line between two keys (tangents = its slope).
  [[nodiscard]] static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // Flat tangents at both ends.
  [[nodiscard]] static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  [[nodiscard]] static AnimationCurve Constant(float timeStart, float timeEnd, float value);

  [[nodiscard]] float Evaluate(float time) const;
  [[nodiscard]] const std::vector<Keyframe>& keys() const noexcept { return keys_; }
  void set_keys(std::vector<Keyframe> keys);
  [[nodiscard]] int length() const noexcept { return static_cast<int>(keys_.size()); }
  [[nodiscard]] const Keyframe& operator[](int index) const;
  // Adds a key with flat tangents; -1 when a key already sits at that time.
  int AddKey(float time, float value);
  int AddKey(const Keyframe& key);

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace oxu::engine
