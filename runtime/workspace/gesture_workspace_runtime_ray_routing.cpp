// Ray routing: each hand's ray observation becomes one ray pinch frame with the grants and stamps
// of arbitration; the recogniser's result goes to the result handling, and a hand its ray owns
// takes no near-field input in that frame.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "runtime/runtime_math.h"
#include "runtime/workspace/gesture_workspace_runtime.h"
#include "view/workspace/mock_workspace_view.h"

namespace oxu {

namespace {

// How far along the filtered ray a target-less frame puts its proxy.
constexpr float kProxyReachMetres = 0.6F;
// An axis shorter than this has no direction.
constexpr float kAxisSquaredMinimum = 1e-8F;

GesturePoint Point(const engine::Vector3& v) { return GesturePoint{v.x, v.y, v.z}; }

// Puts every member of `fields` back to its default but hands the listed members' old values
// back, so a record rebuilt each frame keeps its texts' storage; the caller sets those members.
template <typename Fields, typename... Members>
void ResetKeepingStorage(Fields& fields, Members Fields::*... members) {
  // The swap carries the listed members through the move and gives the rest their defaults. A
  // listed member that the caller then neither sets nor resets still holds last frame's value.
  Fields fresh;
  (std::swap(fresh.*members, fields.*members), ...);
  fields = std::move(fresh);
}

using runtime_math::AssignText;

engine::Vector3 Vector(const GesturePoint& p) {
  return {static_cast<float>(p.X), static_cast<float>(p.Y), static_cast<float>(p.Z)};
}

// An empty prefix matches every text, and a text shorter than the prefix never matches.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A page body: its scroll moves with the page, so the recogniser discounts rigid page motion.
bool IsBodyScrollKey(std::string_view key) { return StartsWith(key, "content:"); }

}  // namespace

// These keys stay selectable while a picker is open, because the admission test in
// ProcessRayObservationCore lets them through. The match is exact, so a button with a similar name
// does not qualify.
bool OxuGestureWorkspaceRuntime::IsRayRecoveryButton(std::string_view key) {
  return key == "button:settings" || key == "button:recenter" || key == "button:recalibrate" || key == "button:end";
}

// The result is the hand's index, or -1 when neither hand's ray owns the layout.
int OxuGestureWorkspaceRuntime::RayHoldingHand() const {
  const auto owner = rayPinches_.LayoutOwner();
  return owner ? static_cast<int>(*owner) : -1;
}

// True only while an active candidate or scroll still holds a viewport that is allowed, current
// and unobstructed. viewportKey is filled as soon as the snapshot names a viewport, even if a
// later test fails, so callers must go by the return value and not by the text.
bool OxuGestureWorkspaceRuntime::RayPointerCaptured(int index, const Sample& sample, std::string& viewportKey) {
  if (index < 0 || index > 1) return false;
  // This query has its own snapshot buffer, so asking it does not overwrite the `before` and
  // `after` records that frame processing compares.
  RayPinchSnapshot& snapshot = raySnapshots_[static_cast<std::size_t>(index)].captured;
  rayPinches_.SnapshotFor(static_cast<GestureHand>(index), snapshot);
  if (snapshot.ScrollViewportKey) viewportKey = *snapshot.ScrollViewportKey;
  if (!view_ || !snapshot.IsActive() || !snapshot.ScrollViewportKey) return false;
  if (snapshot.Phase != RayPinchPhase::Scrolling && snapshot.Phase != RayPinchPhase::Candidate) return false;
  if (!OxuWorkspaceRayInput::ResponsiveScrollViewportAllowed(*snapshot.ScrollViewportKey)) return false;
  if (!OxuWorkspaceRayInput::RawSampleReliable(&sample) || sample.systemGesture) return false;
  // A snapshot from another workspace revision or calibration epoch describes a layout that has
  // since changed, so it no longer counts as a capture.
  if (snapshot.WorkspaceRevision != revision_ || snapshot.CalibrationEpoch != epoch_) return false;
  if (view_->settingsOpen || PickerTransactionId() || view_->IsAnimating()) return false;
  return view_->IsScrollViewportCurrent(*snapshot.ScrollViewportKey, snapshot.ScrollInstanceIdentity.value_or(""),
                                        snapshot.SourceGeometryEpoch);
}

// A running operation's own viewport takes precedence over whatever the ray hits now. A hand that
// scrolls "content:a" and drifts over "content:b" therefore still resolves "content:a". The hit
// target decides only when no viewport is held.
bool OxuGestureWorkspaceRuntime::TryResolveRayScrollViewport(const RayPinchSnapshot& snapshot,
                                                             const RayObservation& observation,
                                                             ScrollViewportInfo& viewport) {
  if (!view_) return false;
  const bool fromSnapshot = snapshot.IsActive() && snapshot.ScrollViewportKey && !snapshot.ScrollViewportKey->empty();
  std::string_view key;
  if (fromSnapshot) {
    key = *snapshot.ScrollViewportKey;
  } else if (observation.hasTarget) {
    key = observation.targetKey;
  } else {
    return false;
  }
  if (!view_->TryGetScrollViewport(key, viewport)) return false;
  // For a held viewport the key alone is not enough: one rebuilt under the same key has another
  // identity and is refused. `viewport` may already be filled when this returns false.
  return !fromSnapshot || (viewport.logicalKey == *snapshot.ScrollViewportKey &&
                           snapshot.ScrollInstanceIdentity && viewport.identity == *snapshot.ScrollInstanceIdentity);
}

void OxuGestureWorkspaceRuntime::ProcessRayObservation(int index, const Sample& sample, RayObservation& observation,
                                                       bool valid, double now) {
  if (!view_ || !rayInput_ || index < 0 || index > 1) return;
  const auto slot = static_cast<std::size_t>(index);
  RayPinchSnapshot& snapshot = raySnapshots_[slot].observed;
  // Read before the recogniser is updated, so the phase used below is the one the previous frame
  // left behind.
  rayPinches_.SnapshotFor(static_cast<GestureHand>(index), snapshot);
  ScrollViewportInfo& viewport = rayViewports_[slot];
  OxuWorkspaceRayInput::ScrollProjection& projection = rayProjections_[slot];
  const bool resolved = TryResolveRayScrollViewport(snapshot, observation, viewport);
  // `resolved` has to be tested first, because the key and identity passed on come from that
  // lookup. When this fails the core receives a null projection, so stale contents of the per-hand
  // buffer are not used.
  const bool projected = resolved && rayInput_->TryProjectScrollViewport(index, viewport.logicalKey, viewport.identity,
                                                                         view_->RaySurfaceRevision(), projection);
  // A scroll that runs or may begin needs the raw ray on the viewport's plane too.
  const RayPinchPhase phase = snapshot.Phase;
  // Idle and hovering hands need the projection only once they pinch. An idle ray resting on a
  // page without a pinch stays valid when the projection fails, while the same ray with
  // pinchCurrent set does not.
  const bool needed = resolved && (phase == RayPinchPhase::Candidate || phase == RayPinchPhase::AwaitSecondPinch ||
                                   phase == RayPinchPhase::Scrolling ||
                                   ((phase == RayPinchPhase::Idle || phase == RayPinchPhase::Hover) &&
                                    observation.pinchCurrent));
  // An invalid frame reaches the recogniser with an unknown selection, not a released one, so
  // losing the projection is not reported as the user letting go.
  if (needed && !(projected && projection.rawProjectionValid)) {
    observation.reason = "CAPTURE_PROJECTION_UNAVAILABLE";
    valid = false;
  }
  ProcessRayObservationCore(index, sample, observation, valid, now, projected ? &projection : nullptr);
}

// `observation` is the hand's stored reading, edited in place.
void OxuGestureWorkspaceRuntime::ProcessRayObservationCore(int index, const Sample& sample, RayObservation& observation,
                                                           bool valid, double now,
                                                           const OxuWorkspaceRayInput::ScrollProjection* projection) {
  // The order below matters. Unusable targets are removed first, then surface, projection and
  // grants are worked out from what is left, then the recogniser is updated once, and only after
  // its result has been handled is it decided whether the ray owns the hand.
  if (!view_ || index < 0 || index > 1) return;
  const auto slot = static_cast<std::size_t>(index);
  const auto hand = static_cast<GestureHand>(index);
  const bool manual = originRecovery_.RequiresManualRecovery();
  const bool settings = view_->settingsOpen;
  const auto picker = PickerTransactionId();
  RayPinchSnapshot& before = raySnapshots_[slot].before;
  // Grants and geometry are judged against this state from before the update; `after` is read near
  // the end, and the two phases are compared for the record.
  rayPinches_.SnapshotFor(hand, before);

  // Origin recovery: only the recentre button, only for the hand that first aimed at it.
  if (manual) {
    const bool unusable = !CanUseCurrentHeadPose() || WorkspaceOutsideInteractionRange() || sample.systemGesture;
    const bool otherOwns = notificationRecoveryOwner_ >= 0 && notificationRecoveryOwner_ != index;
    // These cases invalidate the whole reading. Aiming at something other than the recentre button
    // removes only the target, so the pinch state stays known and a release can still be reported.
    if (unusable || otherOwns || recoveryTouch_[slot].held || !valid) {
      observation.hasTarget = false;
      observation.targetKey.clear();
      valid = false;
    } else if (observation.hasTarget && observation.targetKey != "button:recenter") {
      observation.hasTarget = false;
      observation.targetKey.clear();
    }
  }

  // Stale surfaces: a target published before the view's last refresh is dropped in this frame.
  RaySurfaceInfoPtr current;
  if (observation.hasTarget) {
    // Drop targets skip the identity and generation test and stay set even when no surface is
    // found. That is why later code tests `current` separately from hasTarget.
    const bool drop = StartsWith(observation.targetKey, "raydrop:");
    const bool found = view_->TryGetRaySurface(observation.targetKey, current);
    if (!drop) {
      // Sliders in open settings are stamped with the settings session, other surfaces with the
      // view's surface revision. With session 7 and revision 42, a slider reading of generation 7
      // passes and one of 42 is dropped; a button needs 42.
      const std::uint64_t expected = found && current->slider && settings ? settingsSession_ : view_->RaySurfaceRevision();
      if (!found || current->identity != observation.targetIdentity || observation.surfaceGeneration != expected) {
        observation.hasTarget = false;
        observation.targetKey.clear();
        observation.reason = "STALE_VIEW_SURFACE";
        current.reset();
      }
    }
  }
  if (!observation.hasTarget) current.reset();
  // UpdateRayDragPresentation reads the stored record later, so it must hold the target as edited
  // above. The address test avoids copying the record onto itself.
  if (&observation != &rayReadings_[slot]) rayReadings_[slot] = observation;
  rayFrameValid_[slot] = valid;

  // The surface the hand's operation started on.
  if (before.IsActive() || !current) {
    RaySurfaceInfoPtr source;
    // A running operation looks up its own source again instead of taking the surface now under
    // the ray. If the lookup fails, the surface locked earlier stays in place.
    if (before.Source && view_->TryGetRaySurface(*before.Source, source)) rayLockedSurfaces_[slot] = source;
  } else {
    rayLockedSurfaces_[slot] = current;
  }
  const RaySurfaceInfoPtr& locked = rayLockedSurfaces_[slot];

  // The scroll viewport and whether this frame's projection onto it is current.
  ScrollViewportInfo& viewport = rayViewports_[slot];
  // Resolved again because the target may have been dropped since ProcessRayObservation did this;
  // its answer could rest on a stale key.
  const bool viewportResolved = TryResolveRayScrollViewport(before, observation, viewport);
  rayViewportResolved_[slot] = viewportResolved;
  rayProjected_[slot] = projection != nullptr;
  // The projection counts only if it was made for this very viewport instance and at the present
  // surface revision. One made before a refresh would give local positions on a surface that has
  // moved on.
  bool projectionCurrent = viewportResolved && projection && projection->valid && projection->rawProjectionValid &&
                           projection->sourceKey == viewport.logicalKey &&
                           projection->sourceIdentity == viewport.identity &&
                           projection->generation == view_->RaySurfaceRevision();
  const bool captured = before.ScrollViewportKey && !before.ScrollViewportKey->empty();
  const bool bodyViewport = viewportResolved && IsBodyScrollKey(viewport.logicalKey);
  // A captured scroll is exempt, so a drag that began inside the text may carry on past its edge.
  if (projectionCurrent && view_->DemoActive() && !captured && bodyViewport && !projection->withinFinite) {
    projectionCurrent = false;  // in demo mode a page body starts a scroll only inside its text
  }
  RayPinchFrame::Fields& f = rayFrameFields_[slot];
  // Each of these five kept members is assigned or reset further down, on every path. A new early
  // branch must do the same, or last frame's key or scroll observation would leak into this one.
  ResetKeepingStorage(f, &RayPinchFrame::Fields::HitTargetKey, &RayPinchFrame::Fields::HitInstanceIdentity,
                      &RayPinchFrame::Fields::CurrentSourceInstanceIdentity, &RayPinchFrame::Fields::DropTargetKey,
                      &RayPinchFrame::Fields::ScrollObservation);
  if (projectionCurrent) {
    const auto frame = viewport.viewport->transform();
    RayPinchScrollObservation::Fields& o = rayScrollFields_[slot];
    ResetKeepingStorage(o, &RayPinchScrollObservation::Fields::ViewportKey,
                        &RayPinchScrollObservation::Fields::InstanceIdentity);
    AssignText(o.ViewportKey, viewport.logicalKey);
    AssignText(o.InstanceIdentity, viewport.identity);
    o.SourceValid = true;
    // The raw hit is the pointer position proper; the filtered hit and ray travel beside it in the
    // Stable members. Mixing the two would pair a position with a direction from a different ray.
    o.PointerLocalPosition = Point(projection->rawLocalPointMetres);
    o.RawPointerDirection = Point(observation.rawPointerRay.direction());
    // Without a valid orientation both wrist vectors keep their defaults, so no stale direction is
    // passed on.
    if (sample.rawWristOrientationValid) {
      o.RawWristForward = Point(sample.rawWristForward);
      o.RawWristUp = Point(sample.rawWristUp);
    }
    o.SurfaceOrigin = Point(frame->position());
    o.SurfaceRight = Point(frame->right());
    o.SurfaceUp = Point(frame->up());
    o.StablePointerLocalPosition = Point(projection->localPointMetres);
    o.ActiveCapturePointer = projection->activeCapturePointer;
    o.RawPointerOrigin = Point(observation.rawPointerRay.origin());
    o.CompensateRigidSurfaceMotion = bodyViewport;
    o.StablePointerOrigin = Point(observation.actualPointerRay.origin());
    o.StablePointerDirection = Point(observation.actualPointerRay.direction());
    // Once an observation exists it is overwritten in place, which keeps its storage; it is
    // created anew only after a frame without a current projection has reset it.
    if (f.ScrollObservation) {
      f.ScrollObservation->Assign(o);
    } else {
      f.ScrollObservation.emplace(o);
    }
  } else {
    f.ScrollObservation.reset();
  }

  // The first matching case wins. With epoch_ 5, settings closed and a scroll geometry epoch of 9,
  // a pinch on a plain button is stamped 5 and a hand with a captured viewport 9. The captured
  // hand keeps 9 even in a frame whose projection is missing, so a short dropout does not look
  // like a geometry change.
  const std::uint64_t geometryEpoch = manual                                ? epoch_
                                      : settings                            ? settingsSession_
                                      : !captured && !projectionCurrent ? epoch_
                                                                            : view_->ScrollGeometryEpoch();
  bool resumed = false;
  // A frozen hold can be picked up again while the pinch is still closed, with no new selection.
  // The deadline must lie strictly ahead of `now`, and the source must be the same instance under
  // the same revision and geometry; otherwise the hold would resume on something else.
  if (valid && observation.pinchCurrent && before.Phase == RayPinchPhase::Frozen && before.FreezeDeadline &&
      *before.FreezeDeadline > now && before.Source && before.InstanceIdentity) {
    std::string identity;
    if (view_->TryGetRaySourceIdentity(*before.Source, identity) && identity == *before.InstanceIdentity &&
        before.WorkspaceRevision == revision_ && before.SourceGeometryEpoch == geometryEpoch) {
      resumed = rayInput_->ResumeExistingHeldSelection(index);
    }
  }

  // Surface frame and scroll axis.
  engine::Vector3 axis = workspace_ ? workspace_->up() : engine::Vector3::up;
  engine::Vector3 origin = workspace_ ? workspace_->position() : engine::Vector3::zero;
  bool hasFrame = false;
  bool scrollSurface = false;
  if (locked && locked->surface) {
    // The threshold is on the squared length, so 1e-8 means an axis shorter than 0.0001. Such an
    // axis cannot be normalised usefully, and the workspace's up stays in use.
    if (locked->scrollAxisWorld.sqrMagnitude() > kAxisSquaredMinimum) axis = locked->scrollAxisWorld;
    origin = locked->surface->transform()->position();
    hasFrame = true;
    std::string& scrollKey = rayScrollKeys_[slot];
    OxuMockWorkspaceView::RectRef frame;
    if (view_->TryGetRayScrollSurface(locked->key, scrollKey, frame) && frame) {
      origin = frame->transform()->position();
      // Picker lists scroll along their frame's right axis, other scroll surfaces along its up
      // axis.
      axis = StartsWith(scrollKey, "picker:") ? frame->transform()->right() : frame->transform()->up();
      rayScrollSources_[slot] = scrollKey;
      scrollSurface = true;
    }
  }
  // Only an idle hand takes its scroll source from the current hit. During an operation the
  // earlier source stays, so drifting off a list does not hand the scroll to its neighbour.
  if (!scrollSurface && !before.IsActive()) {
    if (current) {
      rayScrollSources_[slot] = current->scrollLogical;
    } else {
      rayScrollSources_[slot].clear();
    }
  }
  // A viewport that merely resolves does not override the frame; it must be captured already or
  // have a current projection.
  if (viewportResolved && (captured || projectionCurrent) && viewport.viewport) {
    origin = viewport.viewport->transform()->position();
    axis = viewport.axisWorld;
    rayScrollSources_[slot] = viewport.logicalKey;
    hasFrame = true;
  }

  // Proxy, held card and drop target.
  const engine::Vector3 proxy =
      valid ? (observation.hasTarget ? observation.worldHit
                                     : observation.actualPointerRay.GetPoint(kProxyReachMetres))
            : engine::Vector3::zero;
  std::optional<std::string>& dropTarget = rayDropTargets_[slot];
  dropTarget.reset();
  bool dropValid = false;
  // An open settings panel or picker takes a held card to the branch below: tracking is marked
  // unavailable and no drop target is offered, but the hold itself is not ended here.
  if (before.Phase == RayPinchPhase::Held && valid && !settings && !picker && before.Source) {
    view_->SetDragTrackingAvailable(true);
    const std::string_view identity = before.InstanceIdentity ? std::string_view(*before.InstanceIdentity) : "";
    const std::string_view hitKey = observation.hasTarget ? std::string_view(observation.targetKey) : "";
    view_->UpdateHeldRay(*before.Source, identity, hitKey, observation.worldHit, observation.surfaceGeneration, now);
    dropValid = view_->ResolveRayDropTarget(*before.Source, identity, hitKey, observation.worldHit,
                                            observation.surfaceGeneration, dropTarget);
  } else if (IsHeldPhase(before.Phase)) {
    // Reached for a held phase other than Held, and for Held in a frame that is invalid or covered
    // by settings or a picker.
    view_->SetDragTrackingAvailable(false);
  }

  std::optional<double> sliderValue;
  if (current && current->slider && current->surface) {
    const auto local = current->surface->transform()->InverseTransformPoint(observation.worldHit);
    const double width = current->region.width();
    // Turns the hit into a fraction of the slider's width. With xMin -0.2 and width 0.4, a local x
    // of 0.1 gives (0.1 + 0.2) / 0.4 = 0.75. Hits beyond the ends clamp to 0 or 1, and a region
    // without width gives 0 instead of dividing by zero.
    sliderValue = width == 0.0 ? 0.0 : std::clamp((local.x - current->region.xMin()) / width, 0.0, 1.0);
  }

  // A new ray selection brakes the list under it and ends this hand's palm attach timing.
  const GestureAttachSnapshot& attach = AttachSnapshot(attachSnapshots_.ray);
  const bool ownsAttach = attach.Owner && static_cast<int>(*attach.Owner) == index;
  if (valid && observation.selectedThisRead && !sample.systemGesture) {
    if (current && current->scrollLogical == "background:list") view_->BrakeBackgroundScroll(now);
    // Only an attach that is still being timed gives way to the ray. A palm that already carries a
    // card keeps it, and holdsPalmCard then blocks the ray instead.
    if (ownsAttach && attach.Phase == GestureAttachPhase::AttachTiming && gestures_) {
      Handle(gestures_->Interrupt(GestureCancellationReason::Explicit, now));
    }
  }

  // Grants.
  const bool holdsPalmCard = ownsAttach && attach.Phase != GestureAttachPhase::AttachTiming;
  // Views of texts that outlive this step (the snapshot and the held record), so the read of a
  // resting ray copies none of them.
  const std::optional<std::string_view> rayKey =
      before.Source ? std::optional<std::string_view>(*before.Source)
                    : (current ? std::optional<std::string_view>(current->sourceKey.empty() ? current->key
                                                                                            : current->sourceKey)
                               : std::nullopt);
  // The palm grants are about the other hand only: one thing must not be attached by one hand's
  // palm and selected by the other hand's ray.
  const bool otherPalm = attach.Owner && static_cast<int>(*attach.Owner) != index && attach.Source;
  bool palmConflict = otherPalm && rayKey && *attach.Source == *rayKey;
  if (otherPalm && !palmConflict) {
    // The same page or card reached by another key is still the same thing.
    const std::optional<std::string>& rayIdentity =
        before.InstanceIdentity ? before.InstanceIdentity
                                : (current ? std::optional<std::string>(current->identity) : std::nullopt);
    // An empty identity is no evidence of sameness, so it does not count as a conflict.
    palmConflict = rayIdentity && !rayIdentity->empty() &&
                   view_->TryGetRaySourceIdentity(*attach.Source, rayIdentityScratch_) &&
                   rayIdentityScratch_ == *rayIdentity;
  }
  const SafariOpenGestureSnapshot safari = safariOpens_.Snapshot();
  const bool safariConflict = safari.IsActive() && static_cast<int>(*safari.Owner) != index && rayKey &&
                              safari.Source == *rayKey;
  const std::string_view rayScrollSource =
      before.IsActive() ? std::string_view(rayScrollSources_[slot])
                        : (current ? std::string_view(current->scrollLogical) : std::string_view());
  // The other hand's near-field scroll keeps its list to itself; a ray aimed at the same scroll
  // source is refused until that scroll ends.
  const bool scrollConflict = !rayScrollSource.empty() && OwnsNaturalScroll(1 - index) &&
                              NaturalScrollSource() == rayScrollSource;
  const bool sliderConflict = current && current->slider && view_->settings.OwnerSide() >= 0 &&
                              view_->settings.OwnerSide() != index;
  // "picker:" + the open transaction (what `picker` names), compared in place.
  const std::string& pickerPrefix = view_->picker.Prefix();
  // With no picker open everything is admitted. With prefix "picker:12", the key "picker:12:ok"
  // passes but "picker:123:ok" does not, because the character after the prefix must be a colon. A
  // surface that scrolls the picker itself also passes.
  const bool admitted =
      !picker || (current && (IsRayRecoveryButton(current->key) ||
                              (StartsWith(current->key, pickerPrefix) &&
                               StartsWith(std::string_view(current->key).substr(pickerPrefix.size()), ":")) ||
                              current->scrollLogical == pickerPrefix));
  // Any palm attach owner denies the grab, this hand included, so at most one route moves the
  // layout at a time.
  const bool layoutGranted = !attach.Owner && !RayOwnsLayoutCandidate(index) && !picker && !settings;
  bool targetGranted = false;
  if (!holdsPalmCard && !palmConflict && !safariConflict && !scrollConflict && !sliderConflict) {
    const std::optional<std::string_view> key =
        current ? std::optional<std::string_view>(current->key) : std::nullopt;
    if (!OtherRayOwnsTarget(index, key)) {
      // An operation that began on the picker keeps its grant when the ray slides off it; without
      // the second case a picker scroll would lose its target at the edge.
      targetGranted = admitted || (before.IsActive() && picker &&
                                   ((before.Source && StartsWith(*before.Source, "picker:")) ||
                                    rayScrollSources_[slot] == pickerPrefix));
    }
  }
  bool blocked = holdsPalmCard || view_->IsAnimating();
  if (!blocked && !view_->IsCalibrated()) {
    // An uncalibrated view blocks the ray, except for the recentre button during manual recovery
    // after a calibration has been completed. Without that exception the ray could not reach the
    // button that recovery asks for.
    blocked = !(manual && view_->HasCompletedCalibration() && current && current->key == "button:recenter");
  }

  RayPinchCapabilities capabilities = RayPinchCapabilities::None;
  if (current) {
    if (current->slider) {
      // A slider offers nothing else, so a drag along it cannot turn into a click, grab or scroll.
      capabilities = RayPinchCapabilities::Slider;
    } else {
      if (current->clickable) capabilities = capabilities | RayPinchCapabilities::Click;
      if (current->grabbable && layoutGranted) capabilities = capabilities | RayPinchCapabilities::Grab;
      // Matches the demo rule applied to the projection above. Otherwise a page body whose
      // projection was rejected would still offer scrolling through its scrollLogical key.
      const bool demoBody = view_->DemoActive() && IsBodyScrollKey(rayScrollSources_[slot]) && !captured &&
                            !projectionCurrent;
      if (projectionCurrent || (!current->scrollLogical.empty() && !demoBody)) {
        capabilities = capabilities | RayPinchCapabilities::Scroll;
      }
    }
  }

  f.Hand = hand;
  // Counted per hand and raised for invalid frames too, so successive frames of one hand never
  // share a number.
  f.Sequence = ++raySequences_[slot];
  f.Reliability = sample.systemGesture ? HandTrackingReliability::SystemGesture
                  : valid              ? HandTrackingReliability::Reliable
                                       : HandTrackingReliability::NotTracked;
  // Lost tracking is Unknown, not Released; a release here could complete a click or drop a card
  // that the user is still pinching.
  f.SelectionState = !valid                    ? RayPinchSelectionState::Unknown
                     : observation.pinchCurrent ? RayPinchSelectionState::Selected
                                                : RayPinchSelectionState::Released;
  f.SelectionEdge = observation.selectedThisRead     ? RayPinchSelectionEdge::Selected
                    : observation.unselectedThisRead ? RayPinchSelectionEdge::Unselected
                                                     : RayPinchSelectionEdge::None;
  if (current) {
    AssignText(f.HitTargetKey, current->key);
    AssignText(f.HitInstanceIdentity, current->identity);
  } else {
    f.HitTargetKey.reset();
    f.HitInstanceIdentity.reset();
  }
  f.Time = now;
  f.RawWrist = Point(sample.rawWrist);
  if (const auto head = HeadPose()) {
    f.HeadPosition = Point(head->position);
    f.HeadForward = Point(head->rotation * engine::Vector3::forward);
    f.HeadUp = Point(head->rotation * engine::Vector3::up);
  }
  f.HitCapabilities = capabilities;
  f.SurfaceOrigin = Point(origin);
  f.SurfaceAxis = Point(axis.normalized());
  // An invalid frame keeps a running operation's last proxy, or uses the raw wrist when nothing
  // runs. The zero vector computed for `proxy` in that case is never sent.
  f.ProxyPosition = valid ? Point(proxy) : (before.IsActive() ? before.ProxyPosition : Point(sample.rawWrist));
  // A valid reading is not enough for a selection: the hand must be rearmed, or its frozen hold
  // must have been resumed above.
  f.SelectionObservationValid = valid && (observation.rearmed || resumed);
  f.RayObservationValid = valid && sample.rawWristValid;
  // Without an operation there is nothing to lose, so the frame counts as stable. During one, a
  // captured scroll needs its viewport resolved, and other operations need their locked surface.
  f.FrameStable = !before.IsActive() || (hasFrame && (captured ? viewportResolved : locked != nullptr));
  f.Blocked = blocked;
  f.TargetGranted = targetGranted;
  f.LayoutGranted = layoutGranted;
  std::string& sourceIdentity = raySourceIdentities_[slot];
  // The identity is looked up afresh instead of being copied from `before`, so a source that
  // vanished or was rebuilt under the same key shows up in this frame.
  f.SourceObservationValid = before.Source && view_->TryGetRaySourceIdentity(*before.Source, sourceIdentity);
  if (f.SourceObservationValid) {
    AssignText(f.CurrentSourceInstanceIdentity, sourceIdentity);
  } else {
    f.CurrentSourceInstanceIdentity.reset();
  }
  f.DropTargetKey = dropTarget;
  f.DropTargetValid = dropValid;
  if (valid && observation.hasTarget) f.CurrentRayHitPosition = Point(observation.worldHit);
  f.SliderValue = sliderValue;
  f.ControlSession = settings ? settingsSession_ : 0;
  f.AllowSliderGeometryChange = settings && before.Phase == RayPinchPhase::Slider;
  f.WorkspaceRevision = revision_;
  f.CalibrationEpoch = settings && !manual ? settingsSession_ : epoch_;
  f.SourceGeometryEpoch = geometryEpoch;
  // Manual recovery outranks settings, and settings outrank a picker. Recovery generation 2 gives
  // 100002, picker request 5 gives 1005, and no modal gives 1, so opening or closing a picker
  // changes the value.
  f.ModalContext = manual     ? notificationRecoveryInputGeneration_ + 100000
                   : settings ? settingsSession_
                   : picker   ? static_cast<std::uint64_t>(pickerRequestSequence_) + 1000
                              : 1;

  std::optional<RayPinchFrame>& pinchFrame = rayFrames_[slot];
  if (pinchFrame) {
    pinchFrame->Assign(f);
  } else {
    pinchFrame = RayPinchFrame::Create(f);
  }
  rayPinches_.Update(*pinchFrame, now, rayPinchResults_[slot]);
  const RayPinchResult& result = rayPinchResults_[slot];

  // Ownership, the grab flag and the travel counters are set before HandleRay runs, so what it may
  // read already belongs to the new operation.
  if (result.Kind == RayPinchEventKind::CandidateStarted) {
    if (manual && current && current->key == "button:recenter" && valid && !sample.systemGesture) {
      notificationRecoveryOwner_ = index;
      notificationRecoveryRayOperation_[slot] = result.OperationId();
      notificationRecoveryRayGeneration_[slot] = notificationRecoveryInputGeneration_;
    }
    // Remembered from the start of the pinch, since later frames may hit another surface.
    // RayOwnsLayoutCandidate and UpdateRayDragPresentation both rely on it.
    rayCanGrabSource_[slot] = HasCapability(capabilities, RayPinchCapabilities::Grab);
    rayAcceptedMetres_[slot] = rayAcceptedPathMetres_[slot] = 0.0;
    rayLastDirection_[slot] = rayDirectionChanges_[slot] = 0;
    if (current && current->scrollLogical == "background:list") {
      view_->BrakeBackgroundScroll(now);
      SetBackgroundOwner(index, "ray", result.OperationId());
    }
  }
  if (result.Kind == RayPinchEventKind::ScrollStarted || result.Kind == RayPinchEventKind::ScrollDelta) {
    const double delta = result.DeltaMetres;
    // Zero and non-finite deltas are skipped, as they have no direction and a NaN would spoil the
    // sums for good. Deltas of 0.02 and then -0.01 leave 0.01 net, 0.03 of path and one direction
    // change.
    if (std::isfinite(delta) && delta != 0.0) {
      const int direction = delta > 0.0 ? 1 : -1;
      if (rayLastDirection_[slot] != 0 && direction != rayLastDirection_[slot]) ++rayDirectionChanges_[slot];
      rayLastDirection_[slot] = direction;
      rayAcceptedMetres_[slot] += delta;
      rayAcceptedPathMetres_[slot] += std::fabs(delta);
    }
  }
  HandleRay(result);

  RayPinchSnapshot& after = raySnapshots_[slot].after;
  // Read after HandleRay, so an operation that the handling ended is no longer seen as active.
  rayPinches_.SnapshotFor(hand, after);
  // When the hand's recovery operation is over its claim is released, which lets either hand aim
  // at the recentre button again.
  if (manual && !after.IsActive() && notificationRecoveryRayOperation_[slot] != 0) {
    notificationRecoveryRayOperation_[slot] = 0;
    notificationRecoveryRayGeneration_[slot] = 0;
    if (notificationRecoveryOwner_ == index) notificationRecoveryOwner_ = -1;
  }
  // A scroll that is held still produces no event; the list then gets a zero delta with the
  // current time, provided this operation still owns it.
  if (valid && result.Kind == RayPinchEventKind::None && after.Phase == RayPinchPhase::Scrolling &&
      rayScrollSources_[slot] == "background:list" && BackgroundOwnedBy(index, "ray", after.OperationId)) {
    view_->ApplyBackgroundScrollDelta(0.0F, now);
  }

  const bool owned = !holdsPalmCard && (after.IsActive() || (valid && observation.pinchCurrent) ||
                                        (after.Phase == RayPinchPhase::ReleaseWait && after.OperationId != 0));
  // A closed pinch owns the hand even when it hit nothing, and so does the wait for release after
  // an operation. This keeps a ray pinch from also touching a panel close by. A hand carrying a
  // palm card is left to the palm route.
  raySuppressesContact_[slot] = owned;
  if (owned) {
    BlockSettingsTouch(index);
    ResetContactResolvers(index);
    // The owner is read again because the handling above may already have interrupted or changed
    // the attach.
    const auto freshOwner = gestures_ ? gestures_->Owner() : std::nullopt;
    if (gestures_ && freshOwner && static_cast<int>(*freshOwner) == index &&
        gestures_->Phase() == GestureAttachPhase::AttachTiming) {
      Handle(gestures_->Interrupt(GestureCancellationReason::Explicit, now));
    }
    if (OwnsNaturalScroll(index)) InterruptNaturalScroll("RAY_SOURCE_OWNS_HAND");
    if (OwnsSafariOpen(index)) InterruptSafariOpen("RAY_SOURCE_OWNS_HAND");
  }
  if (valid && current && observation.hasTarget) {
    view_->SetContactFeedback(index, current->key, observation.worldHit);
    if (picker) view_->picker.Hover(current->key);
  }
  RecordRayRead(index, observation, result, after.Phase != before.Phase, now);
}

// Asks about the hands other than `index`. A candidate counts only if its source could be grabbed
// when it started, so a plain click in progress does not deny the other hand a grab.
bool OxuGestureWorkspaceRuntime::RayOwnsLayoutCandidate(int index) const {
  for (int hand = 0; hand < 2; ++hand) {
    if (hand == index) continue;
    const RayPinchPhase phase = rayPinches_.PhaseOf(static_cast<GestureHand>(hand));
    if ((phase == RayPinchPhase::Candidate && rayCanGrabSource_[static_cast<std::size_t>(hand)]) ||
        IsHeldPhase(phase)) {
      return true;
    }
  }
  return false;
}

// A missing or empty key is never contested. Otherwise the other ray owns the target if it holds
// the same key, the same instance under another key, or a running scroll on the surface the key
// belongs to.
bool OxuGestureWorkspaceRuntime::OtherRayOwnsTarget(int index, const std::optional<std::string_view>& key) const {
  if (!key || key->empty() || index < 0 || index > 1 || !view_) return false;
  const int other = 1 - index;
  const RayPinchSnapshot s = rayPinches_.SnapshotFor(static_cast<GestureHand>(other));
  if (!s.IsActive()) return false;
  if (s.Source && *s.Source == *key) return true;
  std::string identity;
  if (s.InstanceIdentity && view_->TryGetRaySourceIdentity(*key, identity) && identity == *s.InstanceIdentity) {
    return true;
  }
  // While the other hand scrolls, the whole scroll surface is taken, so a row inside that list is
  // refused although its own key is free.
  if (s.Phase == RayPinchPhase::Scrolling) {
    std::string scrollKey;
    OxuMockWorkspaceView::RectRef frame;
    if (view_->TryGetRayScrollSurface(*key, scrollKey, frame) &&
        scrollKey == rayScrollSources_[static_cast<std::size_t>(other)]) {
      return true;
    }
  }
  return false;
}

bool OxuGestureWorkspaceRuntime::RayActive(int index) const {
  if (index < 0 || index > 1) return false;
  return IsOwnerPhase(rayPinches_.PhaseOf(static_cast<GestureHand>(index)));
}

// No value for an index out of range or a phase that does not own the hand; otherwise the phase's
// name.
std::optional<std::string_view> OxuGestureWorkspaceRuntime::RayStabilityPhase(int index) const {
  if (index < 0 || index > 1) return std::nullopt;
  const RayPinchPhase phase = rayPinches_.PhaseOf(static_cast<GestureHand>(index));
  if (!IsOwnerPhase(phase)) return std::nullopt;
  return ToString(phase);
}

// The first hand whose ray times a grab or carries a card presents it; the palm route's display
// then stays untouched for the frame.
bool OxuGestureWorkspaceRuntime::UpdateRayDragPresentation() {
  if (!view_) return false;
  for (int hand = 0; hand < 2; ++hand) {
    const auto slot = static_cast<std::size_t>(hand);
    RayPinchSnapshot& s = raySnapshots_[slot].presented;
    rayPinches_.SnapshotFor(static_cast<GestureHand>(hand), s);
    const bool candidate = s.Phase == RayPinchPhase::Candidate && rayCanGrabSource_[slot];
    if (!candidate && !IsHeldPhase(s.Phase)) continue;
    const bool frozen = s.Phase == RayPinchPhase::Frozen;
    view_->SetDragTrackingAvailable(!frozen);
    auto& lease = rayAttachmentFeedback_[slot];
    // A frozen card still counts as presented by the ray: its feedback is cleared, but returning
    // true keeps the palm route from taking over the display.
    if (frozen || !s.Source) {
      ClearAttachmentFeedback(lease, s.OperationId);
      return true;
    }
    // A candidate is capped just below 1 so that a full 1.0 means the card is really held; a
    // HoldProgress of 1.0 in a candidate shows as 0.9999.
    const float progress = candidate ? std::min(static_cast<float>(s.HoldProgress), 0.9999F) : 1.0F;
    const RayObservation& reading = rayReadings_[slot];
    view_->SetRayDragDisplay(*s.Source, Vector(s.ProxyPosition), progress, s.Target,
                             rayFrameValid_[slot] && reading.hasTarget && s.Target.has_value());
    // The feedback must belong to this very operation, hand, source and layout.
    // AttachmentFeedbackCurrent is tested first because the lease is dereferenced only after it; a
    // mismatch clears the feedback instead of showing progress from an earlier grab.
    if (AttachmentFeedbackCurrent(lease, s.OperationId, hand, *s.Source, s.WorkspaceRevision, s.CalibrationEpoch) &&
        lease->geometry == s.SourceGeometryEpoch && lease->modal == s.ModalContext) {
      PresentAttachmentFeedback(*lease, "Ray", s.HoldProgress, candidate, !candidate && lease->holdingGranted);
    } else {
      ClearAttachmentFeedback(lease, s.OperationId);
    }
    return true;
  }
  return false;
}

}  // namespace oxu
