/*
 * Keeps one shared default frame, built once on the first call.
 */
#include "view/feedback/attachment_progress_ring_frame.h"

namespace oxu {

const AttachmentProgressRingFrame& AttachmentProgressRingFrame::Empty() {
  static const AttachmentProgressRingFrame empty;
  return empty;
}

}  // namespace oxu
