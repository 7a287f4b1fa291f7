#include "platform/xr/scripted/session_player.h"

#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/xr/camera_rig.h"
#include "platform/xr/scripted/session_reader.h"
#include "platform/xr/scripted/session_timeline.h"
#include "platform/xr/scripted/synthetic_hand.h"

namespace oxu::xr {

SessionPlayer::SessionPlayer(engine::Engine& engine, std::shared_ptr<ManualTrackingSource> source, Session session)
    : engine_(engine), source_(std::move(source)), session_(std::move(session)), status_(session_.headset) {
  if (!source_) throw engine::ArgumentNullException("source");
}

void SessionPlayer::AddResolver(std::shared_ptr<const TargetResolver> resolver) {
  if (!resolver) throw engine::ArgumentNullException("resolver");
  resolvers_.push_back(std::move(resolver));
}

bool SessionPlayer::StepFrame() {
  if (finished()) return false;
  const double time = session_.FrameTime(next_);
  ApplyEvents(time);
  source_->SetStatus(status_);
  const HeadState head = SampleHead(session_.head, time);
  source_->SetHead(head);
  for (const Handedness hand : {Handedness::Left, Handedness::Right}) {
    const HandSample sample =
        SampleHand(session_.Hand(hand), time, [&](const HandKeyframe& keyframe) { return Locate(keyframe, hand); });
    HandState state = MakeHandState(sample, hand, &head);
    if (sample.held != nullptr && !sample.held->rayTarget.empty()) {
      const TargetPoint aim = Resolve(sample.held->rayTarget, *sample.held, hand, "rayTarget");
      state.pointerPose = SyntheticHand::PointerToward(state.pointerPose, aim.position + sample.rayOffset);
    }
    source_->SetHand(hand, state);
  }
  ++next_;
  engine_.Step(1.0 / session_.frameRate);
  return true;
}

void SessionPlayer::PlayToEnd() {
  while (StepFrame()) {
  }
}

void SessionPlayer::ApplyEvents(double time) {
  const int frame = session_.FrameAt(time);
  while (nextEvent_ < session_.events.size() && session_.FrameAt(session_.events[nextEvent_].time) <= frame) {
    const SessionEvent& event = session_.events[nextEvent_++];
    switch (event.type) {
      case SessionEventType::InputFocusLost: status_.inputFocus = false; break;
      case SessionEventType::InputFocusAcquired: status_.inputFocus = true; break;
      case SessionEventType::AppPause: engine_.SetApplicationPause(true); break;
      case SessionEventType::AppResume: engine_.SetApplicationPause(false); break;
      case SessionEventType::AppFocusLost: engine_.SetApplicationFocus(false); break;
      case SessionEventType::AppFocusGained: engine_.SetApplicationFocus(true); break;
      case SessionEventType::Recenter: source_->Push({TrackingEventKind::Recenter, 0, std::nullopt}); break;
      case SessionEventType::TrackingOriginChange:
        source_->Push({TrackingEventKind::OriginChangePending, event.originType, event.originPose});
        break;
    }
  }
}

engine::Vector3 SessionPlayer::Locate(const HandKeyframe& keyframe, Handedness hand) const {
  const HandPlacement& placement = keyframe.placement;
  if (placement.anchor != HandAnchor::Target) return WristForAnchor(keyframe, hand, placement.position);
  const TargetPoint point = Resolve(placement.target, keyframe, hand, "target");
  const engine::Vector3 normal = point.normal.normalized();
  engine::Vector3 across = point.position;
  if (placement.targetOffset.x != 0.0F || placement.targetOffset.y != 0.0F) {
    // Up laid into the surface, and right of it as seen from the user's side.
    const engine::Vector3 up = engine::Vector3::ProjectOnPlane(engine::Vector3::up, normal).normalized();
    const engine::Vector3 right = engine::Vector3::Cross(normal, up).normalized();
    across = across + right * placement.targetOffset.x + up * placement.targetOffset.y;
  }
  return WristForAnchor(keyframe, hand, across - normal * placement.targetDepth);
}

TargetPoint SessionPlayer::Resolve(const std::string& key, const HandKeyframe& keyframe, Handedness hand,
                                   const char* field) const {
  for (const auto& resolver : resolvers_) {
    auto point = resolver->Resolve(key);
    if (!point) continue;
    // Resolvers answer in world space; the session's positions are in tracking space.
    if (auto rig = engine::Object::FindObjectOfType<CameraRig>()) {
      const auto space = rig->trackingSpace();
      point->position = space->InverseTransformPoint(point->position);
      point->normal = space->InverseTransformDirection(point->normal);
    }
    return *point;
  }
  const std::string side = hand == Handedness::Left ? "left" : "right";
  throw SessionFormatError("session.hands." + side + "[" + std::to_string(keyframe.index) + "]." + field,
                           "no resolver knows '" + key + "'");
}

}  // namespace oxu::xr
