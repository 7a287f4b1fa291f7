#pragma once
// HeadsetManager: the scene's one headset manager. At the start of every frame (it runs before
// every other behaviour) it reads the tracking source, poses the camera rig's anchors, hands the
// new state to every active tracked hand and skeleton, raises the input-focus edges and then the
// source's events (recentres and origin changes) in their order.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/base/event.h"
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/math/pose.h"
#include "platform/xr/camera_rig.h"
#include "platform/xr/hand_skeleton.h"
#include "platform/xr/headset_display.h"
#include "platform/xr/tracked_hand.h"
#include "platform/xr/tracking_source.h"

namespace oxu::xr {

class HeadsetManager final : public engine::MonoBehaviour {
 public:
  static constexpr int DefaultExecutionOrder = -32000;

  // The live manager, or null when the scene has none.
  [[nodiscard]] static engine::Ref<HeadsetManager> instance();

  // Without a source the headset reads as absent: no focus, nothing tracked.
  void set_source(std::shared_ptr<TrackingSource> source) { source_ = std::move(source); }
  [[nodiscard]] const std::shared_ptr<TrackingSource>& source() const noexcept { return source_; }

  // The status read at the start of this frame.
  [[nodiscard]] bool isHmdPresent() const noexcept { return status_.hmdPresent; }
  [[nodiscard]] bool isUserPresent() const noexcept { return status_.userPresent; }
  [[nodiscard]] bool hasInputFocus() const noexcept { return status_.inputFocus; }
  [[nodiscard]] bool hasVrFocus() const noexcept { return status_.vrFocus; }
  [[nodiscard]] bool isCenterEyePositionTracked() const noexcept { return head_.positionTracked; }
  [[nodiscard]] bool isCenterEyeOrientationTracked() const noexcept { return head_.orientationTracked; }

  [[nodiscard]] bool passthroughEnabled() const noexcept { return passthroughEnabled_; }
  void set_passthroughEnabled(bool value) noexcept { passthroughEnabled_ = value; }

  [[nodiscard]] HeadsetDisplay& display() noexcept { return display_; }
  // How often the local tracking space was recentred since start-up.
  [[nodiscard]] std::int32_t trackingSpaceRecenterCount() const noexcept { return recenterCount_; }

  engine::Event<> inputFocusLost;
  engine::Event<> inputFocusAcquired;
  // Origin type (the headset's value, unchanged) and the new origin's pose when known.
  engine::Event<std::int32_t, std::optional<engine::Pose>> trackingOriginChangePending;

  // Reads the source and publishes the frame's state. Update calls it; a test may call it too.
  void Refresh();

 protected:
  void Awake() override;
  void Update() override { Refresh(); }
  void OnDestroy() override;

 private:
  std::shared_ptr<TrackingSource> source_;
  HeadsetStatus status_;
  HeadState head_;
  bool hadInputFocus_ = true;  // the app starts with focus presumed: only a real loss is an edge
  bool passthroughEnabled_ = false;
  std::int32_t recenterCount_ = 0;
  HeadsetDisplay display_;
  // The frame's hands and skeletons, kept so that collecting them each frame allocates nothing.
  std::vector<engine::Ref<TrackedHand>> hands_;
  std::vector<engine::Ref<HandSkeleton>> skeletons_;
};

}  // namespace oxu::xr
