#pragma once
// A small head-locked ring that fills while the user holds a palm or a ray on a card and pulses once
// when the card is held. It decides nothing about gestures: the runtime hands it one frame per frame
// and the ring ignores late, repeated, stale and contradictory frames, so that a frame arriving
// after its operation was cancelled never brings the ring back. Main thread only.
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/math/pose.h"
#include "view/feedback/attachment_progress_annulus_graphic.h"
#include "view/feedback/attachment_progress_ring_frame.h"
#include "view/feedback/attachment_progress_ring_options.h"
#include "view/feedback/attachment_progress_ring_snapshot.h"

namespace oxu::engine {
class Canvas;
class CanvasGroup;
class RectTransform;
}  // namespace oxu::engine

namespace oxu {

class OxuAttachmentProgressRing final : public engine::MonoBehaviour {
 public:
  // Without options the ones held are kept (the defaults the first time). Creates the visual on the
  // first call, then sizes, sorts, colours and poses it.
  void Initialize(const std::optional<AttachmentProgressRingOptions>& options = std::nullopt);
  // The per-frame entry while an attach operation runs: true when the frame was shown or ended the
  // timing, false when it was ignored or rejected.
  bool Present(const AttachmentProgressRingFrame& frame, const engine::Pose& headPose, double now);
  // Re-poses the ring before the head, advances the success pulse and draws; called every late
  // frame (the view's UpdateAttachmentProgressPose) and by Present.
  bool UpdatePose(const engine::Pose& headPose, double now);
  // Clears only the operation with that key (ordinal); false with nothing changed otherwise.
  bool Clear(std::string_view expectedOperationKey, std::string_view clearReason);
  // Cancels the current operation (if any) and hides the ring; an empty reason reads "CLEARED".
  void ClearAll(std::string_view clearReason = {});

  [[nodiscard]] const AttachmentProgressRingOptions& Options() const noexcept { return options_; }
  [[nodiscard]] const engine::Ref<engine::RectTransform>& VisualRoot() const noexcept { return visualRoot_; }
  [[nodiscard]] const engine::Ref<engine::Canvas>& RingCanvas() const noexcept { return ringCanvas_; }
  [[nodiscard]] const engine::Ref<OxuAttachmentProgressAnnulusGraphic>& Annulus() const noexcept { return annulus_; }
  [[nodiscard]] AttachmentProgressRingSnapshot Snapshot() const;
  [[nodiscard]] bool IsVisible() const;
  [[nodiscard]] std::string_view Reason() const noexcept { return reason_; }

  // Route, side, source and operation key all equal (ordinal).
  [[nodiscard]] static bool SameIdentity(const AttachmentProgressRingFrame& a, const AttachmentProgressRingFrame& b);
  [[nodiscard]] static bool SameOperation(const AttachmentProgressRingFrame& a, const AttachmentProgressRingFrame& b);
  // Route and side defined; a timing or holding frame names its source and operation and is not
  // both; progress finite within 0..1.
  [[nodiscard]] static bool ValidFrame(const AttachmentProgressRingFrame& frame);
  // Finite position and rotation with a squared length of at least 1e-6; the unit rotation out
  // (identity when invalid).
  [[nodiscard]] static bool ValidPose(const engine::Pose& pose, engine::Quaternion& normalizedRotation);
  [[nodiscard]] static bool Finite(double value) noexcept;

 protected:
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;

 private:
  void CreateVisual();
  void ApplyPose();
  void AdvanceSuccessPulse(double now);
  void Render();
  void Hide();
  void RememberInvalid(const AttachmentProgressRingFrame& frame);
  [[nodiscard]] bool IsCancelled(const AttachmentProgressRingFrame& frame) const;

  AttachmentProgressRingOptions options_;
  bool hasOptions_ = false;
  engine::Ref<engine::RectTransform> visualRoot_;
  engine::Ref<engine::Canvas> ringCanvas_;
  engine::Ref<engine::CanvasGroup> visibility_;
  engine::Ref<OxuAttachmentProgressAnnulusGraphic> annulus_;
  AttachmentProgressRingFrame identity_;
  AttachmentProgressRingFrame lastCancelledIdentity_;
  bool hasIdentity_ = false;
  bool hasLastCancelledIdentity_ = false;
  bool currentCancelled_ = false;
  bool successSeen_ = false;
  bool hasPose_ = false;
  bool focusAllowed_ = true;
  bool paused_ = false;
  engine::Pose lastPose_;
  AttachmentProgressRingPhase phase_ = AttachmentProgressRingPhase::Hidden;
  double progress_ = 0.0;
  double successStarted_ = 0.0;
  double clock_ = -std::numeric_limits<double>::infinity();
  float alpha_ = 0.0F;
  std::string reason_ = "NOT_INITIALIZED";
};

}  // namespace oxu
