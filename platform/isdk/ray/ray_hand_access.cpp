#include "platform/isdk/ray/ray_hand_access.h"

namespace oxu::isdk {

xr::TrackedHand* HandAccess::Source() const {
  if (!hand_) return nullptr;
  if (!dataSource_) dataSource_ = hand_->dataSource();
  return dataSource_ ? dataSource_->source().get() : nullptr;
}

std::int32_t HandAccess::CurrentDataVersion() const {
  const auto* raw = Source();
  return raw != nullptr ? raw->dataVersion() : -1;
}

bool HandAccess::IsConnected() const {
  const auto* raw = Source();
  return raw != nullptr && raw->isTracked();
}

bool HandAccess::IsTrackedDataValid() const { return hand_ && hand_->isTrackedDataValid(); }

bool HandAccess::IsHighConfidence() const {
  const auto* raw = Source();
  return raw != nullptr && raw->isTracked() && raw->isDataHighConfidence();
}

bool HandAccess::IsPointerPoseValid() const {
  const auto* raw = Source();
  return raw != nullptr && raw->isTracked() && raw->isPointerPoseValid();
}

bool HandAccess::GetFingerIsHighConfidence(xr::HandFinger finger) const {
  const auto* raw = Source();
  return raw != nullptr && raw->isTracked() && raw->GetFingerConfidence(finger) == xr::TrackingConfidence::High;
}

bool HandAccess::GetIndexFingerIsPinching() const {
  const auto* raw = Source();
  return raw != nullptr && raw->isTracked() && raw->GetFingerIsPinching(xr::HandFinger::Index);
}

float HandAccess::GetFingerPinchStrength(xr::HandFinger finger) const {
  const auto* raw = Source();
  return raw != nullptr && raw->isTracked() ? raw->GetFingerPinchStrength(finger) : 0.0F;
}

bool HandAccess::GetPointerPose(engine::Pose& pose) const {
  auto* raw = Source();
  if (raw == nullptr || !raw->isTracked() || !raw->isPointerPoseValid()) return false;
  const auto node = raw->pointerPose();
  pose = {node->position(), node->rotation()};
  return true;
}

std::uint64_t HandAccess::SubscribeUpdated(std::function<void()> handler) const {
  auto* raw = Source();
  return raw != nullptr ? raw->updated.Subscribe(std::move(handler)) : 0;
}

void HandAccess::UnsubscribeUpdated(std::uint64_t token) const {
  if (auto* raw = Source(); raw != nullptr && token != 0) raw->updated.Unsubscribe(token);
}

}  // namespace oxu::isdk
