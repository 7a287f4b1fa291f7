// Attachment feedback and drag display: the leases that tie the attach-progress ring to exactly one
// palm-attach transaction or ray hold, and the per-frame display of a card being attached or carried.
#include <algorithm>
#include <string>

#include "runtime/workspace/gesture_workspace_runtime.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

// Builds a lease that freezes the context an attachment started in, so later frames can tell
// whether it still applies. An operation of zero, or an empty source or identity, yields no lease
// and uses up no generation. With route Nearfield, side 0, operation 7, revision 3, epoch 12,
// geometry and modal 0 and generation 5, the key starts "Nearfield:Left:" and ends ":7:3:12:0:0:5"
// after the source and identity.
std::optional<OxuGestureWorkspaceRuntime::AttachmentFeedbackLease> OxuGestureWorkspaceRuntime::NewAttachmentFeedback(
    std::string_view route, int side, std::string_view source, std::string_view identity, std::uint64_t operation,
    std::uint64_t workspaceRevision, std::uint64_t calibrationEpoch, std::uint64_t geometry, std::uint64_t modal) {
  if (operation == 0 || source.empty() || identity.empty()) return std::nullopt;
  ++attachmentFeedbackGeneration_;
  AttachmentFeedbackLease lease;
  lease.operation = operation;
  lease.revision = workspaceRevision;
  lease.epoch = calibrationEpoch;
  lease.geometry = geometry;
  lease.modal = modal;
  lease.side = side;
  lease.source = std::string(source);
  lease.identity = std::string(identity);
  // Ten parts: the generation makes every key unique for the life of the runtime.
  lease.key = std::string(route) + ":" + (side == 0 ? "Left" : "Right") + ":" + lease.source + ":" + lease.identity +
              ":" + std::to_string(operation) + ":" + std::to_string(workspaceRevision) + ":" +
              std::to_string(calibrationEpoch) + ":" + std::to_string(geometry) + ":" + std::to_string(modal) + ":" +
              std::to_string(attachmentFeedbackGeneration_);
  return lease;
}

// The identity the view gives for the source is stored in the lease at this moment, and
// AttachmentFeedbackCurrent later asks for it again. Leaving early keeps the previous lease,
// whereas a refusal by NewAttachmentFeedback replaces it with none.
void OxuGestureWorkspaceRuntime::BeginPalmAttachmentFeedback(const GestureAttachSnapshot& snapshot) {
  if (!snapshot.Owner || !view_ || !snapshot.Source) return;
  std::string identity;
  if (!view_->TryGetRaySourceIdentity(*snapshot.Source, identity)) return;
  palmAttachmentFeedback_ =
      NewAttachmentFeedback("Nearfield", static_cast<int>(*snapshot.Owner), *snapshot.Source, identity,
                            snapshot.TransactionId, snapshot.WorkspaceRevision, snapshot.CalibrationEpoch, 0, 0);
}

// A lease is current only if three things agree: the caller's transaction, the context stored in
// the lease, and the runtime's present revision and epoch. With lease and caller both at epoch 12
// and the runtime at 13, the answer is false. The source must also still be grabbable and report
// the same identity.
bool OxuGestureWorkspaceRuntime::AttachmentFeedbackCurrent(const std::optional<AttachmentFeedbackLease>& lease,
                                                           std::uint64_t operation, int side, std::string_view source,
                                                           std::uint64_t workspaceRevision,
                                                           std::uint64_t calibrationEpoch) {
  if (!lease || lease->operation != operation || lease->side != side || lease->source != source) return false;
  if (workspaceRevision != lease->revision || calibrationEpoch != lease->epoch) return false;
  if (workspaceRevision != revision_ || calibrationEpoch != epoch_ || !view_ || !view_->CanGrab(source)) return false;
  // The member string is reused between frames, so it is emptied first to keep an earlier answer
  // out of the comparison.
  feedbackIdentity_.clear();
  return view_->TryGetRaySourceIdentity(source, feedbackIdentity_) && feedbackIdentity_ == lease->identity;
}

void OxuGestureWorkspaceRuntime::ClearAttachmentFeedback(const std::optional<AttachmentFeedbackLease>& lease,
                                                         std::uint64_t operation) {
  // The operation must match, so a late clear for one transaction cannot remove the ring of
  // another. The lease itself stays stored; only its progress display is cleared.
  if (!view_ || !lease || operation == 0 || operation != lease->operation) return;
  view_->ClearAttachmentProgress(lease->key);
}

void OxuGestureWorkspaceRuntime::PresentAttachmentFeedback(const AttachmentFeedbackLease& lease, std::string_view route,
                                                           double progress, bool timing, bool holding) {
  if (!view_) return;
  // Without a usable head pose every progress display goes, not just the one for this lease.
  if (!CanUseCurrentHeadPose()) {
    view_->ClearAllAttachmentProgress();
    return;
  }
  // Neither timing nor holding means there is nothing to show, so callers can pass both as false
  // to take this ring down.
  if (!timing && !holding) {
    view_->ClearAttachmentProgress(lease.key);
    return;
  }
  // One frame kept and refilled, so presenting every frame reuses its texts.
  ringFrame_.Route = route == "Ray" ? AttachmentProgressRoute::Ray : AttachmentProgressRoute::Nearfield;
  ringFrame_.Side = static_cast<GestureHand>(lease.side);
  ringFrame_.Source.assign(lease.source);
  ringFrame_.OperationKey.assign(lease.key);
  ringFrame_.Progress = progress;
  ringFrame_.IsTiming = timing;
  ringFrame_.IsHolding = holding;
  view_->PresentAttachmentProgress(ringFrame_, HeadPose().value_or(engine::Pose{}), frameNow_);
}

void OxuGestureWorkspaceRuntime::UpdateDragPresentation() {
  if (!view_ || !gestures_) return;
  // A ray drag takes precedence: when it has presented, the palm attachment is not shown in this
  // frame.
  if (UpdateRayDragPresentation()) return;
  const GestureAttachSnapshot& attach = AttachSnapshot(attachSnapshots_.drag);
  const bool frozen = attach.Phase == GestureAttachPhase::Frozen;
  view_->SetDragTrackingAvailable(!frozen);
  if (attach.Owner && attach.Source) {
    // While the attachment is still timing, the card's progress is held just below full, so a
    // computed 1.0 is passed on as 0.9999. SetDrag gets exactly 1 only in the other phases.
    const float progress = attach.Phase == GestureAttachPhase::AttachTiming
                               ? std::min(static_cast<float>(attach.Progress), 0.9999F)
                               : 1.0F;
    view_->SetDrag(*attach.Source, WorkspaceWorld(attach.ProxyPosition), progress);
  }
  // Checked after SetDrag, so a frozen card keeps its place on display while its ring is cleared.
  if (frozen) {
    ClearAttachmentFeedback(palmAttachmentFeedback_, attach.TransactionId);
    return;
  }
  const bool presenting = attach.Phase == GestureAttachPhase::AttachTiming ||
                          attach.Phase == GestureAttachPhase::Holding ||
                          attach.Phase == GestureAttachPhase::TargetPreview;
  if (presenting && attach.Owner && attach.Source &&
      AttachmentFeedbackCurrent(palmAttachmentFeedback_, attach.TransactionId, static_cast<int>(*attach.Owner),
                                *attach.Source, attach.WorkspaceRevision, attach.CalibrationEpoch)) {
    const bool timing = attach.Phase == GestureAttachPhase::AttachTiming;
    // Holding is shown only when the lease has been granted it. After timing ends without that
    // grant both flags are false, and PresentAttachmentFeedback clears the ring instead of drawing
    // it.
    PresentAttachmentFeedback(*palmAttachmentFeedback_, "Nearfield", attach.Progress, timing,
                              !timing && palmAttachmentFeedback_->holdingGranted);
    return;
  }
  // Passes the lease's own operation rather than the snapshot's transaction, which may already be
  // a different one, so that the match in ClearAttachmentFeedback succeeds.
  if (palmAttachmentFeedback_) ClearAttachmentFeedback(palmAttachmentFeedback_, palmAttachmentFeedback_->operation);
}

// The late step poses the ring at render time, head-locked.
void OxuGestureWorkspaceRuntime::PoseAttachProgress(double now) {
  if (!view_) return;
  // With no head pose the ring is left where it was last posed.
  if (const auto head = HeadPose()) view_->UpdateAttachmentProgressPose(*head, now);
}

}  // namespace oxu
