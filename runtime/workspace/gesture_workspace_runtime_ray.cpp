// The ray pointer in the runtime: created at start, given the context token and the view's ray
// surfaces as bindings, read once per hand and frame, its readings kept and reported, its feedback
// refreshed after the frame's input. Turning readings into ray pinch frames and acting on their
// results is the ray routing's (..._ray_routing.cpp, ..._ray_results.cpp).
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "runtime/workspace/gesture_workspace_runtime.h"
#include "runtime/hands/workspace_hands.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

namespace {

using Binding = OxuWorkspaceRayInput::SurfaceBinding;

// How often a hand's ray reading is written as a row while nothing happens.
constexpr double kRayRowSeconds = 0.1;

}  // namespace

// Does nothing without hands, so rayInput_ is left unset here and the other ray methods have to
// check it before use. The rig is built first because Configure gets only a raw pointer;
// rayHandRig_ keeps the ownership.
void OxuGestureWorkspaceRuntime::CreateRayInput() {
  if (!hands_) return;
  rayInput_ = gameObject()->AddComponent<OxuWorkspaceRayInput>();
  rayHandRig_ = std::make_unique<OxuWorkspaceRayHandRig>(*hands_);
  rayInput_->Configure(rayHandRig_.get());
  rayReportSource_ = std::make_unique<OxuRayInputReportSource>(rayInput_);
}

// Returns a pointer into the open picker's snapshot, not a copy, and null when there is no view or
// no open picker. Use it at once, as PrepareRayInput does by copying the text into the context
// token.
const std::string* OxuGestureWorkspaceRuntime::PickerTransactionId() const {
  const SafariPickerSnapshot* open = view_ ? view_->picker.Snapshot() : nullptr;
  return open ? &open->transactionId : nullptr;
}

// Hands out the next slot of the reused binding list, adding an element only when every existing
// one is taken. Fill the returned reference before calling again, since growing the list can move
// its elements. A new Binding field needs a reset here too, or its last value leaks into another
// surface.
OxuWorkspaceRayInput::SurfaceBinding& OxuGestureWorkspaceRuntime::NextRayBinding() {
  // The bindings past the count are last refresh's, reset here so their texts keep their capacity.
  if (rayBindingCount_ == rayBindings_.size()) rayBindings_.emplace_back();
  Binding& binding = rayBindings_[rayBindingCount_++];
  binding.key.clear();
  binding.identity.clear();
  binding.contextToken.clear();
  binding.surface = nullptr;
  binding.region = engine::Rect();
  binding.active = true;
  binding.blocksBehind = false;
  binding.generation = 0;
  binding.hitPriority = 0;
  // One bit per hand: 1 is hand 0 (left), 2 is hand 1 (right), so 3 lets both hands hit the
  // surface.
  binding.sideMask = 3;
  binding.allowScrollContinuation = false;
  binding.scrollProjectionOnly = false;
  return binding;
}

// Null, surfaceless and inactive records are skipped before a slot is taken, so they leave no
// blank binding in the list. view_ is used unchecked below; PrepareRayInput has tested it before
// calling.
void OxuGestureWorkspaceRuntime::AddRayBinding(const RaySurfaceInfoPtr& info, std::uint32_t sideMask) {
  if (!info || !info->surface || !info->active) return;
  Binding& binding = NextRayBinding();
  binding.key.assign(info->key);
  binding.identity.assign(info->identity);
  // The token joins context and identity, as in "settings:4/abc", so the same surface gets a
  // different token once the context changes.
  binding.contextToken.assign(rayContextToken_).append("/").append(info->identity);
  binding.surface = info->surface;
  binding.region = info->region;
  binding.active = info->active;
  binding.blocksBehind = info->blocksRay;
  binding.hitPriority = info->priority;
  binding.sideMask = static_cast<std::int32_t>(sideMask);
  // The condition is (slider and settings open). Such a slider carries the settings session as its
  // generation, so a new revision of its record does not change it in the middle of an adjustment;
  // everything else carries the record's revision.
  binding.generation = info->slider && view_->settingsOpen ? settingsSession_ : info->revision;
}

// Sets the context on every call but rebuilds the bindings only when something they depend on has
// changed. ProcessRayHand calls it for each hand, so the second call in a frame normally takes the
// short path.
void OxuGestureWorkspaceRuntime::PrepareRayInput() {
  if (!rayInput_ || !view_) return;
  const bool manual = originRecovery_.RequiresManualRecovery();
  const bool settings = view_->settingsOpen;
  const auto picker = PickerTransactionId();
  // The order is the priority: manual recovery wins over open settings, settings over the picker,
  // and the plain workspace comes last. The number or id in the token makes a reopened panel or a
  // new recovery a different context, which also forces a rebuild below.
  if (manual) {
    rayContextToken_.assign("notification-recovery:").append(std::to_string(notificationRecoveryInputGeneration_));
  } else if (settings) {
    rayContextToken_.assign("settings:").append(std::to_string(settingsSession_));
  } else if (picker) {
    rayContextToken_.assign("picker:").append(*picker);
  } else {
    rayContextToken_.assign("workspace");
  }
  // While settings are open outside manual recovery, the settings session takes the place of the
  // calibration epoch. HandleRay makes the same choice when it checks a result's CalibrationEpoch,
  // so change both together or valid clicks will be refused.
  rayInput_->SetContext(revision_, settings && !manual ? settingsSession_ : epoch_, rayContextToken_);

  const int holding = RayHoldingHand();
  const std::uint64_t revision = view_->RaySurfaceRevision();
  // The bindings still stand only if context, surface revision and holding hand all match the last
  // build. The holding hand counts because it decides the side masks.
  if (raySurfaceBindingKnown_ && rayContextToken_ == raySurfaceBindingContext_ &&
      revision == boundRaySurfaceRevision_ && holding == rayHeldBindingSide_) {
    rayInput_->RefreshSurfaces();
    return;
  }

  rayBindingCount_ = 0;
  if (manual) {
    RaySurfaceInfoPtr recenter;
    // During manual recovery the recentre button is the one surface bound, so neither hand can hit
    // anything else.
    if (view_->TryGetRaySurface("button:recenter", recenter)) AddRayBinding(recenter, 3);
  } else {
    // Held for the build (later queries may replace the view's list), then let go so that records
    // nobody else holds can be rewritten in place by the next refresh.
    const auto& published = view_->RaySurfaceList();
    rayHeldSurfaces_.assign(published.begin(), published.end());
    const auto& surfaces = rayHeldSurfaces_;
    if (holding < 0) {
      for (const auto& info : surfaces) AddRayBinding(info, 3);
    } else {
      // A held card's hand sees only where the card can land, the recovery buttons and the
      // scroll-only viewports; the other hand everything but the drop surfaces.
      RayPinchSnapshot& held = raySnapshots_[static_cast<std::size_t>(holding)].held;
      // The snapshot is written into a per-hand member that is reused from build to build. Without
      // a source there is nothing to drop, so no drop surfaces are added.
      rayPinches_.SnapshotFor(static_cast<GestureHand>(holding), held);
      if (held.Source) {
        const std::string_view identity = held.InstanceIdentity ? std::string_view(*held.InstanceIdentity) : "";
        for (const auto& drop : view_->GetRayDropSurfaces(*held.Source, identity)) AddRayBinding(drop, 1U << holding);
      }
      for (const auto& info : surfaces) {
        // With the left hand (0) holding, drop surfaces get mask 1, ordinary surfaces 1 << 1 = 2,
        // and recovery buttons 3. With the right hand holding, the first two swap.
        if (info) AddRayBinding(info, IsRayRecoveryButton(info->key) ? 3U : 1U << (1 - holding));
      }
    }
    // Marks where the viewport bindings begin. Many surfaces can share one viewport, and the
    // search below starts here so that it is bound once; an ordinary surface with the same key
    // does not count as a duplicate.
    const std::size_t targets = rayBindingCount_;
    for (const auto& info : surfaces) {
      if (!info) continue;
      ScrollViewportInfo& viewport = rayViewportScratch_;
      if (!view_->TryGetScrollViewport(info->key, viewport)) continue;
      bool seen = false;
      for (std::size_t i = targets; i < rayBindingCount_ && !seen; ++i) {
        seen = rayBindings_[i].key == viewport.logicalKey;
      }
      if (seen) continue;
      // The side mask stays at the default 3, so a hand that holds a card can still reach the
      // viewport. The generation is the list revision read before the build, not that of the
      // surface that led here.
      Binding& binding = NextRayBinding();
      binding.key.assign(viewport.logicalKey);
      binding.identity.assign(viewport.identity);
      binding.contextToken.assign(rayContextToken_).append("/").append(viewport.identity);
      binding.surface = viewport.viewport;
      binding.region = viewport.region;
      binding.active = true;
      binding.allowScrollContinuation = true;
      binding.scrollProjectionOnly = true;
      binding.generation = revision;
    }
    rayHeldSurfaces_.clear();
  }
  // Cuts off bindings left from a longer earlier build, since the whole list is passed on. If 12
  // were bound before and 9 now, the last 3 would otherwise stay hittable.
  rayBindings_.resize(rayBindingCount_);
  rayInput_->RefreshSurfaces(rayBindings_);
  raySurfaceBindingContext_ = rayContextToken_;
  raySurfaceBindingKnown_ = true;
  rayHeldBindingSide_ = holding;
  // Read again after the build, so that a revision raised by the build's own queries does not
  // count as a change on the next call.
  boundRaySurfaceRevision_ = view_->RaySurfaceRevision();
}

// The order matters: bindings first, then the capture state, then the read that depends on both.
// The reading is passed on even when TryRead fails, with valid telling the two cases apart.
void OxuGestureWorkspaceRuntime::ProcessRayHand(int index, const Sample& sample, double now) {
  if (!rayInput_ || index < 0 || index > 1) return;
  PrepareRayInput();
  std::string& viewportKey = rayCapturedViewportKeys_[static_cast<std::size_t>(index)];
  // Emptied first so that a viewport key from an earlier frame is not passed on when nothing is
  // captured now.
  viewportKey.clear();
  const bool captured = RayPointerCaptured(index, sample, viewportKey);
  rayInput_->SetCapturedScrollPointer(index, viewportKey, captured);
  RayObservation& observation = rayReadings_[static_cast<std::size_t>(index)];
  const bool valid = rayInput_->TryRead(index, &sample, true, observation);
  ProcessRayObservation(index, sample, observation, valid, now);
}

// Timing is updated on every call, but a row is written only for a change or when the hand's next
// periodic row is due.
void OxuGestureWorkspaceRuntime::RecordRayRead(int index, const RayObservation& observation,
                                               const RayPinchResult& result, bool phaseChanged, double now) {
  auto& next = nextRayObservation_[static_cast<std::size_t>(index)];
  double& last = lastRayInputTime_[static_cast<std::size_t>(index)];
  // Measures from the previous read, not the previous row, because last moves on before the early
  // return. Reads at 12.000 and 12.014 give 14 ms; the first read and a clock that steps back give
  // 0.
  const double interval = std::isfinite(last) ? std::max(0.0, now - last) * 1000.0 : 0.0;
  last = now;
  const bool edge = observation.selectedThisRead || observation.unselectedThisRead;
  // A rejection is routine only if no select edge came with it and the phase stayed the same;
  // otherwise it is written at once.
  bool periodic = result.Kind == RayPinchEventKind::None || result.Kind == RayPinchEventKind::ScrollDelta ||
                  (result.Kind == RayPinchEventKind::Rejected && !edge && !phaseChanged);
  if (result.Kind == RayPinchEventKind::Rearmed && !phaseChanged) {
    ++report_.diagnostics.repeatedRayRearmsSuppressed;
    periodic = true;
  }
  // After a row at 5.00 a periodic read at 5.05 is dropped. A change at 5.05 is written all the
  // same and moves the next periodic row to 5.15.
  if (periodic && now < next) return;
  next = now + kRayRowSeconds;
  report::RayStatus row;
  row.phase.assign(ToString(result.Snapshot.Phase));
  row.eventKind.assign(ToString(result.Kind));
  row.operation = result.OperationId();
  row.holdProgress = result.Snapshot.HoldProgress;
  row.deltaMetres = result.DeltaMetres;
  if (result.Target()) row.target = *result.Target();
  row.seconds = now - started_;
  row.hand = index == 0 ? "Left" : "Right";
  // The recogniser's reason, source and identity come first; the observation fills in where the
  // result has none, so rows written while idle still show what the ray points at.
  row.reason = result.Reason.empty() ? observation.reason : result.Reason;
  row.source = result.Source() ? *result.Source() : observation.targetKey;
  row.sourceIdentity = result.InstanceIdentity() ? *result.InstanceIdentity() : observation.targetIdentity;
  row.inputIntervalMilliseconds = interval;
  row.valid = observation.valid;
  row.pinched = observation.pinchCurrent;
  row.selected = observation.selectedThisRead;
  row.unselected = observation.unselectedThisRead;
  row.hasHit = observation.hasTarget;
  row.suppressesContact = raySuppressesContact_[static_cast<std::size_t>(index)];
  row.selectSequence = observation.selectSequence;
  row.unselectSequence = observation.unselectSequence;
  row.capturedWorkspaceRevision = observation.workspaceRevision;
  row.capturedCalibrationEpoch = observation.calibrationEpoch;
  row.pointerOrigin = observation.actualPointerOrigin;
  row.pointerDirection = observation.actualPointerDirection;
  row.rawPointerOrigin = observation.rawPointerOrigin;
  row.rawPointerDirection = observation.rawPointerDirection;
  row.worldHit = observation.worldHit;
  row.rawWrist = observation.rawWrist;
  if (const auto head = HeadPose()) {
    row.rawHeadForward = head->rotation * engine::Vector3::forward;
    row.rawHeadUp = head->rotation * engine::Vector3::up;
  }
  row.pointerStabilityReason = observation.pointerStabilityReason;
  row.pointerPositionOffsetMetres = observation.pointerPositionOffsetMetres;
  row.pointerDirectionOffsetDegrees = observation.pointerDirectionOffsetDegrees;
  row.activeCapturePointer = observation.activeCapturePointer;
  const auto slot = static_cast<std::size_t>(index);
  row.cumulativeAcceptedScrollMetres = rayAcceptedMetres_[slot];
  row.cumulativeAcceptedScrollPathMetres = rayAcceptedPathMetres_[slot];
  row.scrollDirectionChanges = rayDirectionChanges_[slot];
  row.capturedGeometryEpoch = result.Snapshot.SourceGeometryEpoch;
  // The viewport and projection fields keep their defaults unless this hand resolved them, so read
  // the projection values together with their valid flags.
  if (rayViewportResolved_[slot]) {
    const ScrollViewportInfo& viewport = rayViewports_[slot];
    row.scrollViewport = viewport.logicalKey;
    row.scrollIdentity = viewport.identity;
    row.scrollOverflowMetres = viewport.overflowMetres;
    row.scrollOffsetMetres = viewport.offsetMetres;
  }
  if (rayProjected_[slot]) {
    const OxuWorkspaceRayInput::ScrollProjection& projection = rayProjections_[slot];
    row.scrollProjectionValid = projection.valid;
    row.scrollProjectionWithinFinite = projection.withinFinite;
    row.rawScrollProjectionValid = projection.rawProjectionValid;
    row.scrollLocalMetres = projection.localPointMetres;
    row.rawScrollLocalMetres = projection.rawLocalPointMetres;
  }
  // An absent point is written as zero, so a zero in the row can mean either no scroll start or a
  // start at the local origin.
  const auto point = [](const std::optional<GesturePoint>& p) {
    return p ? engine::Vector3(static_cast<float>(p->X), static_cast<float>(p->Y), static_cast<float>(p->Z))
             : engine::Vector3::zero;
  };
  row.scrollStartLocalMetres = point(result.Snapshot.ScrollStartPointerLocalPosition);
  row.scrollStartStableLocalMetres = point(result.Snapshot.ScrollStartStablePointerLocalPosition);
  // This must come before the next call, which moves the row away. Changes go to both lists,
  // periodic rows only to the observations.
  if (!periodic) report_.AddRayTransition(row);
  report_.AddRayObservation(std::move(row));
}

// Makes the next PrepareRayInput rebuild all bindings even if context, revision and holding hand
// are unchanged. HandleRay uses it when a frozen hold resumes.
void OxuGestureWorkspaceRuntime::ForgetRaySurfaceBinding() {
  raySurfaceBindingKnown_ = false;
  raySurfaceBindingContext_.clear();
}

void OxuGestureWorkspaceRuntime::RefreshRayFeedback() {
  if (rayInput_) rayInput_->RefreshCurrentFeedback();
}

}  // namespace oxu
