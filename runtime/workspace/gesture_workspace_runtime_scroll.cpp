// Natural scroll routing: the sweep frame of each hand built from its sample, its scroll contact
// and the view's scroll geometry; each result applied to a page or to the background list, whose one
// driver is recorded here for the natural and the ray route alike; the scroll rows and reason counts.
#include <cmath>

#include "platform/engine/base/saturating.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "runtime/workspace/gesture_workspace_runtime.h"
#include "runtime/runtime_math.h"
#include "runtime/hands/workspace_contact_hand.h"
#include "view/contact/view_contact_surfaces.h"
#include "view/surfaces/interaction_keys.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {
namespace {

using Keys = InteractionKeys;
constexpr std::string_view kModeText = OxuMockWorkspaceView::ModeText;
constexpr std::string_view kBackgroundList = "background:list";
constexpr std::string_view kNaturalRoute = "natural";
constexpr double kObservationInterval = 0.1;
// Over the background list the head may turn this far from where it was when the source was first
// touched; beyond it the list would seem to move under a still hand.
constexpr double kStableHeadTurnDegrees = 8.0;
constexpr double kAcceptedDeltaFloor = 1e-9;

std::string_view HandName(int index) { return index == 0 ? "Left" : "Right"; }

std::string_view ScrollPhaseName(GestureScrollPhase phase) {
  switch (phase) {
    case GestureScrollPhase::Idle: return "Idle";
    case GestureScrollPhase::ContactCandidate: return "ContactCandidate";
    case GestureScrollPhase::Sweeping: return "Sweeping";
    case GestureScrollPhase::ReturnWait: return "ReturnWait";
  }
  return "Idle";
}

// The event row's kind: "scroll-" and the result kind's name.
std::string_view EventKind(GestureScrollEventKind kind) {
  switch (kind) {
    case GestureScrollEventKind::None: return "scroll-None";
    case GestureScrollEventKind::Started: return "scroll-Started";
    case GestureScrollEventKind::Delta: return "scroll-Delta";
    case GestureScrollEventKind::Ended: return "scroll-Ended";
    case GestureScrollEventKind::Cancelled: return "scroll-Cancelled";
    case GestureScrollEventKind::Rearmed: return "scroll-Rearmed";
    case GestureScrollEventKind::Rejected: return "scroll-Rejected";
  }
  return "scroll-None";
}

engine::Vector3 ToEngine(const ContactVector& v) { return OxuViewContactSurfaces::ToEngine(v); }

}  // namespace

// What one frame's row records beside the recogniser's result.
struct OxuGestureWorkspaceRuntime::ScrollFrameEvidence {
  int index = 0;
  double now = 0;
  double intervalMilliseconds = 0;
  std::string_view scrollKey;
  const OxuWorkspaceContactResolver::Hit* hit = nullptr;
  const OxuWorkspaceContactResolver* resolver = nullptr;
  bool contactValid = false;
  bool blocked = false;
  bool poseKnown = false;
  engine::Vector3 rawWrist;
  engine::Vector3 head;
  engine::Vector3 surfaceOrigin;
  engine::Vector3 surfaceAxis;
  engine::Vector3 motionPoint;
  std::string_view motionIdentity;
  // The resolved viewport, before and after the delta.
  bool viewportValid = false;
  bool appliedOffsetValid = false;
  float offsetMetres = 0;
  float offsetAfterMetres = 0;
  float overflowMetres = 0;
  float appliedDeltaMetres = 0;
};

// ---- The sweep frame ---------------------------------------------------------------------------------

OxuGestureWorkspaceRuntime::ScrollOutcome OxuGestureWorkspaceRuntime::ProcessScroll(
    int index, const Sample& sample, const GestureAttachSnapshot& attach, const std::optional<std::string>& tapContact,
    double now, bool additionallyBlocked) {
  ScrollOutcome outcome;
  if (!view_ || index < 0 || index > 1) return outcome;
  const auto slot = static_cast<std::size_t>(index);
  ScrollFrameEvidence evidence;
  evidence.index = index;
  evidence.now = now;

  // 1. Input interval.
  const double lastInput = lastScrollInputTime_[slot];
  evidence.intervalMilliseconds = std::isfinite(lastInput) ? std::max(0.0, now - lastInput) * 1000.0 : 0.0;
  lastScrollInputTime_[slot] = now;

  // 2. Blocks: a card held or timed by the other hand, a card this hand holds, a palm drag, a
  // layout animation, no calibration, or a button under the index tip.
  const bool ownsAttach = attach.Owner && static_cast<int>(*attach.Owner) == index;
  const bool timingAttach = ownsAttach && attach.Phase == GestureAttachPhase::AttachTiming;
  const bool holdsCard = attach.Owner && attach.Phase != GestureAttachPhase::AttachTiming;
  const bool onButton = !timingAttach && tapContact && Keys::StartsWith(*tapContact, "button:");
  const bool blocked = (attach.Owner && !ownsAttach) || (ownsAttach && !timingAttach) || additionallyBlocked ||
                       (view_->IsDragging() && !view_->IsRayDragging() && !timingAttach) || view_->IsAnimating() ||
                       !view_->IsCalibrated() || onButton;
  evidence.blocked = blocked;

  // 3. Ownership and whether a list card may keep its contact while the list moves.
  const bool owned = OwnsNaturalScroll(index);
  scrollSourceScratch_.assign(owned ? scrolls_.OwnerSource() : std::string_view());
  const bool ownedBackground = owned && scrollSourceScratch_ == kBackgroundList;
  const bool continuation = ownedBackground && capturedScrollGeometry_[slot] == view_->ScrollGeometryEpoch() &&
                            capturedScrollRevision_[slot] == revision_;

  // 4. The scroll contact and the scroll surface behind it.
  OxuWorkspaceContactResolver& resolver = scrollContactResolvers_[slot];
  evidence.resolver = &resolver;
  const OxuWorkspaceContactResolver::Hit* hit = nullptr;
  OxuMockWorkspaceView::RectRef frame;
  bool hasScrollKey = false;
  if (!blocked) {
    ReadContactHand(sample, contactHand_);
    OxuWorkspaceContactResolver::Query query;
    if (view_->picker.IsOpen()) query.requiredPrefix = "picker:";
    query.allowBackgroundContinuation = continuation;
    query.requireBodyViewport = view_->DemoActive() && !owned;
    hit = resolver.Resolve(ContactSurfaces(), &contactHand_, now, query);
    if (hit) hasScrollKey = view_->TryGetScrollSurface(hit->key, scrollKeyScratch_, frame);
  } else {
    resolver.Reset();
  }
  if (!hasScrollKey) {
    scrollKeyScratch_.clear();
    frame = nullptr;
  }
  evidence.hit = hit;
  evidence.scrollKey = scrollKeyScratch_;

  // 5, 6. The head, and the source: the owned scroll's, else this frame's scroll key.
  const auto head = Head();
  const engine::Vector3 headPosition = head ? head->position() : engine::Vector3::zero;
  const engine::Quaternion headRotation = head ? head->rotation() : engine::Quaternion::identity;
  if (!owned) scrollSourceScratch_.assign(scrollKeyScratch_);
  const std::string& source = scrollSourceScratch_;
  const bool background = source == kBackgroundList;
  const bool body = Keys::StartsWith(source, "content:");
  const bool responsive = background || body;

  // 7. The point whose motion scrolls: the touching point on responsive content, else the wrist.
  const bool contactPoint = hit != nullptr && responsive;
  const engine::Vector3 motion = contactPoint ? ToEngine(hit->rawPoint) : sample.rawWrist;
  evidence.motionIdentity = contactPoint ? hit->pointKind : std::string_view("Wrist");

  // 8, 9. The head reference of this source and whether head and surface hold still enough.
  if (source != scrollReferenceSource_[slot]) {
    scrollReferenceSource_[slot].assign(source);
    scrollHeadReference_[slot] = headRotation;
  }
  const bool stable = body              ? CanUseCurrentHeadPose()
                      : !source.empty() ? runtime_math::HeadTurnDegrees(headRotation, scrollHeadReference_[slot]) <=
                                              kStableHeadTurnDegrees
                                        : true;

  // 10. The surface frame and its axes; an owned page keeps its viewport when the contact is lost.
  if (body && owned && !frame && view_->TryGetScrollViewport(source, scrollViewportScratch_)) {
    frame = scrollViewportScratch_.viewport;
  }
  const engine::Ref<engine::Transform> surface =
      frame ? engine::Ref<engine::Transform>(frame->transform()) : workspace_;
  const engine::Vector3 surfaceOrigin = surface ? surface->position() : engine::Vector3::zero;
  const engine::Vector3 surfaceAxis = !surface ? engine::Vector3::up
                                      : frame && Keys::StartsWith(scrollKeyScratch_, "picker:") ? surface->right()
                                                                                                : surface->up();

  // 11. Whether this frame's contact counts as an observation.
  bool contactValid = sample.reliable && sample.geometryComplete && sample.rawWristValid && view_->IsCalibrated() &&
                      !view_->IsAnimating() && !holdsCard;
  if (responsive && !resolver.PreviousContactPart().empty()) {
    contactValid = contactValid && resolver.PreviousContactPointValid();
  }

  // 12. The captured source still shows where the scroll began.
  bool capturedValid = true;
  bool capturedResolved = false;
  if (owned) {
    const bool resolved = view_->TryGetScrollViewport(source, scrollViewportScratch_);
    capturedResolved = resolved;
    const auto& viewport = scrollViewportScratch_.viewport;
    capturedValid = resolved && scrollViewportScratch_.logicalKey == source && viewport &&
                    viewport->gameObject()->activeInHierarchy() && scrollViewportScratch_.region.width() > 0 &&
                    scrollViewportScratch_.region.height() > 0;
  }

  // 13. The pose: over the list the contact observation stands for it.
  const bool wristValid = PoseObservationValid(sample) && sample.rawWristValid;
  const bool poseKnown = !(background && !wristValid);

  // 14. The frame, in this hand's kept fields: defaults again but for the contact's storage.
  GestureScrollFrame::Fields& fields = scrollFields_[slot];
  {
    std::optional<std::string> contact = std::move(fields.ContactSource);
    fields = GestureScrollFrame::Fields{};
    fields.ContactSource = std::move(contact);
  }
  fields.Hand = static_cast<GestureHand>(index);
  fields.Sequence = ++scrollSequences_[slot];
  fields.Time = now;
  fields.Reliability = SampleReliability(sample);
  runtime_math::AssignTextOrNone(fields.ContactSource,
                                 hasScrollKey ? std::optional<std::string_view>(scrollKeyScratch_) : std::nullopt);
  fields.ContactObservationValid = contactValid;
  fields.PoseObservationValid = background ? contactValid : wristValid;
  fields.GesturePoseKnown = poseKnown;
  fields.OpenPalm = sample.open;
  fields.ClosedFist = sample.fist;
  fields.RawWrist = ToPoint(sample.rawWrist);
  fields.HeadPosition = ToPoint(headPosition);
  fields.SurfaceOrigin = ToPoint(surfaceOrigin);
  fields.SurfaceAxis = ToPoint(surfaceAxis);
  if (frame && scrollKeyScratch_ == kBackgroundList) fields.SecondarySurfaceAxis = ToPoint(surface->right());
  fields.Blocked = blocked;
  fields.FrameStable = stable;
  fields.SourceGeometryEpoch = view_->ScrollGeometryEpoch();
  fields.WorkspaceRevision = revision_;
  fields.AttachTimingOwned = timingAttach;
  fields.CapturedSourceValid = capturedValid;
  if (responsive) fields.RawMotionPoint = ToPoint(motion);
  fields.MotionPointIdentity = evidence.motionIdentity;
  if (body && head) {
    fields.HeadForward = ToPoint(head->forward());
    fields.HeadUp = ToPoint(head->up());
  }
  if (body && frame) fields.SurfaceRight = ToPoint(surface->right());
  evidence.contactValid = contactValid;
  evidence.poseKnown = poseKnown;
  evidence.rawWrist = sample.rawWrist;
  evidence.head = headPosition;
  evidence.surfaceOrigin = surfaceOrigin;
  evidence.surfaceAxis = surfaceAxis;
  evidence.motionPoint = motion;

  // 15. The recogniser's step.
  scrollFrames_[slot].Assign(fields);
  // A copy in the runtime's own record: later steps of this frame may interrupt the recogniser.
  const GestureScrollResult& result = (scrollResults_[slot] = scrolls_.Step(scrollFrames_[slot], now));

  // 16, 17. Reason counts; a hand that is neither scrolling nor leaving a scroll forgets the last one.
  CountNaturalScrollReason(result.Reason, background, ownedBackground);
  if (!owned && !result.DidStart() && result.Termination == GestureScrollTermination::None &&
      (result.Kind == GestureScrollEventKind::Rearmed || result.Phase() == GestureScrollPhase::ContactCandidate ||
       result.Phase() == GestureScrollPhase::Idle)) {
    ClearNaturalScrollEvidence(index);
  }

  const std::string_view resultSource = result.Source() ? std::string_view(*result.Source()) : std::string_view();
  const bool resultOnList = resultSource == kBackgroundList;
  // 18. A start captures its context and, on the list, takes the list.
  if (result.DidStart()) {
    engine::SaturatingIncrement(report_.scrollStarted);
    scrollOperation_[slot] = ++naturalScrollOperationSequence_;
    capturedScrollViewport_[slot].assign(resultSource);
    if (view_->TryGetScrollViewport(resultSource, scrollViewportScratch_)) {
      capturedScrollIdentity_[slot].assign(scrollViewportScratch_.identity);
    } else {
      capturedScrollIdentity_[slot].clear();
    }
    capturedScrollGeometry_[slot] = view_->ScrollGeometryEpoch();
    capturedScrollRevision_[slot] = revision_;
    capturedScrollEpoch_[slot] = epoch_;
    scrollAcceptedMetres_[slot] = scrollAcceptedPathMetres_[slot] = 0;
    scrollLastDirection_[slot] = scrollDirectionChanges_[slot] = 0;
    if (resultOnList) SetBackgroundOwner(index, kNaturalRoute, 0);
    view_->UpdateStatus("接触滚动 · 可往返，离开结束", kModeText);
  }
  // 19. Accepted motion.
  if (result.Kind == GestureScrollEventKind::Started || result.Kind == GestureScrollEventKind::Delta) {
    AccumulateAcceptedScroll(result.DeltaMetres, index, scrollAcceptedMetres_, scrollAcceptedPathMetres_,
                             scrollLastDirection_, scrollDirectionChanges_);
  } else if (result.Kind == GestureScrollEventKind::Cancelled) {
    engine::SaturatingIncrement(report_.scrollCancelled);
  }

  // 20. The delta: the list through its motion model, while this hand drives it; anything else directly.
  const std::string_view viewportKey = resultSource.empty() ? std::string_view(source) : resultSource;
  // The owned source was looked up in 12; only a start (18) touches the view or the record since.
  const bool viewportRead = owned && !result.DidStart() && viewportKey == source;
  if (viewportRead ? capturedResolved : view_->TryGetScrollViewport(viewportKey, scrollViewportScratch_)) {
    evidence.viewportValid = true;
    evidence.offsetMetres = scrollViewportScratch_.offsetMetres;
    evidence.overflowMetres = scrollViewportScratch_.overflowMetres;
  }
  const double delta = result.DeltaMetres;
  const bool deltaOffered = std::isfinite(delta) && delta != 0.0 && !resultSource.empty();
  if (deltaOffered) {
    bool applied = false;
    if (resultOnList) {
      if (result.Phase() == GestureScrollPhase::Sweeping && result.Owner() == static_cast<GestureHand>(index) &&
          BackgroundOwnedBy(index, kNaturalRoute, 0)) {
        applied = view_->ApplyBackgroundScrollDelta(static_cast<float>(delta), now);
      }
    } else {
      applied = view_->ApplyScrollDelta(resultSource, static_cast<float>(delta));
    }
    if (applied) {
      engine::SaturatingIncrement(report_.scrollDeltaFrames);
      evidence.appliedDeltaMetres = static_cast<float>(delta);
    }
  }
  // Without a delta nothing moved since the first query, which then answers for after as well.
  if (evidence.viewportValid && (!deltaOffered || view_->TryGetScrollViewport(viewportKey, scrollViewportScratch_))) {
    evidence.appliedOffsetValid = true;
    evidence.offsetAfterMetres = scrollViewportScratch_.offsetMetres;
  }

  // 21. The list let go: it coasts after a reliable exit and stops on any other end.
  if (ownedBackground && BackgroundOwnedBy(index, kNaturalRoute, 0)) {
    if (result.CanStartInertia()) {
      view_->ReleaseBackgroundScroll(now);
      ClearBackgroundOwner();
    } else if (result.Termination != GestureScrollTermination::None) {
      CancelBackgroundMotion(result.Reason);
    }
  }

  // 22. Rows: every transition, otherwise at most every 0.1 s.
  const bool transition = result.Kind != GestureScrollEventKind::None && result.Kind != GestureScrollEventKind::Delta;
  if (transition) {
    EntryEvent(EventKind(result.Kind), result.Reason, resultSource, {}, HandName(index), 0);
  }
  if (transition || now >= nextScrollObservation_[slot]) {
    nextScrollObservation_[slot] = now + kObservationInterval;
    WriteScrollRow(evidence, result, transition);
  }

  outcome.DidStart = result.DidStart();
  outcome.SuppressAttach = result.SuppressAttach;
  // A button under the fingertip blocks the sweep so that the button can be tapped: the refusal's
  // forced suppression must not then take the tap away from a hand that holds no scroll.
  const bool buttonOnlyRefusal =
      onButton && !owned && result.Reason == "INPUT_BLOCKED" && !result.Snapshot.IsActive();
  outcome.SuppressTap = result.SuppressTap && !buttonOnlyRefusal;
  return outcome;
}

void OxuGestureWorkspaceRuntime::WriteScrollRow(const ScrollFrameEvidence& evidence, const GestureScrollResult& result,
                                                bool transition) {
  const auto slot = static_cast<std::size_t>(evidence.index);
  report::ScrollStatus& row = lastNaturalScrollStatus_[slot];
  hasNaturalScrollStatus_[slot] = true;
  row.seconds = evidence.now - started_;
  row.deltaMetres = result.DeltaMetres;
  row.inputIntervalMilliseconds = evidence.intervalMilliseconds;
  row.cumulativeAcceptedMetres = scrollAcceptedMetres_[slot];
  row.cumulativeAcceptedPathMetres = scrollAcceptedPathMetres_[slot];
  row.directionChanges = scrollDirectionChanges_[slot];
  row.operation = scrollOperation_[slot];
  row.hand.assign(HandName(evidence.index));
  row.source.assign(evidence.scrollKey);
  row.phase.assign(ScrollPhaseName(result.Phase()));
  row.reason.assign(result.Reason);
  row.viewportValid = evidence.viewportValid;
  row.scrollViewport.assign(evidence.viewportValid ? std::string_view(scrollViewportScratch_.logicalKey) : "");
  row.sourceIdentity.assign(evidence.viewportValid ? std::string_view(scrollViewportScratch_.identity) : "");
  row.geometryEpoch = evidence.viewportValid ? scrollViewportScratch_.geometryEpoch : 0;
  row.scrollOffsetMetres = evidence.offsetMetres;
  row.scrollOverflowMetres = evidence.overflowMetres;
  row.appliedOffsetValid = evidence.appliedOffsetValid;
  row.scrollOffsetAfterMetres = evidence.offsetAfterMetres;
  row.appliedDeltaMetres = evidence.appliedDeltaMetres;
  row.workspaceRevision = revision_;
  row.calibrationEpoch = epoch_;
  row.capturedScrollViewport.assign(capturedScrollViewport_[slot]);
  row.capturedSourceIdentity.assign(capturedScrollIdentity_[slot]);
  row.capturedGeometryEpoch = capturedScrollGeometry_[slot];
  row.capturedWorkspaceRevision = capturedScrollRevision_[slot];
  row.capturedCalibrationEpoch = capturedScrollEpoch_[slot];
  row.reliable = evidence.contactValid;
  row.blocked = evidence.blocked;
  row.contact = evidence.hit != nullptr;
  row.suppressesAttach = result.SuppressAttach;
  row.suppressesTap = result.SuppressTap;
  row.headPosition = evidence.head;
  row.rawWrist = evidence.rawWrist;
  row.surfaceOrigin = evidence.surfaceOrigin;
  row.axis = evidence.surfaceAxis;
  const auto* hit = evidence.hit;
  row.contactKey.assign(hit ? std::string_view(hit->key) : std::string_view());
  row.contactPart.assign(hit ? hit->pointKind : std::string_view());
  row.contactPhase.assign(hit ? hit->phase : std::string_view());
  row.contactDepthMetres = hit ? hit->signedDepthMetres : 0.0F;
  row.rawContactPoint = hit ? ToEngine(hit->rawPoint) : engine::Vector3::zero;
  const OxuWorkspaceContactResolver& resolver = *evidence.resolver;
  row.contactResolverReason.assign(resolver.LastReason());
  row.previousContactKey.assign(resolver.PreviousContactKey());
  row.previousContactPart.assign(resolver.PreviousContactPart());
  row.previousContactProbeReason.assign(resolver.PreviousContactProbeReason());
  row.previousContactRawPoint = ToEngine(resolver.PreviousContactRawPoint());
  row.previousContactDepthMetres = resolver.PreviousContactDepth();
  row.previousContactPointValid = resolver.PreviousContactPointValid();
  row.previousContactContainsXY = resolver.PreviousContactContainsXY();
  row.motionPointIdentity.assign(evidence.motionIdentity);
  row.rawMotionPoint = evidence.motionPoint;
  row.gesturePoseKnown = evidence.poseKnown;
  row.currentContactObservation = true;
  report_.AddScrollObservation(row);
  if (transition) report_.AddScrollTransition(row);
}

// ---- Interruption -----------------------------------------------------------------------------------

void OxuGestureWorkspaceRuntime::InterruptNaturalScroll(std::string_view reason) {
  const std::optional<GestureHand> owner = scrolls_.Owner();
  scrollSourceScratch_.assign(scrolls_.OwnerSource());
  const GestureScrollResult result = scrolls_.Interrupt(reason);
  if (!owner) return;
  const int index = static_cast<int>(*owner);
  const auto slot = static_cast<std::size_t>(index);
  const bool background = scrollSourceScratch_ == kBackgroundList;
  CountNaturalScrollReason(reason, background, background);
  engine::SaturatingIncrement(report_.scrollCancelled);
  // The list stops with the sweep that drove it, as it does when the recogniser cancels one.
  if (background && BackgroundOwnedBy(index, kNaturalRoute, 0)) CancelBackgroundMotion(reason);

  report::ScrollStatus row;
  if (hasNaturalScrollStatus_[slot]) {
    const report::ScrollStatus& last = lastNaturalScrollStatus_[slot];
    row.rawWrist = last.rawWrist;
    row.rawMotionPoint = last.rawMotionPoint;
    row.contactKey = last.contactKey;
    row.contactPart = last.contactPart;
  }
  row.seconds = frameNow_ - started_;
  row.hand = std::string(HandName(index));
  row.source = scrollSourceScratch_;
  row.scrollViewport = scrollSourceScratch_;
  row.phase = std::string(ScrollPhaseName(result.Phase()));
  row.reason = std::string(reason);
  row.operation = scrollOperation_[slot];
  row.capturedScrollViewport = capturedScrollViewport_[slot];
  row.capturedSourceIdentity = capturedScrollIdentity_[slot];
  row.capturedGeometryEpoch = capturedScrollGeometry_[slot];
  row.capturedWorkspaceRevision = capturedScrollRevision_[slot];
  row.capturedCalibrationEpoch = capturedScrollEpoch_[slot];
  row.workspaceRevision = revision_;
  row.calibrationEpoch = epoch_;
  row.cumulativeAcceptedMetres = scrollAcceptedMetres_[slot];
  row.cumulativeAcceptedPathMetres = scrollAcceptedPathMetres_[slot];
  row.directionChanges = scrollDirectionChanges_[slot];
  row.suppressesAttach = result.SuppressAttach;
  row.suppressesTap = result.SuppressTap;
  row.currentContactObservation = false;
  row.previousContactProbeReason = "DIRECT_INTERRUPT_NO_CURRENT_CONTACT_SAMPLE";
  report_.AddScrollTransition(std::move(row));
}

bool OxuGestureWorkspaceRuntime::OwnsNaturalScroll(int index) const {
  return scrolls_.Owner() == static_cast<GestureHand>(index);
}

std::optional<std::string_view> OxuGestureWorkspaceRuntime::NonBodyScrollPhase() const {
  const auto& source = scrolls_.ShownSource();
  if (source && Keys::StartsWith(*source, "content:")) return std::nullopt;
  const GestureScrollPhase phase = scrolls_.Phase();
  if (phase != GestureScrollPhase::ContactCandidate && phase != GestureScrollPhase::Sweeping) return std::nullopt;
  return ScrollPhaseName(phase);
}

std::string_view OxuGestureWorkspaceRuntime::NaturalScrollSource() const { return scrolls_.OwnerSource(); }

bool OxuGestureWorkspaceRuntime::NaturalScrollActive() const {
  return scrolls_.Owner().has_value() || scrolls_.Phase() == GestureScrollPhase::ContactCandidate;
}

// ---- The background list's driver ---------------------------------------------------------------------

bool OxuGestureWorkspaceRuntime::BackgroundOwnedBy(int side, std::string_view route, std::uint64_t operation) const {
  if (backgroundInputSide_ != side || backgroundInputRoute_ != route) return false;
  // The natural route carries no operation; a ray's must be the one that took the list.
  return backgroundInputOperation_ == (route == kNaturalRoute ? 0 : operation);
}

void OxuGestureWorkspaceRuntime::SetBackgroundOwner(int side, std::string_view route, std::uint64_t operation) {
  backgroundInputSide_ = side;
  backgroundInputRoute_ = route == kNaturalRoute ? kNaturalRoute : std::string_view("ray");
  backgroundInputOperation_ = route == kNaturalRoute ? 0 : operation;
}

void OxuGestureWorkspaceRuntime::ClearBackgroundOwner() {
  backgroundInputSide_ = -1;
  backgroundInputRoute_ = {};
  backgroundInputOperation_ = 0;
}

void OxuGestureWorkspaceRuntime::CancelBackgroundMotion(std::string_view reason) {
  if (view_) view_->CancelBackgroundScroll(reason, true);
  ClearBackgroundOwner();
}

// ---- Sums and counts -----------------------------------------------------------------------------------

void OxuGestureWorkspaceRuntime::AccumulateAcceptedScroll(double delta, int side, std::array<double, 2>& signedSums,
                                                          std::array<double, 2>& pathSums,
                                                          std::array<std::int32_t, 2>& lastDirections,
                                                          std::array<std::int32_t, 2>& reversals) {
  if (!(std::fabs(delta) > kAcceptedDeltaFloor) || side < 0 || side > 1) return;
  const auto slot = static_cast<std::size_t>(side);
  signedSums[slot] += delta;
  pathSums[slot] += std::fabs(delta);
  const std::int32_t sign = delta > 0 ? 1 : -1;
  if (lastDirections[slot] != 0 && lastDirections[slot] != sign) engine::SaturatingIncrement(reversals[slot]);
  lastDirections[slot] = sign;
}

void OxuGestureWorkspaceRuntime::CountNaturalScrollReason(std::string_view reason, bool background, bool owned) {
  report_.CountScrollReason(reason, background, owned);
}

void OxuGestureWorkspaceRuntime::ClearNaturalScrollEvidence(int index) {
  const auto slot = static_cast<std::size_t>(index);
  scrollOperation_[slot] = 0;
  scrollAcceptedMetres_[slot] = scrollAcceptedPathMetres_[slot] = 0;
  scrollLastDirection_[slot] = scrollDirectionChanges_[slot] = 0;
  capturedScrollViewport_[slot].clear();
  capturedScrollIdentity_[slot].clear();
  capturedScrollGeometry_[slot] = capturedScrollRevision_[slot] = capturedScrollEpoch_[slot] = 0;
}

}  // namespace oxu
