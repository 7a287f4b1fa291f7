/*
 * Turns a hand sample and the pet's sampled surface into a wrist displacement, or into a release
 * with a reason. UpdateHand stamps the grant with the current frame, and Holds and Offered later
 * accept only stamps of that same frame, so a hand that was not updated drops out of the pet
 * route. SampleSurface must run before Enter, CheckAvailability and Step, which query the surface
 * it refreshes. Plan adds up the pushes of several Consider passes, while ReliableExit asks
 * whether the unshifted hand is clear.
 */
#include "view/hands/hand_pet_contact.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/saturating.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/core/time.h"
#include "view/hands/hand_surface_visual.h"

namespace oxu {
namespace {

using engine::Vector3;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool ReliableSample(const OxuWorkspaceHandSample* sample) {
  return sample != nullptr && sample->reliable && !sample->systemGesture;
}

// The hand's candidate points in their fixed order: palm, index tip, the other finger tips.
template <typename Visit>
void ForEachPoint(const OxuWorkspaceHandSample& sample, const Vector3& shift, Visit&& visit) {
  // The visitor returns false to stop the walk. The palm goes first, so it wins ties in Consider,
  // which replaces its choice only for a strictly larger need.
  if (sample.geometryComplete && Finite(sample.palm)) {
    if (!visit(sample.palm + shift, true)) return;
  }
  if (sample.indexReliable && Finite(sample.indexTip)) {
    if (!visit(sample.indexTip + shift, false)) return;
  }
  // Finger 1 is left out because the index tip was already visited through its own field and
  // reliability flag.
  for (const std::size_t finger : {std::size_t{0}, std::size_t{2}, std::size_t{3}, std::size_t{4}}) {
    if (sample.fingerReliable[finger] && sample.fingerGeometryValid[finger] && Finite(sample.tips[finger])) {
      if (!visit(sample.tips[finger] + shift, false)) return;
    }
  }
}

// The signed distance of p outside the surface point along its normal, when p lies within 2 mm of
// the normal line.
bool Signed(OxuPetVisibleSurfaceService& surface, const Vector3& p, OxuPetSurfaceHit& hit, float& s) {
  if (!surface.ClosestSurfacePoint(p, hit, OxuHandSurfacePlanner::MaximumDisplayOffsetMetres)) return false;
  const Vector3 d = p - hit.Point;
  s = Vector3::Dot(d, hit.Normal);
  // With normal (0, 0, 1) and d = (0.003, 0, 0.010), s is 0.010 and the squared lateral rest is
  // 0.000009, above the 0.000004 allowed, so the point is refused. The outputs count only when the
  // result is true.
  const Vector3 lateral = d - hit.Normal * s;
  return lateral.sqrMagnitude() <= OxuMockHandPetContact::kNormalLineSquared;
}

// Some candidate point lies within the query radius of the box: only then can the pet plan or the
// exit check find a surface point for it.
bool WithinReach(const engine::Bounds& bounds, const OxuWorkspaceHandSample& sample) {
  constexpr float reach = OxuHandSurfacePlanner::MaximumDisplayOffsetMetres;
  bool within = false;
  ForEachPoint(sample, Vector3::zero, [&](const Vector3& p, bool) {
    within = bounds.SqrDistance(p) <= reach * reach;
    return !within;
  });
  return within;
}

// One pass over the points moved by shift: the deciding point's need, its hit and the inside flags.
struct Pass {
  bool touches = false;
  // Starts below zero so that a touching point that needs no push still becomes the deciding one
  // and supplies its hit.
  float best = -1.0F;
  Vector3 translation;
  OxuPetSurfaceHit hit;
  OxuHandConstraintPlan flags;
};

Pass Consider(OxuPetVisibleSurfaceService& surface, const OxuWorkspaceHandSample& sample, const Vector3& shift) {
  Pass pass;
  ForEachPoint(sample, shift, [&](const Vector3& p, bool palm) {
    OxuPetSurfaceHit hit;
    float s = 0.0F;
    if (!Signed(surface, p, hit, s)) return true;
    if (s < -OxuMockHandPetContact::kInsideReach || s > OxuMockHandPetContact::kOutsideReach) return true;
    pass.touches = true;
    if (palm) {
      pass.flags.palmInside = true;
      pass.flags.palmDepth = -s;
    } else {
      pass.flags.indexInside = true;
      pass.flags.indexDepth = -s;
    }
    // A point 0.010 m inside has s = -0.010 and needs 0.010 m plus the front gap; a point already
    // beyond the gap needs 0.
    const float need = std::max(0.0F, OxuHandSurfacePlanner::FrontGapMetres - s);
    if (need > pass.best) {
      pass.best = need;
      pass.translation = hit.Normal * need;
      pass.hit = hit;
    }
    return true;
  });
  return pass;
}

}  // namespace

void OxuMockHandPetContact::SetSurface(engine::Ref<OxuPetVisibleSurfaceService> surface) {
  if (surface == surface_) return;
  // Hands are released before the surface changes. UpdateHand compares side.key with the cached
  // identity_, so surface_ and identity_ must be replaced together.
  for (int index = 0; index < 2; ++index) {
    OxuHandDisplaySide& side = limiter_.sides_[static_cast<std::size_t>(index)];
    if (side.mode == hand_modes::Pet) limiter_.Release(side, "pet-visible-source-changed");
  }
  surface_ = std::move(surface);
  identity_ = surface_ ? surface_->Identity() : std::string();
}

void OxuMockHandPetContact::Block(OxuHandDisplaySide& side) {
  if (side.limiter) side.limiter->set_enabled(false);
  if (side.poke && side.poke->gameObject()->activeSelf()) side.poke->gameObject()->SetActive(false);
  limiter_.SetFilterTag(side, side.blockedTag);
  limiter_.PublishModes();
}

void OxuMockHandPetContact::UpdateHand(OxuHandDisplaySide& side, const OxuWorkspaceHandSample* sample, bool granted,
                                       std::optional<std::string_view> releaseReason) {
  const std::int32_t frame = engine::Time::frameCount();
  // Stamped even when the grant is refused; Holds also tests petGranted, so the stamp alone does
  // not let a refused hand pass.
  side.petRequestFrame = frame;
  if (!granted || !limiter_.isActiveAndEnabled() || !surface_) {
    side.petGranted = false;
    engine::SaturatingIncrement(limiter_.report_.petDeniedFrames);
    if (side.mode == hand_modes::Pet) limiter_.Release(side, releaseReason.value_or("pet-display-not-granted"));
    return;
  }
  side.petGranted = true;
  side.hasSample = sample != nullptr;
  if (sample != nullptr) side.sample = *sample;
  side.sampleFrame = frame;
  if (sample == nullptr || !sample->reliable) {
    return limiter_.Release(side, sample != nullptr && sample->systemGesture ? "system-gesture" : "tracking-unreliable");
  }
  if (sample->systemGesture) return limiter_.Release(side, "system-gesture");
  if (side.mode == hand_modes::Pet && side.key != identity_) limiter_.Release(side, "pet-display-route-entered");
  // Written after the possible release above, so the late step finds this frame's grant whatever
  // that release did to these fields.
  side.petGranted = true;
  side.petRequestFrame = frame;
  side.petGrantFrame = frame;
  // Entering waits for the late step to see contact; a hand in "pet" stays off the panels meanwhile.
  if (side.mode == hand_modes::Pet) Block(side);
}

void OxuMockHandPetContact::OnRelease(OxuHandDisplaySide& side, std::string_view reason) {
  // These four reasons leave the exit flag as it was. Any other, such as a system gesture or
  // conflicting contacts, sets it, and the hand must then be seen clear of the pet.
  if (reason != "no-visible-pet-contact" && reason != "left-visible-pet-surface" && reason != "pet-display-route-entered" &&
      reason != "pet-awaiting-reliable-exit") {
    side.petRequiresExit = true;
  }
}

bool OxuMockHandPetContact::Holds(const OxuHandDisplaySide& side) const {
  return side.mode == hand_modes::Pet && side.petGranted && side.petRequestFrame == engine::Time::frameCount() && surface_;
}

bool OxuMockHandPetContact::Offered(const OxuHandDisplaySide& side) const {
  return side.mode != hand_modes::Pet && side.petGrantFrame == engine::Time::frameCount() && surface_ &&
         ReliableSample(side.Sample());
}

void OxuMockHandPetContact::SampleSurface() {
  if (!surface_) return;
  bool needed = false;
  for (const auto& side : limiter_.sides_) needed = needed || Holds(side);
  // Bounds are asked for at most once, and only while a granted hand is not in "pet" yet.
  bool asked = false;
  bool bounded = false;
  engine::Bounds bounds;
  for (auto& side : limiter_.sides_) {
    // The loop ends once one hand needs the surface, so another waiting hand may keep its exit
    // flag here; Enter then tests it against the sampled surface.
    if (needed) break;
    if (!Offered(side)) continue;
    if (!asked) {
      asked = true;
      bounded = surface_->TryGetWorldBounds(bounds);
    }
    if (!bounded || WithinReach(bounds, *side.Sample())) {
      needed = true;
    } else if (side.petRequiresExit) {
      side.petRequiresExit = false;  // every point is beyond any surface point the exit check could find
    }
  }
  if (needed) surface_->SamplePose();
}

void OxuMockHandPetContact::Enter(OxuHandDisplaySide& side) {
  if (!Offered(side) || !surface_->Available()) return;
  OxuPetSurfaceHit hit;
  if (Plan(*surface_, side.Sample(), hit).mode != hand_modes::Pet) {
    // A flag that is still set does not stop a touching hand from entering; Step then releases it
    // with "pet-awaiting-reliable-exit".
    if (side.petRequiresExit && ReliableExit(*surface_, side.Sample())) side.petRequiresExit = false;
    return;
  }
  const std::int32_t frame = engine::Time::frameCount();
  limiter_.Release(side, "pet-display-route-entered");
  side.mode = hand_modes::Pet;
  side.key.assign(identity_);
  side.hasReleaseReason = false;
  side.releaseReason.clear();
  side.dirtyObservation = true;
  side.petGranted = true;
  side.petRequestFrame = frame;
  Block(side);
}

void OxuMockHandPetContact::CheckAvailability(OxuHandDisplaySide& side) {
  if (Holds(side) && surface_->Available() && side.key == identity_) return;
  limiter_.Release(side, "pet-visible-surface-unavailable");
}

OxuHandConstraintPlan OxuMockHandPetContact::Plan(OxuPetVisibleSurfaceService& surface, const OxuWorkspaceHandSample* sample,
                                                  OxuPetSurfaceHit& hit) {
  OxuHandConstraintPlan plan;
  plan.reason = "no-visible-pet-contact";
  hit = {};
  if (!surface.Available() || !ReliableSample(sample)) return plan;
  const Pass first = Consider(surface, *sample, Vector3::zero);
  if (!first.touches) return plan;
  Vector3 t = first.translation;
  float offset = first.best;
  OxuPetSurfaceHit decided = first.hit;
  // A correction pass that ends the corrections was taken at t itself: it is the verification.
  bool settled = false;
  // Each correction is measured with the hand already shifted, because pushing one point out can
  // bring another into contact. A rest of 0.0004 m is accepted; 0.0006 m is added to t and
  // measured again.
  for (int correction = 0; correction < 2; ++correction) {
    const Pass residual = Consider(surface, *sample, t);
    settled = !residual.touches || residual.best <= kResidual;
    if (settled) break;
    t = t + residual.translation;
    decided = residual.hit;
    // Pushes along different normals add as vectors: 0.003 m and 0.004 m at right angles give an
    // offset of 0.005 m, not 0.007 m.
    offset = t.magnitude();
  }
  // Runs only after a second correction, which no pass has checked yet, so a plan takes at most
  // four passes.
  const bool conflicting = !settled && [&] {
    const Pass verification = Consider(surface, *sample, t);
    return verification.touches && verification.best > kResidual;
  }();
  if (conflicting) {
    plan.reason = "conflicting-pet-visible-contacts";
    return plan;
  }
  if (!Finite(t) || offset > OxuHandSurfacePlanner::MaximumDisplayOffsetMetres) {
    plan.reason = "excessive-pet-display-depth";
    return plan;
  }
  // Overwrites the whole plan, so mode, reason and translation must be set afterwards. The depths
  // stay those of the unshifted hand.
  plan = first.flags;
  plan.mode = hand_modes::Pet;
  plan.reason = {};
  plan.translation = t;
  plan.offset = offset;
  hit = decided;
  return plan;
}

bool OxuMockHandPetContact::ReliableExit(OxuPetVisibleSurfaceService& surface, const OxuWorkspaceHandSample* sample) {
  if (!surface.Available() || !ReliableSample(sample)) return false;
  bool checked = false;
  bool clear = true;
  ForEachPoint(*sample, Vector3::zero, [&](const Vector3& p, bool) {
    checked = true;
    OxuPetSurfaceHit hit;
    float s = 0.0F;
    // A hit with s = 0.004, or with a negative s, still touches; one with s = 0.006 is clear. A
    // point without a usable hit does not block the exit.
    if (Signed(surface, p, hit, s) && s <= kStillTouching) {
      clear = false;
      return false;
    }
    return true;
  });
  // A sample that yields no point proves nothing, so it is not an exit.
  return checked && clear;
}

void OxuMockHandPetContact::Step(OxuHandDisplaySide& side, OxuHandSurfaceEvidence& evidence) {
  // Offset and normal are copied before planning, because Plan resets the hit it is given.
  const float previousOffset = side.plan.offset;
  const Vector3 previousNormal = side.petHit.Normal;
  side.plan = Plan(*surface_, side.Sample(), side.petHit);
  if (side.petRequiresExit) {
    // The hand is released this frame even if the flag was just cleared. OnRelease ignores this
    // reason, so the cleared flag stays cleared.
    if (ReliableExit(*surface_, side.Sample())) side.petRequiresExit = false;
    return limiter_.Release(side, "pet-awaiting-reliable-exit");
  }
  if (side.plan.mode != hand_modes::Pet) {
    return limiter_.Release(side, side.plan.reason.empty() ? std::string_view("left-visible-pet-surface") : side.plan.reason);
  }
  // With both offsets above 0.003 m, unit normals 90 degrees apart give a dot of 0, below 0.25,
  // and release the hand; at 60 degrees the dot is 0.5 and it is kept.
  if (previousOffset > kTurnOffset && side.plan.offset > kTurnOffset &&
      Vector3::Dot(previousNormal, side.petHit.Normal) < kTurnDot) {
    return limiter_.Release(side, "pet-visible-contact-direction-changed");
  }
  engine::Pose root;
  if (!side.raw || !side.synthetic || !side.raw->TryGetRootPose(root)) return limiter_.Release(side, "raw-isdk-root-unavailable");
  // The displacement is added to the raw root, not to the displayed one, so it does not build up
  // from frame to frame.
  side.synthetic->LockWristPosition(root.position + side.plan.translation, 1.0F, false);
  side.synthetic->MarkInputDataRequiresUpdate();
  engine::SaturatingIncrement(evidence.petModeFrames);
  if (side.plan.offset > 0.0F) engine::SaturatingIncrement(evidence.petLimitedFrames);
  evidence.maxRequestedPetOffset = std::max(evidence.maxRequestedPetOffset, side.plan.offset);
}

void OxuMockHandPetContact::Report(OxuHandSurfaceEvidence& evidence) const {
  if (!surface_) return;
  if (evidence.petSurface) {
    *evidence.petSurface = surface_->Report();
  } else {
    evidence.petSurface = surface_->Report().Snapshot();
  }
}

}  // namespace oxu
