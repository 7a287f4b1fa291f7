/*
 * Counts what happens in a session while it plays. Start hooks the focus-loss event; LateUpdate
 * adds the frame's hand states to running totals and overwrites the engine time, recentre count
 * and head pose, so the summary is up to date after each frame.
 */
#include "apps/mock_workspace/session_summary.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"
#include "platform/xr/camera_rig.h"
#include "platform/xr/hand_skeleton.h"
#include "platform/xr/headset_manager.h"
#include "platform/xr/tracked_hand.h"

namespace oxu {

void SessionRecorder::Start() {
  // The flag keeps it to one subscription per recorder; a second would count each loss twice.
  if (auto manager = xr::HeadsetManager::instance(); manager && !subscribed_) {
    subscribed_ = true;
    manager->inputFocusLost.Subscribe([this] { ++summary_.inputFocusLosses; });
  }
}

void SessionRecorder::LateUpdate() {
  ++summary_.frames;
  summary_.engineSeconds = engine::Time::timeAsDouble();
  Object::FindObjectsOfType(hands_);
  for (const auto& hand : hands_) {
    HandSummary& counts = hand->handType() == xr::Handedness::Left ? summary_.left : summary_.right;
    if (hand->isTracked()) ++counts.trackedFrames;
    if (hand->GetFingerIsPinching(xr::HandFinger::Index)) ++counts.pinchingFrames;
    if (auto skeleton = hand->GetComponent<xr::HandSkeleton>(); skeleton && skeleton->isDataValid()) {
      ++counts.skeletonValidFrames;
    }
  }
  if (auto manager = xr::HeadsetManager::instance()) summary_.recenterCount = manager->trackingSpaceRecenterCount();
  // Without a rig the pose keeps its earlier value, so finalHead comes from the last frame that
  // had one.
  if (auto rig = Object::FindObjectOfType<xr::CameraRig>()) {
    const auto head = rig->centerEyeAnchor();
    summary_.finalHead = {head->position(), head->rotation(), head->eulerAngles()};
  }
}

}  // namespace oxu
