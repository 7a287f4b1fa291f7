#pragma once
// TransformPose: a transform's local position, rotation (as four floats, not yet normalised) and
// scale, addressed by animated channel.
#include "platform/engine/animation/animation_clip.h"
#include "platform/engine/core/transform.h"

namespace oxu::engine {

struct TransformPose {
  Vector3 position;
  Vector4 rotation{0.0F, 0.0F, 0.0F, 1.0F};
  Vector3 scale = Vector3::one;

  [[nodiscard]] static TransformPose Of(const Transform& transform);
  [[nodiscard]] float Get(TransformChannel channel) const;
  void Set(TransformChannel channel, float value);
  // Writes the pose with its rotation normalised (identity when it has no length).
  void ApplyTo(Transform& transform) const;
};

}  // namespace oxu::engine
