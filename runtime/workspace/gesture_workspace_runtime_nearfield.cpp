// Near-field arbitration of each calibrated frame: which interaction a hand's fingertip and palm
// go to, the palm-attach frame built from the sample and the view, and what the runtime does with
// each palm-attach result, the commit included.
#include <cmath>

#include "platform/engine/base/saturating.h"
#include "platform/engine/core/transform.h"
#include "runtime/workspace/gesture_workspace_runtime.h"
#include "runtime/hands/workspace_contact_hand.h"
#include "view/contact/view_contact_surfaces.h"
#include "view/surfaces/interaction_keys.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

using Keys = InteractionKeys;
constexpr std::string_view kModeText = OxuMockWorkspaceView::ModeText;
// Seconds between stored rows, counted per hand for the contact rows and the holding rows alike.
// The live contact row and the counters are not held back by it.
constexpr double kObservationInterval = 0.1;

// Any index other than 0 reads as "Right", so callers must pass a valid hand index.
std::string_view HandName(int index) { return index == 0 ? "Left" : "Right"; }

std::string_view KindName(GestureAttachEventKind kind) {
  switch (kind) {
    case GestureAttachEventKind::None: return "None";
    case GestureAttachEventKind::TimingStarted: return "TimingStarted";
    case GestureAttachEventKind::TimingCancelled: return "TimingCancelled";
    case GestureAttachEventKind::Attached: return "Attached";
    case GestureAttachEventKind::TargetChanged: return "TargetChanged";
    case GestureAttachEventKind::Frozen: return "Frozen";
    case GestureAttachEventKind::Resumed: return "Resumed";
    case GestureAttachEventKind::Committed: return "Committed";
    case GestureAttachEventKind::RolledBack: return "RolledBack";
    case GestureAttachEventKind::Rejected: return "Rejected";
  }
  return "None";
}

engine::Vector3 ToEngine(const ContactVector& v) { return OxuViewContactSurfaces::ToEngine(v); }

}  // namespace

std::string_view OxuGestureWorkspaceRuntime::PhaseName(GestureAttachPhase phase) {
  switch (phase) {
    case GestureAttachPhase::Idle: return "Idle";
    case GestureAttachPhase::AttachTiming: return "AttachTiming";
    case GestureAttachPhase::Holding: return "Holding";
    case GestureAttachPhase::TargetPreview: return "TargetPreview";
    case GestureAttachPhase::Frozen: return "Frozen";
    case GestureAttachPhase::Cooldown: return "Cooldown";
  }
  return "Idle";
}

// All four flags are needed. The palm-attach frame, the contact row and the holding counters share
// this test, so a change here shifts what each of them calls a known pose.
bool OxuGestureWorkspaceRuntime::PoseObservationValid(const Sample& sample) {
  return sample.reliable && sample.geometryComplete && sample.fingersReliable && sample.handScaleValid;
}

HandTrackingReliability OxuGestureWorkspaceRuntime::SampleReliability(const Sample& sample) {
  // The system gesture is tested first, because a sample can be reliable while it runs; such a
  // sample is reported as SystemGesture, not as Reliable.
  if (sample.systemGesture) return HandTrackingReliability::SystemGesture;
  return sample.reliable ? HandTrackingReliability::Reliable : HandTrackingReliability::NotTracked;
}

// Codes without a text of their own end in the general "交互已取消". PICKER_UNAVAILABLE, passed in by
// CommitLayoutIntent, is one of them.
std::string OxuGestureWorkspaceRuntime::Friendly(std::string_view code) {
  if (code == "DROP_TARGET_INVALID") return "没有有效落点";
  if (code == "TrackingLossTimeout") return "手部追踪暂不可用";
  if (code == "FocusLost") return "系统输入中断";
  return "交互已取消";
}

GesturePoint OxuGestureWorkspaceRuntime::WorkspaceLocal(const engine::Vector3& world) const {
  // Without a workspace the world point passes through unchanged, and WorkspaceWorld does the
  // same, so the two stay inverse to each other in both cases.
  const engine::Vector3 local = workspace_ ? workspace_->InverseTransformPoint(world) : world;
  return GesturePoint{local.x, local.y, local.z};
}

engine::Vector3 OxuGestureWorkspaceRuntime::WorkspaceWorld(const GesturePoint& local) const {
  const engine::Vector3 point(static_cast<float>(local.X), static_cast<float>(local.Y), static_cast<float>(local.Z));
  return workspace_ ? workspace_->TransformPoint(point) : point;
}

OxuViewContactSurfaces* OxuGestureWorkspaceRuntime::ContactSurfaces() {
  if (!view_) return nullptr;
  // Built on first use and kept. It is constructed on *view_, so the view must exist first;
  // without one the caller gets null.
  if (!contactSurfaces_) contactSurfaces_ = std::make_unique<OxuViewContactSurfaces>(*view_);
  return contactSurfaces_.get();
}

void OxuGestureWorkspaceRuntime::ResetContactResolvers(int index) {
  // Both resolvers of a hand are cleared together, so neither keeps a contact the other has
  // dropped. An index outside the array throws through at().
  contactResolvers_.at(static_cast<std::size_t>(index)).Reset();
  scrollContactResolvers_.at(static_cast<std::size_t>(index)).Reset();
}

// ---- Per-hand arbitration -----------------------------------------------------------------------

void OxuGestureWorkspaceRuntime::ProcessHand(int index, const Sample& sample, double now) {
  // The steps below are ranked claims on one hand, and the first that takes it returns: a pet
  // touch beats a ray, a ray beats the settings panel, and palm attach and taps come last. An
  // early return also skips gestures_->Update, so the recogniser gets no frame for this hand from
  // here.
  if (!view_ || !gestures_) return;
  const auto slot = static_cast<std::size_t>(index);
  OxuWorkspaceContactResolver& resolver = contactResolvers_.at(slot);

  // 1. The pet consumed this hand: nothing else may use it in this frame.
  if (petConsumesContact_.at(slot)) {
    ProcessScroll(index, sample, GestureAttachSnapshot{}, std::nullopt, now, true);
    // Written before the resolvers are reset, because with no hit the row takes its phase text
    // from the resolver's last reason.
    RecordContact(index, sample, nullptr, std::nullopt, sample.reliable && !sample.systemGesture, now);
    touch_.at(slot).ResetBlocked();
    ResetContactResolvers(index);
    view_->ClearContactFeedback(index);
    return;
  }
  // 2. Its ray owns it.
  if (raySuppressesContact_.at(slot)) return;
  // 3. The settings panel takes every hand.
  if (view_->settingsOpen) {
    // While the panel is open the hand ends here, so neither a palm attach nor a content tap
    // behind the panel can progress in this frame.
    ProcessSettingsHand(index, sample, now);
    return;
  }

  // 4. Palm-attach ownership and the contact of the hand's points.
  const GestureAttachSnapshot& attach = AttachSnapshot(attachSnapshots_.hand);
  const bool ownsAttach = attach.Owner && static_cast<int>(*attach.Owner) == index;
  // True for the other hand as soon as an attach has an owner, and for the owner itself once
  // timing is over. With hand 0 in AttachTiming, hand 0 gets false and hand 1 true; with hand 0 in
  // Holding, both get true and neither looks for a new surface.
  const bool heldElsewhere = attach.Owner && (!ownsAttach || attach.Phase != GestureAttachPhase::AttachTiming);
  const OxuWorkspaceContactResolver::Hit* hit = nullptr;
  if (heldElsewhere) {
    resolver.Reset();
  } else {
    ReadContactHand(sample, contactHand_);
    OxuWorkspaceContactResolver::Query query;
    // While this hand is timing, the surface already being timed is named as the priority, so the
    // query carries the running attach into a place where several surfaces are in reach.
    if (ownsAttach && attach.Source) query.prioritySource = *attach.Source;
    query.requireGrabbable = true;
    hit = resolver.Resolve(ContactSurfaces(), &contactHand_, now, query);
  }
  std::optional<std::string> hitKey;
  // The key is copied out because the ray test, the Safari step and the palm-attach frame take an
  // optional string, with no hit shown as nullopt.
  if (hit) hitKey = hit->key;

  // 5. The key under the index tip, for taps.
  std::optional<std::string> tapContact;
  // The tap needs a reliable index finger on top of a reliable hand; the palm hit above does not
  // depend on indexReliable.
  if (sample.reliable && sample.indexReliable) tapContact = view_->ContactSource(sample.indexTip, ContactDepth);

  // 6. Another hand's ray owns what this hand touches.
  if (OtherRayOwnsTarget(index, hitKey) || OtherRayOwnsTarget(index, tapContact)) {
    // Either key is enough to end up here: a palm on a free card is still turned away if the index
    // tip rests on something the other hand's ray owns. The resolver is cleared so that this
    // contact does not carry over into the next frame.
    BlockSettingsTouch(index);
    resolver.Reset();
    return;
  }

  // 7. The contact marker; a palm laid on the moving list stops it.
  if (hit) {
    std::string scrollKey;
    OxuMockWorkspaceView::RectRef frame;
    // The cheap tests come first, so the scroll surface is looked up only while the background is
    // moving. Other scroll surfaces fail the key comparison and do not brake the list.
    if (sample.reliable && !sample.systemGesture && view_->BackgroundMotionActive() &&
        view_->TryGetScrollSurface(hit->key, scrollKey, frame) && scrollKey == "background:list") {
      view_->BrakeBackgroundScroll(now);
    }
    // The palm hit outranks the tap key for the marker, and each is drawn at its own point: the
    // resolver's world contact here, the index tip in the other branch.
    view_->SetContactFeedback(index, hit->key, ToEngine(hit->worldContact));
  } else if (tapContact) {
    view_->SetContactFeedback(index, *tapContact, sample.indexTip);
  } else {
    view_->ClearContactFeedback(index);
  }

  // 8. Whether this frame's contact counts as an observation.
  const bool contactObserved = !heldElsewhere && view_->IsCalibrated() && !view_->IsAnimating() &&
                               !view_->IsDragging() && sample.reliable && !RayOwnsLayoutCandidate(0) &&
                               !RayOwnsLayoutCandidate(1);

  // 9, 10. The Safari open swipe, and the picker while it is shown.
  const SafariOutcome safari = ProcessSafariOpening(index, sample, attach, hitKey, tapContact, now);
  // After an open, nothing below may act on the same movement: no scroll, no palm-attach frame and
  // no tap in this frame.
  if (safari.DidOpen) return;
  if (view_->picker.IsOpen()) {
    ProcessPickerHand(index, sample, safari.SuppressScroll, now);
    return;
  }

  // 11-14. The contact row, then natural scroll, which may take the hand from a timing attach.
  RecordContact(index, sample, hit, tapContact, contactObserved, now);
  // Runs after the contact row is written, so that row's eligibility describes the recogniser
  // before a scroll can interrupt it.
  const ScrollOutcome scroll = ProcessScroll(index, sample, attach, tapContact, now, safari.SuppressScroll);
  // When the Safari step already holds back scrolling, the scroll's objection to attaching is
  // ignored. SuppressAttach true with safari.SuppressScroll true gives true; safari.SuppressAttach
  // can still veto in the frame fields below.
  const bool attachAllowed = !scroll.SuppressAttach || safari.SuppressScroll;
  // Only an attach still in timing gives way to a scroll. A card that is already held keeps its
  // owner, since this condition fails in the later phases.
  if (scroll.DidStart && ownsAttach && attach.Phase == GestureAttachPhase::AttachTiming) {
    Handle(gestures_->Interrupt(GestureCancellationReason::Explicit, now));
    view_->UpdateStatus("摆手滚动 · 收手后再接触", kModeText);
  }

  // 15. Guidance while a surface is touched and nothing is attached.
  const GestureAttachSnapshot& fresh = AttachSnapshot(attachSnapshots_.fresh);
  // fresh is read after the possible interrupt above, while attach still shows the start of the
  // step. Testing attach here would miss that a scroll has just released the owner.
  if (hit && !fresh.Owner) {
    // Reads the row RecordContact filled earlier in this same call. rfind with position 0 matches
    // a prefix only, so the code must begin with REARM_ and not merely contain it.
    if (report_.contacts.at(slot).eligibility.rfind("REARM_", 0) == 0) {
      view_->UpdateStatus("已摸到 · 收手后重新接触", kModeText);
    } else if (!sample.open) {
      view_->UpdateStatus("已摸到 · 五指张开保持 3 秒", kModeText);
    }
  }

  // 16. The held card follows the palm and looks for its target.
  const bool holds = fresh.Owner && static_cast<int>(*fresh.Owner) == index &&
                     fresh.Phase != GestureAttachPhase::AttachTiming && sample.reliable;
  std::optional<std::string> dropTarget;
  if (holds && fresh.Source) {
    // Moving the held card depends on drag tracking, but the search for a drop target does not, so
    // a target can be reported while the card stands still.
    if (view_->DragTrackingAvailable()) view_->UpdateHeldDrag(sample.palm, *fresh.Source, now);
    dropTarget = view_->DropTarget(sample.palm, *fresh.Source);
  }

  // 17. The palm-attach frame.
  GestureAttachFrame::Fields fields;
  fields.Hand = static_cast<GestureHand>(index);
  // Counted per hand and raised only for frames that get this far, so the early returns above
  // leave no gaps in the sequence.
  fields.Sequence = ++sequences_.at(slot);
  fields.Time = now;
  fields.Reliability = SampleReliability(sample);
  fields.ContactSource = hitKey;
  // False does not mean the hand is closed: the scroll, the Safari step and a layout candidate on
  // either hand's ray can each veto an open palm. The fist below is passed on without these
  // vetoes.
  fields.OpenPalm = attachAllowed && sample.open && !safari.SuppressAttach && !RayOwnsLayoutCandidate(0) &&
                    !RayOwnsLayoutCandidate(1);
  fields.ClosedFist = sample.fist;
  fields.DropTarget = dropTarget;
  // Positions are given relative to the workspace root, so if root and hand move together the
  // values stay the same and do not look like hand movement.
  fields.ProxyPosition = WorkspaceLocal(sample.palm);
  // Without a hit this falls back to ProxyPosition, which therefore has to be set first.
  fields.TimingContactPosition = hit ? WorkspaceLocal(ToEngine(hit->timingPoint)) : fields.ProxyPosition;
  // contactObserved does not ask for a hit. A frame that touches nothing can be a valid
  // observation of no contact, while one taken during an animation, a drag or an unreliable sample
  // says nothing about contact either way.
  fields.ContactObservationValid = contactObserved && attachAllowed && !safari.SuppressAttach;
  fields.PoseObservationValid = PoseObservationValid(sample);
  const GestureAttachFrame frame(std::move(fields));
  // Recorded before Update, because Update can end the hold; the row and counters describe the
  // state this frame started from.
  RecordHolding(index, sample, fresh, dropTarget, now);
  Handle(gestures_->Update(frame, now));

  // 18. The tap, unless the palm attach or the pose speaks against it.
  const bool suppressed = gestures_->Owner().has_value() || fresh.SuppressesContentInput() ||
                          sample.open || sample.fist || view_->IsAnimating() || scroll.SuppressTap ||
                          (safari.SuppressScroll && !safari.ButtonContactOnly);
  // Called even when suppressed, handing the decision on instead of skipping the touch step.
  // Owner() was asked after Update and fresh was read before it, so an attach that begins in this
  // very frame also bars the tap.
  TouchContent(index, sample, tapContact, suppressed, now);
}

// ---- Palm-attach results ------------------------------------------------------------------------

void OxuGestureWorkspaceRuntime::Handle(const GestureAttachEvent& result) {
  const GestureAttachEventKind kind = result.Kind;
  if (kind == GestureAttachEventKind::None) return;
  const GestureAttachSnapshot& snapshot = result.Snapshot;
  // A commit counts only against the layout and calibration it was made for. If its snapshot
  // carries revision 7 while revision_ is already 8, source and target refer to an earlier layout
  // and must not be applied.
  if (kind == GestureAttachEventKind::Committed &&
      (originRecovery_.RequiresManualRecovery() || snapshot.WorkspaceRevision != revision_ ||
       snapshot.CalibrationEpoch != epoch_)) {
    return;  // a stale commit: no row, no counter
  }
  if (kind == GestureAttachEventKind::Attached) CancelBackgroundMotion("palm-holding");
  if (kind == GestureAttachEventKind::TimingStarted) BeginPalmAttachmentFeedback(snapshot);
  if (kind == GestureAttachEventKind::Attached) {
    // Normally TimingStarted has already begun the feedback for this transaction, and it is kept.
    // It is begun anew only if there is none or it belongs to another transaction.
    if (!palmAttachmentFeedback_ || palmAttachmentFeedback_->operation != snapshot.TransactionId) {
      BeginPalmAttachmentFeedback(snapshot);
    }
    // Checked again because the call above may leave the feedback empty.
    if (palmAttachmentFeedback_) palmAttachmentFeedback_->holdingGranted = true;
  }
  if (kind == GestureAttachEventKind::TimingCancelled || kind == GestureAttachEventKind::Frozen ||
      kind == GestureAttachEventKind::Committed || kind == GestureAttachEventKind::RolledBack) {
    // The transaction id goes along so that the clearing is tied to the attach that ended.
    // TargetChanged, Resumed and Rejected do not come here and leave the feedback standing.
    ClearAttachmentFeedback(palmAttachmentFeedback_, snapshot.TransactionId);
  }
  const std::string source = snapshot.Source.value_or(std::string());
  const std::string target = snapshot.Target.value_or(std::string());
  const std::string_view owner = snapshot.Owner ? HandName(static_cast<int>(*snapshot.Owner)) : std::string_view();
  const bool safariToSlot = kind == GestureAttachEventKind::Committed && source == "app:safari" &&
                            Keys::StartsWith(target, "slot:");
  // Safari dropped on a slot is not a finished commit, as a page must still be picked. It skips
  // the Committed row, and CommitLayoutIntent writes SafariDropConfirmed in its place.
  if (!safariToSlot) {
    EntryEvent(KindName(kind), result.Reason, source, target, owner, snapshot.TransactionId);
    switch (kind) {
      case GestureAttachEventKind::TimingStarted:
        engine::SaturatingIncrement(report_.attachStarted);
        return;
      case GestureAttachEventKind::TimingCancelled:
        engine::SaturatingIncrement(report_.timingCancelled);
        if (view_) view_->CancelDrag("吸附中断 · 请离面后重新张手");
        return;
      case GestureAttachEventKind::Attached:
        engine::SaturatingIncrement(report_.attached);
        return;
      case GestureAttachEventKind::RolledBack:
        engine::SaturatingIncrement(report_.rolledBack);
        if (view_) view_->CancelDrag("已回源 · " + Friendly(result.Reason));
        return;
      // Only a commit leaves the switch and reaches CommitLayoutIntent. Its counter is raised
      // there, after the view has accepted the change, and not here.
      case GestureAttachEventKind::Committed:
        break;
      default:
        return;
    }
  }
  CommitLayoutIntent(source, target, owner, snapshot.TransactionId);
}

// True means the change was applied or the picker has opened; every false path has first counted a
// rollback. The owner and transaction are used only for the Safari event.
bool OxuGestureWorkspaceRuntime::CommitLayoutIntent(const std::string& source, const std::string& target,
                                                    std::string_view owner, std::uint64_t transaction) {
  if (source == "app:safari" && Keys::StartsWith(target, "slot:")) {
    engine::SaturatingIncrement(report_.safariDropConfirmed);
    EntryEvent("SafariDropConfirmed", "Picker required before layout commit", source, target, owner, transaction);
    // Opening the picker changes no layout yet, so neither the committed counter nor revision_
    // moves here.
    if (BeginPicker(target, 0)) return true;
    engine::SaturatingIncrement(report_.rolledBack);
    // The recogniser has let the card go: without a picker the held card flies back, or the drag
    // would hold every hand's contact.
    if (view_) view_->CancelDrag("已回源 · " + Friendly("PICKER_UNAVAILABLE"));
    return false;
  }
  if (!view_ || !view_->Commit(source, target)) {
    engine::SaturatingIncrement(report_.rolledBack);
    return false;
  }
  engine::SaturatingIncrement(report_.committed);
  // Dropping a background item where it already sits is accepted and counted, but the layout is
  // the same. With revision_ at 7 it stays 7, and the recogniser's context and a running scroll
  // are left alone; a real change makes it 8.
  const bool reorder = Keys::StartsWith(target, "background:before:") || Keys::StartsWith(target, "background:after:");
  if (reorder && !view_->LastBackgroundCommitChanged()) return true;
  // Raised before SetContext so that the recogniser receives the new number. From then on Handle
  // rejects a commit that still carries the old one.
  ++revision_;
  if (gestures_) gestures_->SetContext(revision_, epoch_, frameNow_);
  InterruptNaturalScroll("COMMITTED_CONTEXT_CHANGED");
  return true;
}

// ---- Contact and holding rows ---------------------------------------------------------------------

void OxuGestureWorkspaceRuntime::RecordContact(int index, const Sample& sample,
                                               const OxuWorkspaceContactResolver::Hit* hit,
                                               const std::optional<std::string>& tapKey, bool contactObserved,
                                               double now) {
  const auto slot = static_cast<std::size_t>(index);
  const GestureAttachSnapshot& attach = AttachSnapshot(attachSnapshots_.contact);
  const bool ownsAttach = attach.Owner && static_cast<int>(*attach.Owner) == index;
  // The live row is rewritten in place so its texts keep their capacity from frame to frame.
  report::ContactStatus& row = report_.contacts.at(slot);
  row.seconds = now - started_;
  row.contactObservationValid = contactObserved;
  row.surfaceContact = hit != nullptr;
  row.poseObservationValid = PoseObservationValid(sample);
  row.key.assign(hit ? std::string_view(hit->key) : std::string_view());
  // Filled only while this hand owns the attach. The branch without a hit reads it back below, so
  // it must be set before that.
  row.expectedSource.assign(ownsAttach && attach.Source ? std::string_view(*attach.Source) : std::string_view());
  row.tapKey.assign(tapKey ? std::string_view(*tapKey) : std::string_view());
  row.pointKind.assign(hit ? hit->pointKind : std::string_view());
  const OxuWorkspaceContactResolver& resolver = contactResolvers_.at(slot);
  // A hit without a phase text, like no hit at all, falls back to the resolver's last reason.
  row.phase.assign(hit && !hit->phase.empty() ? hit->phase : resolver.LastReason());
  row.eligibility.assign(gestures_ ? gestures_->EligibilityCode(static_cast<GestureHand>(index)) : std::string_view());
  row.openFailure.assign(sample.openFailure);
  report::HandStatus& hand = report_.hands.at(slot);
  if (hit) {
    row.rawPoint = ToEngine(hit->rawPoint);
    row.localPosition = ToEngine(hit->localPoint);
    row.worldContact = ToEngine(hit->worldContact);
    row.timingPoint = ToEngine(hit->timingPoint);
    row.containsXY = true;
    row.signedDepthMetres = hit->signedDepthMetres;
    row.canGrab = view_ && view_->CanGrab(hit->key);
    engine::SaturatingIncrement(hand.contactFrames);
    if (row.canGrab) engine::SaturatingIncrement(hand.grabbableFrames);
  } else {
    // Without a hit the palm stands in for the raw and timing points and the rest is zeroed,
    // because the row is reused and would otherwise show the previous contact.
    row.rawPoint = sample.palm;
    row.timingPoint = sample.palm;
    row.localPosition = engine::Vector3::zero;
    row.worldContact = engine::Vector3::zero;
    row.signedDepthMetres = 0.0F;
    row.containsXY = false;
    row.canGrab = false;
    SurfaceContactInfo expected;
    // If this hand is timing or holding a surface it no longer hits, the palm is measured against
    // that surface, so the row shows how far it has strayed.
    if (!row.expectedSource.empty() && view_ && view_->TryGetSurfaceContact(row.expectedSource, sample.palm, expected)) {
      row.localPosition = expected.localPosition;
      row.containsXY = expected.containsXY;
      // The sign is turned round here: 0.02 from the view is stored as -0.02, whereas a hit's
      // depth is stored as it comes.
      row.signedDepthMetres = -expected.signedDepthMetres;
    }
  }
  if (now >= nextContactObservation_.at(slot)) {
    // Counted from now and not from the missed due time, so a pause gives one row and no burst. A
    // row written at 5.13 makes the next one due at 5.23.
    nextContactObservation_.at(slot) = now + kObservationInterval;
    report_.AddContactObservation(row);
  }
}

void OxuGestureWorkspaceRuntime::RecordHolding(int index, const Sample& sample, const GestureAttachSnapshot& snapshot,
                                               const std::optional<std::string>& target, double now) {
  if (!snapshot.Owner || static_cast<int>(*snapshot.Owner) != index ||
      snapshot.Phase == GestureAttachPhase::AttachTiming) {
    return;
  }
  const auto slot = static_cast<std::size_t>(index);
  engine::SaturatingIncrement(report_.heldObservedFrames);
  const bool pose = PoseObservationValid(sample);
  // The counters run for each held frame and so stand before the interval test; behind it they
  // would count rows.
  if (!pose) engine::SaturatingIncrement(report_.heldPoseUnknownFrames);
  // A fist counts only with a valid pose, so doubtful finger data raises the unknown counter
  // alone.
  if (sample.fist && pose) engine::SaturatingIncrement(report_.heldFistFrames);
  if (now < nextHoldingObservation_.at(slot)) return;
  nextHoldingObservation_.at(slot) = now + kObservationInterval;
  report::HoldingStatus row;
  row.seconds = now - started_;
  row.transaction = snapshot.TransactionId;
  row.source = snapshot.Source.value_or(std::string());
  // This is the target found under the palm in this frame, not the one stored in the snapshot.
  row.target = target.value_or(std::string());
  row.phase = std::string(PhaseName(snapshot.Phase));
  row.hand = report_.hands.at(slot);
  report_.AddHoldingObservation(std::move(row));
}

// ---- Input reset ----------------------------------------------------------------------------------

// Runs every frame without calibration, so a second call in a row changes nothing and costs little.
void OxuGestureWorkspaceRuntime::ClearSurfaceInput() {
  // Takes no time argument, so the ray pinch is ended at frameNow_. The view parts are guarded
  // because this can run without a view.
  InterruptPetTouch();
  petConsumesContact_ = {};
  petDisplayGranted_ = {};
  CancelNotificationRecoveryInput("input interrupted");
  SuspendWorkspaceFollowing("input interrupted");
  if (view_) view_->ClearAllAttachmentProgress();
  CancelBackgroundMotion("INPUT_INTERRUPTED");
  InterruptRayPinch("INPUT_INTERRUPTED", frameNow_);
  InterruptRayPointer("INPUT_INTERRUPTED");
  raySuppressesContact_ = {};
  ForgetRaySurfaceBinding();
  CancelSettingsInput("输入中断 · 未提交设置已回退");
  for (int index = 0; index < 2; ++index) ResetContactResolvers(index);
  InterruptNaturalScroll("INPUT_RELEASED");
  for (auto& source : scrollReferenceSource_) source.clear();
  InterruptSafariOpen("INPUT_RELEASED");
  InterruptPickerTap();
  CancelPicker("输入中断 · 选页取消，原内容保留");
  if (view_) {
    view_->ClearContactFeedback();
    view_->SetDragTrackingAvailable(false);
  }
  ReleaseHandVisuals("explicit-release");
  report_.ReleaseContacts("INPUT_RELEASED");
}

}  // namespace oxu
