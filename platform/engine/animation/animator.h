#pragma once
// Animator: the component a playable graph's animation output poses. It animates the transforms
// below its own object. Culling decides what happens while none of the renderers below it is
// visible: AlwaysAnimate keeps posing, the other two modes stop writing the pose (the graph's
// clock still runs).
#include "platform/engine/core/behaviour.h"

namespace oxu::engine {

enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

class Animator final : public Cloneable<Animator, Behaviour> {
 public:
  Animator() = default;

  [[nodiscard]] bool applyRootMotion() const noexcept { return applyRootMotion_; }
  void set_applyRootMotion(bool value) noexcept { applyRootMotion_ = value; }
  [[nodiscard]] AnimatorCullingMode cullingMode() const noexcept { return cullingMode_; }
  void set_cullingMode(AnimatorCullingMode mode) noexcept { cullingMode_ = mode; }
  // Generic rigs only: no humanoid avatar is modelled.
  [[nodiscard]] bool isHuman() const noexcept { return false; }
  // Whether a graph output may write the pose this frame (enabled, active, and the culling mode
  // allows it).
  [[nodiscard]] bool ShouldWritePose() const;
  // How many poses graph outputs have written.
  [[nodiscard]] long long poseWrites() const noexcept { return poseWrites_; }
  void CountPoseWrite() noexcept { ++poseWrites_; }

 private:
  bool applyRootMotion_ = true;
  AnimatorCullingMode cullingMode_ = AnimatorCullingMode::CullUpdateTransforms;
  long long poseWrites_ = 0;
};

}  // namespace oxu::engine
