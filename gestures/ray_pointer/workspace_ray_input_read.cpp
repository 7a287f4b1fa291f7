// Reading a hand: the gate, the bounded pointer filter, the reliable pinch edge, one drive of the
// interactor and its hit, cached per frame.
#include <cmath>

#include "gestures/ray_pointer/workspace_ray_input.h"
#include "platform/engine/base/saturating.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"
#include "platform/engine/core/transform.h"

namespace oxu {

namespace {

using engine::Quaternion;
using engine::Vector3;

// Checks only for finite numbers; a rotation of zeros passes and is caught by the length test in
// TryRead.
bool FinitePose(const engine::Pose& pose) {
  return OxuWorkspaceRayInput::Finite(pose.position) && std::isfinite(pose.rotation.x) &&
         std::isfinite(pose.rotation.y) && std::isfinite(pose.rotation.z) && std::isfinite(pose.rotation.w);
}

// Unit forward of a rotation; zero when it is (nearly) degenerate.
Vector3 ForwardOf(const Quaternion& rotation) {
  const Vector3 forward = rotation * Vector3::forward;
  const float length = forward.magnitude();
  return length > 1e-5F ? forward / length : Vector3::zero;
}

}  // namespace

// One missing flag rejects the whole sample, and a null sample counts as unreliable. Both fingers
// need a reliable, finite tip, since a pinch involves the two of them.
bool OxuWorkspaceRayInput::RawSampleReliable(const Sample* sample) {
  if (sample == nullptr) return false;
  const Sample& s = *sample;
  return s.handTracked && s.handDataValid && s.handHighConfidence && s.skeletonDataValid &&
         s.skeletonHighConfidence && !s.systemGesture && s.rawWristValid && Finite(s.rawWrist) &&
         s.fingerReliable[0] && s.fingerReliable[1] && s.fingerGeometryValid[0] && s.fingerGeometryValid[1] &&
         Finite(s.tips[0]) && Finite(s.tips[1]);
}

// The same frame number is not enough: input, sample and source are checked again and the data
// version must not have moved. If something was lost after the first read, the cached result is
// dropped and TryRead evaluates the hand anew.
bool OxuWorkspaceRayInput::CachedReadUsable(const Side& side, const Sample* sample, bool inputAvailable) const {
  const int frame = engine::Time::frameCount();
  return side.cachedFrame == frame && inputAvailable && isActiveAndEnabled() && RawSampleReliable(sample) &&
         SourceReliable(side) && side.observation.dataVersion == side.hand.CurrentDataVersion() &&
         side.observedFrame == frame;
}

// The steps build on each other: the gate decides whether the pointer is filtered, the filtered
// ray is placed before the interactor is driven, and the hit is taken only after that drive. With
// a closed gate the reading is still completed and published, with a reason and valid set to
// false.
bool OxuWorkspaceRayInput::TryRead(int index, const Sample* sample, bool inputAvailable, RayObservation& observation) {
  if (index < 0 || index > 1) {
    observation = RayObservation{};
    observation.reason = "invalid-side";
    return false;
  }
  Side* found = SideAt(index);
  if (found == nullptr) {
    observation = RayObservation{};
    observation.reason = "sdk-hand-not-configured";
    return false;
  }
  Side& side = *found;
  if (CachedReadUsable(side, sample, inputAvailable)) {
    // One read per frame reports the edge; later reads of the frame see the same observation.
    side.observation.selectedThisRead = false;
    side.observation.unselectedThisRead = false;
    observation = side.observation;
    return observation.valid;
  }

  // A new read, built in the side's own observation so its strings keep their capacity.
  RayObservation& read = side.observation;
  const int frame = engine::Time::frameCount();
  // True when the interactor already ran this frame for a reading that no longer stands, for
  // example after InterruptHand or a new data version. Drive would skip the hand, leaving a hit
  // from the earlier ray, so the gate is closed instead. Must be worked out before Reset wipes the
  // frame and version it compares.
  const bool secondDrive = side.drivenFrame == frame && !(side.cachedFrame == frame &&
                                                          read.frame == frame &&
                                                          read.dataVersion == side.hand.CurrentDataVersion());
  read.Reset();
  read.frame = frame;
  read.sampledAt = Now();
  read.dataVersion = side.hand.CurrentDataVersion();
  read.pointerVersion = side.observedVersion;
  read.workspaceRevision = revision_;
  read.calibrationEpoch = epoch_;
  read.reason = "current";
  side.updateClock.RecordRead(read, read.sampledAt);

  // The hand's data must have been observed in this frame and still be the version the hand
  // reports now.
  read.dataFresh = side.observedFrame == frame && side.observedVersion == read.dataVersion;
  read.pinchCurrent = side.hand.GetIndexFingerIsPinching();
  read.pinchStrength = side.hand.GetFingerPinchStrength(xr::HandFinger::Index);
  read.thumbHighConfidence = side.hand.GetFingerIsHighConfidence(xr::HandFinger::Thumb);
  read.indexHighConfidence = side.hand.GetFingerIsHighConfidence(xr::HandFinger::Index);
  if (sample != nullptr) {
    read.systemGesture = sample->systemGesture;
    read.rawWrist = sample->rawWrist;
    read.rawIndexTip = sample->indexTip;
  }

  engine::Pose raw;
  // The dot product of a rotation with itself is its squared length: 1 for a proper rotation, 0
  // for one of zeros, which has no direction to cast along.
  if (side.hand.GetPointerPose(raw) && FinitePose(raw) && Quaternion::Dot(raw.rotation, raw.rotation) > 0.5F) {
    read.rawPointerRay = engine::Ray(raw.position, ForwardOf(raw.rotation));
    const auto pointer = side.pointer;
    if (pointer && pointer->Active()) {
      const auto node = pointer->transform();
      // The pointer object has to agree with the pose just fetched, within 0.2 mm and a small
      // angle. One that lags behind leaves the reading without a valid pointer and closes the
      // gate.
      read.pointerValid = Vector3::Distance(node->position(), raw.position) <= 0.0002F &&
                          PointerStability::AngleBetween(node->rotation(), raw.rotation) <= 0.05F;
    }
  }

  const bool rawReliable = RawSampleReliable(sample);
  const bool sourceReliable = SourceReliable(side);
  // Kept on the side because the feedback refresh, the scroll projection and
  // ResumeExistingHeldSelection test it later in the frame.
  side.gate = ActiveAndReadyDriver() && inputAvailable && read.dataFresh && read.pointerValid && rawReliable &&
              sourceReliable;
  if (secondDrive) side.gate = false;

  if (side.gate) {
    engine::Pose stable;
    // The filter gets frame, version and time along with the pose, and is told whether a scroll is
    // captured. If it refuses the step, the gate closes and it is reset, so the next accepted pose
    // does not continue from the old state.
    if (side.stability.TryStep(raw, frame, read.dataVersion, read.sampledAt, &pointerStability_, stable,
                               side.capturedScrollPointer)) {
      side.stableOrigin->SetPositionAndRotation(stable.position, stable.rotation);
      read.actualPointerRay = engine::Ray(stable.position, ForwardOf(stable.rotation));
      read.pointerPositionOffsetMetres = Vector3::Distance(stable.position, raw.position);
      const Vector3 cast = read.actualPointerRay.direction();
      const Vector3 rawDirection = read.rawPointerRay.direction();
      // An angle to a zero vector has no meaning, so the offset is reported as 0 then.
      read.pointerDirectionOffsetDegrees =
          cast.magnitude() * rawDirection.magnitude() < 1e-15F ? 0.0F : Vector3::Angle(cast, rawDirection);
      read.activeCapturePointer = side.capturedScrollPointer;
      read.pointerSmoothed = read.pointerDirectionOffsetDegrees > 0.001F || read.pointerPositionOffsetMetres > 1e-6F;
    } else {
      side.gate = false;
      side.stability.Reset();
    }
    read.pointerStabilityReason = side.stability.Reason();
  } else {
    read.pointerStabilityReason = side.stability.Reason();
  }

  const bool coreGesture = side.core && side.core->isSystemGestureInProgress();
  // Interrupting is stronger than a closed gate. Low confidence only passes a false gate to the
  // edge reader, while lost input, a system gesture or a second drive also interrupts it. This has
  // to come before Read so that the edge of this same reading already reflects it.
  if (secondDrive || !inputAvailable || !ActiveAndReadyDriver() || sample == nullptr || sample->systemGesture ||
      coreGesture) {
    side.edges.Interrupt();
  }
  const ReliableEdges::Result edge =
      side.edges.Read(side.gate, read.pinchCurrent, frame, read.dataVersion, read.sampledAt, contextStamp_);
  read.rearmed = edge.rearmed;
  read.selectedThisRead = edge.selected;
  read.unselectedThisRead = edge.unselected;
  read.wasInterrupted = edge.wasInterrupted;
  read.continuationEligible = edge.continuationEligible;
  read.selectSequence = edge.selects;
  read.unselectSequence = edge.unselects;
  read.rawSelectSequence = edge.rawSelects;
  read.rawUnselectSequence = edge.rawUnselects;
  read.reason = edge.reason;
  if (edge.selected) engine::SaturatingIncrement(evidence_.reliableSelects);
  if (edge.unselected) engine::SaturatingIncrement(evidence_.reliableUnselects);
  RecomputeSelectionSums();

  read.valid = side.gate;
  // Replaces the edge reader's reason by the first cause that applies: with input missing and old
  // data together, "input-unavailable" is reported.
  if (!side.gate) {
    if (!inputAvailable) {
      read.reason = "input-unavailable";
    } else if (!lifecycleReady_) {
      read.reason = "await-sdk-start";
    } else if (!read.dataFresh) {
      read.reason = "no-current-sdk-frame";
    } else if (read.pointerValid) {
      read.reason = "raw-confidence-system-or-context-gate";
    } else {
      read.reason = "pointer-not-current";
    }
  }

  // Set even with a closed gate, so the interactor still gets its one run for the frame.
  side.pending = true;
  Drive();

  // The hit can be read only now, since Drive is what makes the interactor look along the new ray.
  if (side.gate) {
    TakeHit(side, read);
    DrawLine(side, read);
  } else {
    engine::SaturatingIncrement(evidence_.rejectedReads);
    HideFeedback(side);
  }

  read.CopyRays();
  side.cachedFrame = frame;
  // Remembers the geometry this hit was found against; ReliableFeedback casts again if the stamp
  // has moved by then.
  side.queriedGeometryStamp = geometryStamp_;
  // Stored with its edges intact. Later cached reads clear the edge flags in the side's
  // observation only, not in this copy.
  evidence_.Observation(index) = read;
  observation = read;
  return read.valid;
}

// Copies the interactor's result into the observation. An early return leaves the reading valid
// but without a target, because TryRead has reset it beforehand.
void OxuWorkspaceRayInput::TakeHit(Side& side, RayObservation& observation) {
  const isdk::RayInteractor* ray = side.ray.get();
  if (ray == nullptr) return;
  const isdk::RayInteractable* candidate = ray->Candidate();
  const auto& collision = ray->CollisionInfo();
  // The collision is used only when the candidate is also the current interactable, so it cannot
  // be credited to a different surface.
  if (candidate == nullptr || candidate != ray->Interactable() || !collision) return;
  const SurfaceEntry* entry = EntryFor(candidate);
  if (entry == nullptr || !HittableBy(*entry, side.index)) return;
  // The end of the interactor's ray must lie on the reported point, within 0.2 mm; a larger gap
  // means the two do not describe the same hit.
  if (Vector3::Distance(ray->End(), collision->point) > 0.0002F) return;
  if (!Finite(collision->point) || !Finite(collision->normal)) return;
  observation.worldHit = collision->point;
  observation.hitNormal = collision->normal;
  observation.hitDistance = collision->distance;
  observation.targetKey = entry->binding.key;
  observation.targetIdentity = entry->binding.identity;
  observation.targetContext = entry->binding.contextToken;
  observation.surfaceGeneration = entry->binding.generation;
  observation.blocked = entry->binding.blocksBehind;
  observation.hasTarget = !entry->binding.identity.empty();
}

// Runs the interactor of a pending hand at most once per frame, whichever hand's read made the
// call. While one runs, drivingSide_ holds its index; outside that it is -1.
void OxuWorkspaceRayInput::Drive() {
  if (!rootDriver_ || !lifecycleReady_) return;
  const int frame = engine::Time::frameCount();
  for (auto& slot : sides_) {
    if (!slot || !slot->pending || slot->drivenFrame == frame) continue;
    drivingSide_ = slot->index;
    slot->pending = false;
    // On an exception the marker is put back before it is passed on. The hand is then no longer
    // pending and not counted as driven, so the next read can run it again.
    try {
      if (slot->ray) slot->ray->Drive();
    } catch (...) {
      drivingSide_ = -1;
      throw;
    }
    slot->drivenFrame = frame;
    engine::SaturatingIncrement(evidence_.drives);
  }
  drivingSide_ = -1;
}

// Beyond frame and data version, a change of workspace revision or calibration epoch makes a
// reading old within its own frame.
bool OxuWorkspaceRayInput::CurrentThisFrame(const Side& side, const RayObservation& observation) const {
  const int frame = engine::Time::frameCount();
  const int version = side.hand.CurrentDataVersion();
  return side.cachedFrame == frame && observation.frame == frame && side.observedFrame == frame &&
         side.observedVersion == version && observation.dataVersion == version &&
         observation.workspaceRevision == revision_ && observation.calibrationEpoch == epoch_ && SourceReliable(side);
}

// Continues a selection that was held before an interruption, without reporting a new select.
// Needs an accepted read from this frame, and the pinch must hold both in that read and on the
// hand at this moment.
bool OxuWorkspaceRayInput::ResumeExistingHeldSelection(int index) {
  Side* side = SideAt(index);
  RayObservation* observation = side != nullptr ? &side->observation : nullptr;
  const bool ready = side != nullptr && ActiveAndReadyDriver() && side->gate && observation->valid &&
                     observation->dataFresh && observation->pointerValid && observation->pinchCurrent &&
                     CurrentThisFrame(*side, *observation) && side->hand.GetIndexFingerIsPinching();
  // The edge reader is asked only when the checks passed, so a refused call leaves its state
  // alone.
  if (!ready || !side->edges.ResumeExistingSelection(engine::Time::frameCount(), observation->dataVersion, Now(),
                                                     contextStamp_)) {
    engine::SaturatingIncrement(evidence_.continuationRejected);
    return false;
  }
  // Taken after the resume, then written into the side's observation so later cached reads of the
  // frame see the resumed state too.
  const ReliableEdges::Result state = side->edges.Snapshot();
  observation->selectedThisRead = false;
  observation->resumedExistingSelection = true;
  observation->rearmed = state.rearmed;
  observation->wasInterrupted = state.wasInterrupted;
  observation->reason = "existing-frozen-selection-resumed-no-new-select";
  evidence_.Observation(index) = *observation;
  RecomputeSelectionSums();
  return true;
}

// Drops the hand's current reading at once. The edge reader is interrupted before its snapshot is
// taken, so wasInterrupted and the sequences describe the state after the interruption.
void OxuWorkspaceRayInput::InterruptHand(int index, std::string_view reason) {
  Side* found = SideAt(index);
  if (found == nullptr) return;
  Side& side = *found;
  side.edges.Interrupt();
  side.gate = false;
  // No frame has this number, so the cached reading cannot be served again. If the interactor
  // already ran this frame, a further read counts as a second drive and is rejected until the next
  // frame.
  side.cachedFrame = -1;
  side.capturedScrollPointer = false;
  side.stability.Reset();
  const ReliableEdges::Result state = side.edges.Snapshot();
  side.observation.Reset();
  side.observation.reason = reason.empty() ? std::string_view("interrupted") : reason;
  side.observation.frame = engine::Time::frameCount();
  side.observation.workspaceRevision = revision_;
  side.observation.calibrationEpoch = epoch_;
  side.observation.wasInterrupted = state.wasInterrupted;
  // Reset cleared the sequences; they are restored from the edge reader so that callers comparing
  // them do not see the counts fall back.
  side.observation.selectSequence = state.selects;
  side.observation.unselectSequence = state.unselects;
  side.observation.rawSelectSequence = state.rawSelects;
  side.observation.rawUnselectSequence = state.rawUnselects;
  evidence_.Observation(index) = side.observation;
  HideFeedback(side);
  engine::SaturatingIncrement(evidence_.interruptions);
  RecomputeSelectionSums();
}

}  // namespace oxu
