// The pet in the workspace: its host is added at start when the content mode enables it, offered
// each hand's touch once per calibrated frame and interrupted with every input break.
#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/xr/camera_rig.h"
#include "runtime/content_mode.h"
#include "runtime/workspace/gesture_workspace_runtime.h"
#include "runtime/pet_host/workspace_pet_host.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

void OxuGestureWorkspaceRuntime::UsePetHost(PetHostFactory factory) { petHostFactory_ = std::move(factory); }

bool OxuGestureWorkspaceRuntime::PetEnabled() const noexcept {
  // A supplied factory enables the pet even when the content mode does not.
  return OxuContentMode::IsRuntimePetEnabled || static_cast<bool>(petHostFactory_);
}

void OxuGestureWorkspaceRuntime::AddAndBindPetHost() {
  petHost_ = petHostFactory_ ? petHostFactory_(*gameObject()) : gameObject()->AddComponent<OxuWorkspacePetHost>();
  // A missing host stops the start with an exception, so later code can read a null petHost_ as
  // "not added" and not as a failed creation.
  if (!petHost_) throw engine::InvalidOperationException("PET_HOST_VIEW_REQUIRED");
  petHost_->Bind(view_.get());
}

const OxuReportPetSource* OxuGestureWorkspaceRuntime::PetReportSource() const {
  return petHost_ ? static_cast<const OxuReportPetSource*>(petHost_.get()) : nullptr;
}

void OxuGestureWorkspaceRuntime::InterruptPetTouch() {
  if (petHost_) petHost_->InterruptTouch();
}

void OxuGestureWorkspaceRuntime::InterruptPet() {
  if (petHost_) petHost_->Interrupt();
}

void OxuGestureWorkspaceRuntime::ProcessPetFrame(const Sample& left, const Sample& right, double now) {
  // Cleared before the early return, so without an active host ProcessHand finds neither hand
  // taken by the pet.
  petConsumesContact_ = {};
  if (!petHost_ || !view_ || !petHost_->isActiveAndEnabled()) {
    InterruptPetTouch();
    return;
  }
  if (const auto rig = petHost_->Rig()) {
    const auto head = Head();
    rig->SetSampledHeadReference(head ? head->position() : engine::Vector3::zero);
  }
  std::array<bool, 2> contactGranted{};
  const bool attached = gestures_ && gestures_->Owner().has_value();
  // Any one of these bars both hands. The host still receives the frame below, but with both
  // contact grants false.
  const bool blocked = attached || view_->settingsOpen ||
                       view_->picker.IsOpen() || view_->IsAnimating() || view_->IsDragging();
  if (!blocked) {
    const std::array<const Sample*, 2> samples{&left, &right};
    for (std::size_t hand = 0; hand < 2; ++hand) {
      const Sample& sample = *samples[hand];
      // The natural scroll and the Safari swipe claim hands once their routing runs.
      const bool free = !raySuppressesContact_[hand] && !touch_[hand].held;
      petDisplayGranted_[hand] = free && sample.reliable && !sample.systemGesture;
      // The pet gets a touch only where the index tip meets no view surface, so a button in front
      // of it wins. Display needs neither this nor a reliable index finger.
      contactGranted[hand] = free && sample.reliable && sample.indexReliable &&
                             !view_->ContactSource(sample.indexTip, ContactDepth).has_value();
    }
  }
  bool leftConsumed = false;
  bool rightConsumed = false;
  petHost_->ConsumeSampledFrame(left, right, now, true, contactGranted[0], contactGranted[1], leftConsumed,
                                rightConsumed);
  // ProcessHand reads this as its first claim, so this method has to run before it in the same
  // frame.
  petConsumesContact_ = {leftConsumed, rightConsumed};
}

}  // namespace oxu
