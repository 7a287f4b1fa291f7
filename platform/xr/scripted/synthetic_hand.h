#pragma once
// SyntheticHand: an anatomically plausible hand skeleton made from a wrist pose, a hand scale and
// a shape. Segment lengths are an adult hand's, multiplied by the scale; fingers flex at their
// three joints in proportion to their curl, and the thumb is placed by a two-bone reach towards a
// tip target (spread open, wrapped across the curled fingers, or on the index tip for a pinch).
//
// The hand's own axes: +z from the wrist towards the fingers, +y out of the back of the hand, and
// the thumb towards -x on a right hand and +x on a left one. Both skeleton layouts describe the
// same joints, so a reading of either gives the same palm, tips and extensions.
#include <array>

#include "platform/engine/math/pose.h"
#include "platform/engine/math/vector3.h"
#include "platform/xr/handedness.h"
#include "platform/xr/scripted/hand_shape.h"
#include "platform/xr/skeleton_layout.h"

namespace oxu::xr {

struct SyntheticHandFrame {
  std::array<engine::Pose, kOpenXrJointCount> openXrJoints{};
  std::array<engine::Pose, kLegacyBoneCount> legacyBones{};
  // The palm centre: the OpenXR palm joint, 0.65 of the way from the wrist to the middle knuckle.
  engine::Vector3 palm;
  engine::Vector3 indexTip;
  // A ray origin between the thumb's base and the index knuckle (no finger curl moves it), looking
  // along the hand's pointing direction (wrist towards the index knuckle).
  engine::Pose pointerPose;
  // 1 with the thumb and index tips within 0.01 m·scale, falling to 0 at 0.04 m·scale.
  float pinchStrength = 0.0F;
  bool indexPinching = false;
};

class SyntheticHand {
 public:
  // Tips closer than this (times the scale) pinch.
  static constexpr float kPinchingDistanceMetres = 0.016F;

  [[nodiscard]] static SyntheticHandFrame Build(Handedness hand, const engine::Pose& wrist, float scale,
                                                const HandShape& shape);

  // Where a headset runtime puts the shoulder it casts the system pointer from: beside and below
  // the head, turned with the head's yaw only.
  static constexpr float kShoulderSideMetres = 0.17F;
  static constexpr float kShoulderDropMetres = 0.17F;
  static constexpr float kShoulderBackMetres = 0.06F;
  [[nodiscard]] static engine::Vector3 ShoulderFor(Handedness hand, const engine::Pose& head);
  // The pointer looking from `from` (the shoulder) through its origin, keeping its up as near as
  // the new direction allows; unchanged when the two points coincide.
  [[nodiscard]] static engine::Pose AimPointer(const engine::Pose& pointer, const engine::Vector3& from);
  // The pointer looking from its origin at `target`.
  [[nodiscard]] static engine::Pose PointerToward(const engine::Pose& pointer, const engine::Vector3& target);

  // Where the palm and the index tip sit in the hand's own axes, for placing a hand by them.
  [[nodiscard]] static engine::Vector3 LocalPalm(Handedness hand, float scale);
  [[nodiscard]] static engine::Vector3 LocalIndexTip(Handedness hand, float scale, const HandShape& shape);
};

}  // namespace oxu::xr
