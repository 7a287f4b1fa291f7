#pragma once
// What the headset reports for one frame, in tracking-space coordinates: the headset's status,
// the head pose, each hand's state with both skeleton layouts, and one-off events.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/engine/math/pose.h"
#include "platform/xr/handedness.h"
#include "platform/xr/skeleton_layout.h"

namespace oxu::xr {

struct HeadsetStatus {
  bool hmdPresent = false;
  bool userPresent = false;
  bool inputFocus = false;
  bool vrFocus = false;
};

struct HeadState {
  engine::Pose pose;
  bool positionTracked = false;
  bool orientationTracked = false;
};

struct HandState {
  bool tracked = false;
  bool dataValid = false;
  bool highConfidence = false;
  bool systemGesture = false;
  // Reported as the tracker gives it: may be zero, negative, NaN or infinite.
  float handScale = 1.0F;
  std::array<TrackingConfidence, kFingerCount> fingerConfidence{};
  // The hand's device pose (the wrist); the hand anchor follows it while tracked.
  engine::Pose root;
  bool pointerPoseValid = false;
  engine::Pose pointerPose;
  std::array<bool, kFingerCount> pinching{};
  std::array<float, kFingerCount> pinchStrength{};

  bool skeletonDataValid = false;
  bool skeletonHighConfidence = false;
  // Both layouts, indexed by joint id; a skeleton shows the one of its type. A non-finite
  // position stands for a joint the tracker lost.
  std::array<engine::Pose, kOpenXrJointCount> openXrJoints{};
  std::array<engine::Pose, kLegacyBoneCount> legacyBones{};
};

enum class TrackingEventKind : std::int32_t {
  // The user recentred the view: the display's recentred event fires, the recenter count grows.
  Recenter = 0,
  // The tracking origin is about to change.
  OriginChangePending = 1,
};

struct TrackingEvent {
  TrackingEventKind kind = TrackingEventKind::Recenter;
  // The headset's origin type value, passed through unchanged.
  std::int32_t originType = 0;
  std::optional<engine::Pose> originPose;
};

// The headset's origin type values.
inline constexpr std::int32_t kOriginEyeLevel = 0;
inline constexpr std::int32_t kOriginFloorLevel = 1;
inline constexpr std::int32_t kOriginStage = 2;

}  // namespace oxu::xr
