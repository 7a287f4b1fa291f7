// The hand display limiter's late step, last in the frame: surfaces refreshed, granted hands that
// touch the pet given to it, stale and hidden hands released, the palm and pet locks applied, index
// frames counted, and the observations written.
#include <algorithm>
#include <cmath>

#include "platform/engine/base/saturating.h"
#include "platform/engine/core/time.h"
#include "view/hands/hand_surface_visual.h"

namespace oxu {
namespace {

bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Holds only for a sample taken in this very frame that is also reliable and outside a system
// gesture. The displayed poses are compared with tracking only under this condition, since an
// older sample would be measured against a newer pose.
bool CurrentReliable(const OxuHandDisplaySide& side, std::int32_t frame) {
  const OxuWorkspaceHandSample* sample = side.Sample();
  return side.sampleFrame == frame && sample != nullptr && sample->reliable && !sample->systemGesture;
}

}  // namespace

void OxuMockHandSurfaceVisual::LateStep() {
  if (!report_.configured) return;
  // The panels and the pet surface are brought up to date before the hand loop, because the
  // availability checks and plans below read them.
  for (OxuHandDisplaySurface* const surface : byKey_) RefreshSurface(*surface);
  petContact_.SampleSurface();
  const std::int32_t frame = engine::Time::frameCount();
  for (auto& side : sides_) {
    // The mode is read afresh at each step instead of being chained with else, because a step can
    // change it: a hand that enters pet contact here is checked and stepped as a pet hand in the
    // same frame.
    if (side.sampleFrame != frame) Release(side, "sample-not-refreshed");
    if (side.mode != hand_modes::Pet) petContact_.Enter(side);
    if (side.mode == hand_modes::Pet) petContact_.CheckAvailability(side);
    // Pet hands are left out because their contact does not depend on a keyed panel. StepPalm
    // relies on this look-up, as it dereferences the surface without testing it.
    if (side.Limited() && side.mode != hand_modes::Pet) {
      OxuHandDisplaySurface* surface = SurfaceOf(side.key);
      if (surface == nullptr || !SurfaceAvailable(*surface)) Release(side, "surface-hidden");
    }
    if (side.mode == hand_modes::Pet) petContact_.Step(side, report_);
    if (side.mode == hand_modes::Palm) StepPalm(side);
    if (hand_modes::IsIndex(side.mode)) StepIndex(side);
    ObserveHand(side);
    ObserveHolding(side);
  }
  petContact_.Report(report_);
  PublishModes();
}

void OxuMockHandSurfaceVisual::StepPalm(OxuHandDisplaySide& side) {
  OxuHandDisplaySurface* surface = SurfaceOf(side.key);
  // The plan is made again from the current sample and region, so a palm that has left the panel
  // since the content update is released here and not held for another frame.
  side.plan = OxuHandSurfacePlanner::PalmPlan(surface->binding, RegionOf(*surface), side.Sample());
  if (side.plan.mode != hand_modes::Palm) {
    return Release(side, side.plan.reason.empty() ? std::string_view("left-palm-surface") : side.plan.reason);
  }
  engine::Pose root;
  if (!side.raw || !side.synthetic || !side.raw->TryGetRootPose(root)) return Release(side, "raw-isdk-root-unavailable");
  // The lock is the tracked root plus the planned translation, never the displayed root plus it;
  // otherwise the offset would add up from frame to frame.
  side.synthetic->LockWristPosition(root.position + side.plan.translation, 1.0F, true);
  side.synthetic->MarkInputDataRequiresUpdate();
  // Counted per hand, so two held palms add 2 in one frame. The limited count rises only when the
  // plan really moves the hand.
  engine::SaturatingIncrement(report_.palmModeFrames);
  if (side.plan.offset > 0.0F) engine::SaturatingIncrement(report_.palmLimitedFrames);
  report_.maxRequestedPalmOffset = std::max(report_.maxRequestedPalmOffset, side.plan.offset);
}

// Moves nothing itself, since the poke-limiter visual holds the finger; it only counts. A prewarm
// frame is counted both as an index frame and as a prewarm frame.
void OxuMockHandSurfaceVisual::StepIndex(OxuHandDisplaySide& side) {
  engine::SaturatingIncrement(report_.indexModeFrames);
  if (side.mode == hand_modes::IndexPrewarm) engine::SaturatingIncrement(report_.indexPrewarmFrames);
  if (side.poke && side.poke->isPassedSurface()) engine::SaturatingIncrement(report_.indexLimitedFrames);
}

void OxuMockHandSurfaceVisual::ObserveHand(OxuHandDisplaySide& side) {
  const double now = Now();
  // A change is written at once, and a limited hand also gets a row every 0.5 s; an unchanged free
  // hand writes none. Each row restarts the interval: after a row at 10.0 a change at 10.2 moves
  // the next periodic row from 10.5 to 10.7.
  if (!side.dirtyObservation && !(side.Limited() && now >= side.nextObservation)) return;
  side.dirtyObservation = false;
  side.nextObservation = now + ObservationSeconds;

  const std::int32_t frame = engine::Time::frameCount();
  const OxuWorkspaceHandSample* sample = side.Sample();
  Evidence::Observation row;
  row.hand = side.name;
  // A row written after a release has no current key, so it names the last surface instead.
  if (!side.key.empty()) {
    row.key = side.key;
  } else if (!side.lastKey.empty()) {
    row.key = side.lastKey;
  }
  row.mode = side.mode;
  if (side.hasReleaseReason) row.releaseReason = side.releaseReason;
  row.seconds = now - started_;
  row.sampleFrame = side.sampleFrame;
  row.currentFrame = frame;
  row.rawSampleCurrent = side.sampleFrame == frame;
  row.rawSampleReliable = sample != nullptr && sample->reliable && !sample->systemGesture;
  row.palmInside = side.plan.palmInside;
  row.indexInside = side.plan.indexInside;
  row.rawPalmDepth = side.plan.palmDepth;
  row.rawIndexDepth = side.plan.indexDepth;
  row.requestedOffset = side.plan.offset;
  row.requestedTranslation = side.plan.translation;
  row.indexLimiterActive = side.limiter && side.limiter->isActiveAndEnabled();
  row.indexPassedSurface = hand_modes::IsIndex(side.mode) && side.poke && side.poke->gameObject()->activeSelf() &&
                           side.poke->isPassedSurface();
  row.petSurfaceObserved = side.mode == hand_modes::Pet;
  row.petRequiresReliableExit = side.petRequiresExit;
  row.petSurfacePoint = side.petHit.Point;
  row.petSurfaceNormal = side.petHit.Normal;

  engine::Pose tracked;
  engine::Pose shown;
  const bool poses = side.raw && side.synthetic && side.raw->TryGetRootPose(tracked) && side.synthetic->TryGetRootPose(shown);
  const OxuHandDisplaySurface* surface = SurfaceOf(side.key.empty() ? side.lastKey : side.key);
  if (CurrentReliable(side, frame) && surface != nullptr && poses) {
    row.displayedPoseObserved = true;
    row.displayedWristOffset = engine::Vector3::Distance(shown.position, tracked.position);
    // The displayed palm is not read from a joint. The tracked palm is shifted by the same vector
    // as the wrist, which fits a hand that is moved as a whole without turning.
    row.estimatedDisplayedPalmDepth =
        OxuHandSurfacePlanner::Depth(surface->binding, sample->palm + shown.position - tracked.position);
    engine::Pose tip;
    if (side.synthetic->TryGetJointPose(isdk::HandJointId::IndexTip, tip)) {
      row.displayedIndexObserved = true;
      row.displayedIndexDepth = OxuHandSurfacePlanner::Depth(surface->binding, tip.position);
    }
    report_.maxDisplayedWristOffset = std::max(report_.maxDisplayedWristOffset, row.displayedWristOffset);
  } else if (CurrentReliable(side, frame) && side.mode == hand_modes::Pet && poses) {
    row.displayedPoseObserved = true;
    row.displayedWristOffset = engine::Vector3::Distance(shown.position, tracked.position);
    report_.maxDisplayedWristOffset = std::max(report_.maxDisplayedWristOffset, row.displayedWristOffset);
  }
  report_.AppendLatestSample(std::move(row));
}

void OxuMockHandSurfaceVisual::ObserveHolding(OxuHandDisplaySide& side) {
  const double now = Now();
  const std::int32_t frame = engine::Time::frameCount();
  // Taking a row moves the schedule on even if the buffer turns out to be full, so the dropped
  // count rises once per due row and not once per frame. A session begun at 4.0 is due at 4.0,
  // about every 0.1 s until 4.5, then at 5.5.
  if (!side.holdingObservation.TryTake(now, side.sampleFrame == frame)) return;
  if (report_.holdingSamples.size() >= Evidence::HoldingSampleCapacity) {
    engine::SaturatingIncrement(report_.holdingObservationDropped);
    return;
  }
  Evidence::HoldingObservation row;
  row.hand = side.name;
  if (!side.lastKey.empty()) row.previousSurfaceKey = side.lastKey;
  row.mode = side.mode;
  if (side.hasReleaseReason) row.releaseReason = side.releaseReason;
  row.seconds = now - started_;
  row.holdingSeconds = now - side.holdingObservation.Started();
  row.sampleFrame = side.sampleFrame;
  row.currentFrame = frame;
  row.rawSampleCurrent = side.sampleFrame == frame;
  row.rawSampleReliable = CurrentReliable(side, frame);
  row.limiterActive = side.limiter && side.limiter->isActiveAndEnabled();
  row.pokeActive = side.poke && side.poke->gameObject()->activeInHierarchy();
  row.filterUsesBlockedTag = side.currentFilterTag == side.blockedTag;
  row.filterChecked = static_cast<bool>(side.poke);
  if (side.poke) {
    // Sets the available panels against those the poke interactor would accept. With no interactor
    // both counts stay 0, and filterChecked tells that apart from a real zero.
    for (const auto& [key, surface] : surfaces_) {
      if (!SurfaceAvailable(*surface)) continue;
      ++row.activeFiniteSurfaces;
      if (surface->poke && side.poke->CanSelect(*surface->poke)) ++row.acceptedFiniteSurfaces;
    }
  }
  if (row.rawSampleReliable) {
    engine::Pose tracked;
    engine::Pose shown;
    // Each root is checked and stored on its own, so a row can hold one wrist without the other.
    // The finite test keeps NaN and infinity out of the offset and its maxima.
    row.rawIsdkRootValid = side.raw && side.raw->TryGetRootPose(tracked) && Finite(tracked.position);
    row.displayedRootValid = side.synthetic && side.synthetic->TryGetRootPose(shown) && Finite(shown.position);
    if (row.rawIsdkRootValid) row.rawIsdkWrist = tracked.position;
    if (row.displayedRootValid) row.displayedWrist = shown.position;
    if (row.rawIsdkRootValid && row.displayedRootValid) {
      row.displayedPoseObserved = true;
      row.displayedWristTranslation = shown.position - tracked.position;
      row.displayedWristOffset = row.displayedWristTranslation.magnitude();
      engine::SaturatingIncrement(report_.holdingValidPoseObservations);
      report_.maxHoldingDisplayedWristOffset = std::max(report_.maxHoldingDisplayedWristOffset, row.displayedWristOffset);
      // The first 0.15 s of a session stay out of this second maximum: a row at 0.1 s counts only
      // towards the overall one, a row at 0.2 s towards both.
      if (row.holdingSeconds >= 0.15) {
        report_.maxHoldingDisplayedWristOffsetAfterRecovery =
            std::max(report_.maxHoldingDisplayedWristOffsetAfterRecovery, row.displayedWristOffset);
      }
    }
  }
  report_.AppendHoldingSample(std::move(row));
}

}  // namespace oxu
