#pragma once
// What the attach-progress ring shows and why, copied out for reports and tests.
#include <string>
#include <string_view>

#include "gestures/common/gesture_hand.h"
#include "view/feedback/attachment_progress_ring_frame.h"

namespace oxu {

struct AttachmentProgressRingSnapshot {
  AttachmentProgressRingPhase Phase = AttachmentProgressRingPhase::Hidden;
  AttachmentProgressRoute Route = AttachmentProgressRoute::Nearfield;
  GestureHand Side = GestureHand::Left;
  std::string Source;
  std::string OperationKey;  // empty without a current operation
  std::string Reason;
  double Progress = 0.0;
  double SuccessStarted = 0.0;
  double Now = 0.0;  // the last accepted clock; 0 while none was accepted
  float Alpha = 0.0F;
  bool Visible = false;
  bool SuccessSeen = false;
  bool Cancelled = false;

  [[nodiscard]] std::string_view Identity() const noexcept { return OperationKey; }
};

}  // namespace oxu
