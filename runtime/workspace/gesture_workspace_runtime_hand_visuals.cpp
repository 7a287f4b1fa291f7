// The hand display limiter in the frame: the view's touch surfaces bound to it and each hand's
// display update with its release reason, contact key and pet display grant.
#include <optional>
#include <string_view>

#include "runtime/workspace/gesture_workspace_runtime.h"
#include "runtime/hands/workspace_hands.h"
#include "runtime/pet_host/workspace_pet_host.h"
#include "view/hands/hand_surface_visual.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

void OxuGestureWorkspaceRuntime::AddHandSurfaceVisual() {
  handSurfaceVisual_ = gameObject()->AddComponent<OxuMockHandSurfaceVisual>();
  handSurfaceVisual_->Configure(hands_->VisualRig());
}

void OxuGestureWorkspaceRuntime::BuildVisualBindings() {
  if (view_) {
    visualBindings_.Build(view_->InteractionSurfaces());
  } else {
    visualBindings_.Clear();
  }
}

// A list that scrolls changes the view's surfaces every frame while the set bound to the limiter
// stays the same; handing the limiter an unchanged set again would only rebuild its own. The
// bindings' revision moves exactly when a rebuild changed them, so it stands for the held set.
void OxuGestureWorkspaceRuntime::BindVisualSurfaces() {
  if (!view_ || !handSurfaceVisual_) return;
  BuildVisualBindings();
  if (!visualSurfacesBound_ || visualBindings_.Revision() != boundVisualRevision_) {
    handSurfaceVisual_->SetSurfaces(visualBindings_.Bindings());
    boundVisualRevision_ = visualBindings_.Revision();
    visualSurfacesBound_ = true;
  }
  visualSurfacesDirty_ = false;
  boundHandVisualGeometry_ = view_->RaySurfaceRevision();
}

const GestureAttachSnapshot& OxuGestureWorkspaceRuntime::AttachSnapshot(GestureAttachSnapshot& into) const {
  if (gestures_) {
    gestures_->Snapshot(into);
  } else {
    into = GestureAttachSnapshot{};
  }
  return into;
}

void OxuGestureWorkspaceRuntime::UpdateSurfaceVisual(int index, const Sample& sample) {
  if (!handSurfaceVisual_) return;
  const auto side = static_cast<std::size_t>(index);
  const GestureAttachSnapshot& attach = AttachSnapshot(attachSnapshots_.visual);
  const bool owns = attach.Owner.has_value() && static_cast<int>(*attach.Owner) == index;
  const bool viewCalibrated = view_ && view_->IsCalibrated();
  const bool animating = view_ && view_->IsAnimating();
  const bool releaseForDrag = !viewCalibrated || animating || raySuppressesContact_[side] ||
                              (owns && attach.Phase != GestureAttachPhase::AttachTiming);
  std::optional<std::string_view> reason;
  if (!viewCalibrated) {
    reason = "calibration";
  } else if (animating) {
    reason = "layout-animation";
  } else if (raySuppressesContact_[side]) {
    reason = "ray-input-owner";
  } else if (owns && (attach.Phase == GestureAttachPhase::Holding || attach.Phase == GestureAttachPhase::TargetPreview)) {
    reason = OxuMockHandSurfaceVisual::HoldingReleaseReason;
  } else if (attach.Phase == GestureAttachPhase::Frozen) {
    reason = "tracking-frozen";
  }

  std::string_view contactKey;
  const auto& contact = report_.contacts[side];
  if (originRecovery_.RequiresManualRecovery()) {
    recoveryContactKey_.reset();
    if (view_ && sample.reliable && sample.indexReliable && !sample.systemGesture) {
      recoveryContactKey_ = view_->RecoveryContactSource(sample.indexTip, ContactDepth);
    }
    if (recoveryContactKey_ == "button:recenter") contactKey = *recoveryContactKey_;
  } else {
    contactKey = contact.surfaceContact ? std::string_view(contact.key) : std::string_view(contact.tapKey);
  }
  handSurfaceVisual_->UpdateHand(index, &sample, contactKey, releaseForDrag, reason);

  const bool blocked = releaseForDrag || OwnsNaturalScroll(index) || OwnsSafariOpen(index) ||
                       !petDisplayGranted_[side] || !contactKey.empty() || !petHost_ ||
                       !petHost_->isActiveAndEnabled() || originRecovery_.RequiresManualRecovery() ||
                       attach.Owner.has_value() || attach.SuppressesContentInput() || !view_ || view_->settingsOpen ||
                       view_->picker.IsOpen() || view_->IsAnimating() || view_->IsDragging();
  const bool granted = !blocked && !touch_[side].held.has_value();
  handSurfaceVisual_->UpdatePetHand(index, &sample, granted, reason.value_or("pet-input-priority"));
  if (releaseForDrag && view_) view_->ClearContactFeedback(index);
}

}  // namespace oxu
