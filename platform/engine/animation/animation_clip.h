#pragma once
// AnimationClip: curves of transform properties of objects below an animated root, addressed by
// a path relative to that root ("" is the root itself). Its length is the time of its last key.
// A looping clip wraps the time it is sampled at; a non-looping one holds its first and last
// frames. Legacy clips belong to the old animation component and cannot feed a playable graph.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/animation/animation_curve.h"
#include "platform/engine/core/object.h"

namespace oxu::engine {

class Transform;

enum class TransformChannel {
  PositionX, PositionY, PositionZ,
  RotationX, RotationY, RotationZ, RotationW,
  ScaleX, ScaleY, ScaleZ,
};

struct ClipCurve {
  std::string path;
  TransformChannel channel = TransformChannel::PositionX;
  AnimationCurve curve;
};

class AnimationClip final : public Object {
 public:
  struct Key {};
  static std::shared_ptr<AnimationClip> Create(std::string name);
  AnimationClip(Key, std::string name);

  [[nodiscard]] float length() const noexcept { return length_; }
  [[nodiscard]] float frameRate() const noexcept { return frameRate_; }
  void set_frameRate(float value) noexcept { frameRate_ = value; }
  [[nodiscard]] bool legacy() const noexcept { return legacy_; }
  void set_legacy(bool value) noexcept { legacy_ = value; }
  [[nodiscard]] bool isLooping() const noexcept { return looping_; }
  void set_looping(bool value) noexcept { looping_ = value; }

  // Property names as the engine writes them: "m_LocalPosition.x", "m_LocalRotation.w",
  // "m_LocalScale.z". Replaces a curve already set for the same path and property. Throws
  // ArgumentException for another property.
  void SetCurve(std::string_view relativePath, std::string_view propertyName, AnimationCurve curve);
  [[nodiscard]] const std::vector<ClipCurve>& curves() const noexcept { return curves_; }
  void ClearCurves();

  // The clip time a playable at `time` shows: wrapped for a looping clip, else clamped.
  [[nodiscard]] float LocalTime(double time) const;
  // Poses the objects below `root` as the clip does at `time` (rotations normalised).
  void SampleAnimation(Transform& root, float time) const;

 private:
  std::vector<ClipCurve> curves_;
  float length_ = 0.0F;
  float frameRate_ = 60.0F;
  bool legacy_ = false;
  bool looping_ = false;
};

}  // namespace oxu::engine
