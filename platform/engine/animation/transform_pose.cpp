/*
 * Copies a transform's local pose into plain floats, lets single channels be read or overwritten,
 * and writes the result back in one go. Set leaves the rotation at whatever length its four
 * components give, so the pose is a scratch value until ApplyTo turns it into a usable quaternion.
 * Neither Get nor Set touches the transform the pose was taken from.
 */
#include "platform/engine/animation/transform_pose.h"

#include <cmath>

namespace oxu::engine {

TransformPose TransformPose::Of(const Transform& transform) {
  const Quaternion q = transform.localRotation();
  return {transform.localPosition(), Vector4(q.x, q.y, q.z, q.w), transform.localScale()};
}

float TransformPose::Get(TransformChannel channel) const {
  switch (channel) {
    case TransformChannel::PositionX: return position.x;
    case TransformChannel::PositionY: return position.y;
    case TransformChannel::PositionZ: return position.z;
    case TransformChannel::RotationX: return rotation.x;
    case TransformChannel::RotationY: return rotation.y;
    case TransformChannel::RotationZ: return rotation.z;
    case TransformChannel::RotationW: return rotation.w;
    case TransformChannel::ScaleX: return scale.x;
    case TransformChannel::ScaleY: return scale.y;
    case TransformChannel::ScaleZ: return scale.z;
  }
  // Reached only by a value that names none of the ten channels; Set ignores such a value.
  return 0.0F;
}

void TransformPose::Set(TransformChannel channel, float value) {
  switch (channel) {
    case TransformChannel::PositionX: position.x = value; break;
    case TransformChannel::PositionY: position.y = value; break;
    case TransformChannel::PositionZ: position.z = value; break;
    case TransformChannel::RotationX: rotation.x = value; break;
    case TransformChannel::RotationY: rotation.y = value; break;
    case TransformChannel::RotationZ: rotation.z = value; break;
    case TransformChannel::RotationW: rotation.w = value; break;
    case TransformChannel::ScaleX: scale.x = value; break;
    case TransformChannel::ScaleY: scale.y = value; break;
    case TransformChannel::ScaleZ: scale.z = value; break;
  }
}

void TransformPose::ApplyTo(Transform& transform) const {
  const float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                                 rotation.w * rotation.w);
  // Scaling keeps the direction: (0, 0, 0.3, 0.4) has length 0.5 and becomes (0, 0, 0.6, 0.8). The
  // threshold keeps a near-zero length out of the division, and a NaN length fails the comparison
  // too, so it also ends as identity.
  const Quaternion q = length > 1e-12F ? Quaternion(rotation.x / length, rotation.y / length, rotation.z / length,
                                                    rotation.w / length)
                                       : Quaternion::identity;
  transform.SetLocalPositionAndRotation(position, q);
  transform.set_localScale(scale);
}

}  // namespace oxu::engine
