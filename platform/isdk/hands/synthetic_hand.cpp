#include "platform/isdk/hands/synthetic_hand.h"

#include <algorithm>

#include "platform/engine/core/time.h"
#include "platform/engine/math/mathf.h"

namespace oxu::isdk {

engine::Ref<Hand> SyntheticHand::trackedHand() const {
  if (!tracked_) tracked_ = GetComponentInParent<Hand>(true);
  return tracked_;
}

void SyntheticHand::LockWristPosition(const engine::Vector3& worldPosition, float weight, bool skipAnimation) {
  const auto hand = trackedHand();
  engine::Pose root;
  if (!hand || !hand->TryGetRootPose(root)) return;
  target_ = (worldPosition - root.position) * engine::Mathf::Clamp01(weight);
  if (skipAnimation) {
    translation_ = target_;
    easeSeconds_ = 0.0F;
  } else if (!locked_) {
    // A lock already easing in keeps its progress and only moves its goal.
    Ease(LockSeconds);
  }
  locked_ = true;
}

void SyntheticHand::FreeWrist() {
  const bool wasLocked = locked_;
  locked_ = false;
  target_ = engine::Vector3::zero;
  if (translation_.sqrMagnitude() == 0.0F) {
    easeSeconds_ = 0.0F;
  } else if (wasLocked || easeSeconds_ <= 0.0F) {
    // A return already under way keeps its pace.
    Ease(ReturnSeconds);
  }
}

void SyntheticHand::Ease(float seconds) {
  from_ = translation_;
  easeElapsed_ = 0.0F;
  easeSeconds_ = seconds;
}

void SyntheticHand::Update() {
  if (easeSeconds_ <= 0.0F) {
    translation_ = target_;
    return;
  }
  easeElapsed_ += engine::Time::deltaTime();
  const float k = engine::Mathf::SmoothStep(0.0F, 1.0F, easeElapsed_ / easeSeconds_);
  translation_ = engine::Vector3::Lerp(from_, target_, k);
  if (easeElapsed_ >= easeSeconds_) easeSeconds_ = 0.0F;
}

bool SyntheticHand::TryGetRootPose(engine::Pose& pose) const {
  return TryGetJointPose(HandJointId::Wrist, pose);
}

bool SyntheticHand::TryGetJointPose(HandJointId joint, engine::Pose& pose) const {
  const auto hand = trackedHand();
  if (!hand || !hand->TryGetJointPose(joint, pose)) return false;
  pose.position = pose.position + translation_;
  return true;
}

}  // namespace oxu::isdk
