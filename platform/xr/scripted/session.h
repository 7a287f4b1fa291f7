#pragma once
// A scripted headset session: frame rate, duration, keyframes for the head and each hand, and
// timed events. Readers fill every keyframe completely (a field a keyframe leaves out carries over
// from the keyframe before it), so sampling needs no defaults. The file format is described in
// docs/session-format.md.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math/pose.h"
#include "platform/xr/handedness.h"
#include "platform/xr/scripted/hand_shape.h"
#include "platform/xr/tracking_state.h"

namespace oxu::xr {

struct HeadKeyframe {
  double time = 0.0;
  engine::Vector3 position{0.0F, 1.6F, 0.0F};
  engine::Quaternion rotation = engine::Quaternion::identity;
  bool positionTracked = true;
  bool orientationTracked = true;
};

// Which point of the hand a keyframe places.
enum class HandAnchor { Wrist, Palm, Target };

struct HandPlacement {
  HandAnchor anchor = HandAnchor::Wrist;
  engine::Vector3 position;  // tracking space; unused for a target
  // A target places the index fingertip on a scene point found at run time through a resolver,
  // `targetDepth` metres past its surface (negative: in front of it).
  std::string target;
  float targetDepth = 0.0F;
  // Metres across the target's surface from its point: x to the right, y up (the tracking space's
  // up laid into the surface's plane), so that a fingertip can sweep over a surface.
  engine::Vector2 targetOffset;
};

struct HandKeyframe {
  double time = 0.0;
  std::size_t index = 0;  // position in the file, for messages
  bool tracked = false;
  bool dataValid = false;
  bool highConfidence = false;
  bool skeletonDataValid = false;
  bool skeletonHighConfidence = false;
  bool systemGesture = false;
  bool pointerPoseValid = false;
  std::array<TrackingConfidence, kFingerCount> fingerConfidence{};
  float scale = 1.0F;  // may be NaN or infinite on purpose
  std::string pose = "relaxed";
  HandShape shape;
  HandPlacement placement;
  engine::Quaternion rotation = engine::Quaternion::identity;
  // An interaction key the pointer pose aims at instead of the shoulder-through-hand direction;
  // empty: not aimed. Held from the keyframe that sets it.
  std::string rayTarget;
  // Where the aim lies from the target's point (metres, tracking-space axes); interpolated between
  // keyframes, so a session can sweep a ray across a surface.
  engine::Vector3 rayOffset;
  // Overrides of the pinch the shape's geometry gives.
  std::optional<float> pinchStrength;
  std::optional<bool> pinching;
};

enum class SessionEventType {
  InputFocusLost,
  InputFocusAcquired,
  AppPause,
  AppResume,
  AppFocusLost,
  AppFocusGained,
  Recenter,
  TrackingOriginChange,
};

struct SessionEvent {
  double time = 0.0;
  SessionEventType type = SessionEventType::Recenter;
  std::int32_t originType = 0;
  std::optional<engine::Pose> originPose;
};

struct Session {
  std::string name;
  double frameRate = 72.0;
  double duration = 0.0;
  HeadsetStatus headset{true, true, true, true};
  std::vector<HeadKeyframe> head;
  std::array<std::vector<HandKeyframe>, 2> hands;
  std::vector<SessionEvent> events;  // in time order

  // Frames played: session times 0, 1/rate, ... up to the first at or after the duration, so
  // every keyframe and event time is reached.
  [[nodiscard]] int FrameCount() const noexcept;
  [[nodiscard]] double FrameTime(int frame) const noexcept { return static_cast<double>(frame) / frameRate; }
  // The first frame whose time is at or after `time`.
  [[nodiscard]] int FrameAt(double time) const noexcept;
  [[nodiscard]] const std::vector<HandKeyframe>& Hand(Handedness hand) const {
    return hands[static_cast<std::size_t>(HandIndexOf(hand))];
  }
};

[[nodiscard]] std::string_view SessionEventTypeName(SessionEventType type) noexcept;

}  // namespace oxu::xr
