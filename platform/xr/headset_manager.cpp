#include "platform/xr/headset_manager.h"

#include <limits>

#include "platform/engine/base/log.h"
#include "platform/engine/core/game_object.h"

namespace oxu::xr {

namespace {
engine::Ref<HeadsetManager>& Current() {
  static engine::Ref<HeadsetManager> current;
  return current;
}

const HandState& NoHand() {
  static const HandState none;
  return none;
}
}  // namespace

engine::Ref<HeadsetManager> HeadsetManager::instance() { return Current(); }

void HeadsetManager::Awake() {
  if (Current() && Current().get() != this) {
    engine::Log::Warning("A second headset manager was created; the first one stays the instance");
    return;
  }
  Current() = engine::RefTo(this);
}

void HeadsetManager::OnDestroy() {
  if (Current().get() == this) Current().Reset();
}

void HeadsetManager::Refresh() {
  std::vector<TrackingEvent> events;
  if (source_) {
    status_ = source_->Status();
    head_ = source_->Head();
    events = source_->TakeEvents();
  } else {
    status_ = {};
    head_ = {};
  }
  const HandState& left = source_ ? source_->Hand(Handedness::Left) : NoHand();
  const HandState& right = source_ ? source_->Hand(Handedness::Right) : NoHand();

  engine::Ref<engine::Transform> space;
  // The live instances, as a scan of the world would find them, without scanning it each frame.
  if (auto rig = engine::InstanceRegistry<CameraRig>::FirstActive()) {
    rig->UpdateAnchors(head_, left, right);
    space = rig->trackingSpace();
  }
  engine::InstanceRegistry<TrackedHand>::CollectActive(hands_);
  for (const auto& hand : hands_) {
    if (hand) hand->Apply(hand->handType() == Handedness::Left ? left : right, space);
  }
  engine::InstanceRegistry<HandSkeleton>::CollectActive(skeletons_);
  for (const auto& skeleton : skeletons_) {
    if (skeleton) skeleton->Apply(skeleton->handType() == Handedness::Left ? left : right, space);
  }

  if (hadInputFocus_ && !status_.inputFocus) {
    hadInputFocus_ = false;
    inputFocusLost.Raise();
  } else if (!hadInputFocus_ && status_.inputFocus) {
    hadInputFocus_ = true;
    inputFocusAcquired.Raise();
  }

  for (const auto& event : events) {
    if (event.kind == TrackingEventKind::Recenter) {
      // The headset's counter is a 32-bit integer; it saturates rather than turning negative.
      if (recenterCount_ < std::numeric_limits<std::int32_t>::max()) ++recenterCount_;
      display_.recentered.Raise();
    } else {
      trackingOriginChangePending.Raise(event.originType, event.originPose);
    }
  }
}

}  // namespace oxu::xr
