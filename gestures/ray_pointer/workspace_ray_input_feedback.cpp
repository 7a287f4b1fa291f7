// The feedback line and reticle of each hand, drawn from its reading and refreshed after the frame.
#include <algorithm>
#include <cmath>

#include "gestures/ray_pointer/workspace_ray_input.h"
#include "platform/engine/base/saturating.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"
#include "platform/engine/core/transform.h"

namespace oxu {

namespace {

using engine::Color;
using engine::Vector3;

// Colour depends on hasTarget before the pinch is looked at, so a surface that only blocks keeps
// this colour even while pinching, although the line is still shortened to its hit.
constexpr Color kNoTarget{0.12F, 0.18F, 0.21F, 0.2F};
constexpr Color kTargetPinched{0.38F, 1.0F, 0.64F, 0.95F};
constexpr Color kTargetHover{0.45F, 0.83F, 1.0F, 0.85F};
constexpr float kReticleRadiusMetres = 0.003F;
constexpr float kReticlePinchedRadiusMetres = 0.0035F;
// Offset along the hit normal that keeps the ring from lying in the same plane as the surface it
// marks.
constexpr float kReticleLiftMetres = 0.001F;
// Caps the line when nothing is hit, and stands in for the ray's range when the side has no
// interactor.
constexpr float kIdleLengthMetres = 0.7F;
constexpr float kTwoPi = 6.28318530717958647692F;

}  // namespace

// A squared length above 0.99 means a length above about 0.995, so the zero vector ForwardOf gives
// for a degenerate rotation is refused here. There is no upper limit on the length.
bool OxuWorkspaceRayInput::CastReady(const engine::Ray& ray) {
  return Finite(ray.origin()) && Finite(ray.direction()) && ray.direction().sqrMagnitude() > 0.99F;
}

// Only switches the renderers off. The ring's points and the remembered reticleRadius stay as they
// were, so DrawLine can show the same ring again without rebuilding it.
void OxuWorkspaceRayInput::HideFeedback(Side& side) {
  if (side.line) side.line->set_enabled(false);
  if (side.reticle) side.reticle->set_enabled(false);
}

// Marks the record as not current but leaves the rays, hit and target of the last publication in
// place, so a reader has to check the current flag before using them. The frame is taken from the
// clock because the observation may belong to an earlier frame.
void OxuWorkspaceRayInput::StoreFeedbackReason(Side& side, const RayObservation& observation, std::string_view reason) {
  FeedbackObservation& feedback = evidence_.Feedback(side.index);
  feedback.current = false;
  feedback.hasTarget = false;
  feedback.blocked = false;
  feedback.frame = engine::Time::frameCount();
  feedback.dataVersion = observation.dataVersion;
  feedback.reason.assign(reason);
}

// Target and block flags are masked by valid, while the rays, hit, key and generation are copied
// as they come. An invalid publication can therefore still carry rays, but it never claims a
// target.
void OxuWorkspaceRayInput::PublishFeedback(Side& side, const RayObservation& observation, bool valid,
                                           std::string_view reason) {
  FeedbackObservation& feedback = evidence_.Feedback(side.index);
  feedback.current = valid;
  feedback.hasTarget = valid && observation.hasTarget;
  feedback.blocked = valid && observation.blocked;
  feedback.frame = observation.frame;
  feedback.dataVersion = observation.dataVersion;
  feedback.actualPointerRay = observation.actualPointerRay;
  feedback.actualPointerOrigin = observation.actualPointerRay.origin();
  feedback.actualPointerDirection = observation.actualPointerRay.direction();
  feedback.rawPointerOrigin = observation.rawPointerRay.origin();
  feedback.rawPointerDirection = observation.rawPointerRay.direction();
  feedback.worldHit = observation.worldHit;
  feedback.hitNormal = observation.hitNormal;
  feedback.targetKey = observation.targetKey;
  feedback.targetIdentity = observation.targetIdentity;
  feedback.surfaceGeneration = observation.surfaceGeneration;
  feedback.reason.assign(reason);
}

// Neither reads a hand nor drives an interactor: it works on the observation TryRead left for this
// frame. A hand without such a reading has its line and ring hidden instead of keeping the
// previous ones.
void OxuWorkspaceRayInput::RefreshCurrentFeedback() {
  const int frame = engine::Time::frameCount();
  for (auto& slot : sides_) {
    if (!slot) continue;
    Side& side = *slot;
    const RayObservation& observation = side.observation;
    // InterruptHand stamps its observation with the current frame, so the frame number alone
    // proves nothing; the closed gate and cachedFrame of -1 are what stop an interrupted hand
    // here.
    const bool current = ActiveAndReadyDriver() && side.gate && observation.valid && observation.dataFresh &&
                         observation.pointerValid && side.cachedFrame == frame && observation.frame == frame &&
                         CurrentThisFrame(side, observation);
    if (current) {
      ReliableFeedback(side, observation);
    } else {
      HideFeedback(side);
      StoreFeedbackReason(side, observation, "feedback-source-not-current");
    }
  }
}

// Chooses between redrawing the hit found by the read and casting again. The hit is kept only
// while its surface is still the same, active and selectable, and no geometry has changed since
// the read; otherwise FeedbackQuery looks for what the ray meets now.
void OxuWorkspaceRayInput::ReliableFeedback(Side& side, const RayObservation& observation) {
  bool reusable = true;
  if (observation.hasTarget || observation.blocked) {
    const SurfaceEntry* entry = EntryFor(observation.targetKey);
    const bool present = entry != nullptr && entry->interactable && entry->root &&
                         entry->root->activeInHierarchy() && entry->binding.active &&
                         !entry->binding.scrollProjectionOnly;
    if (!present) {
      reusable = false;
    } else {
      // The key may have been bound again since the read, so generation and identity must both
      // match. The mask has one bit for each hand: index 0 tests value 1, index 1 tests value 2.
      const bool same = (entry->binding.sideMask & (1 << side.index)) != 0 &&
                        entry->binding.generation == observation.surfaceGeneration &&
                        entry->binding.identity == observation.targetIdentity;
      if (!same) {
        FeedbackQuery(side, observation);
        return;
      }
      // A missing interactor also ends as not reusable, and FeedbackQuery then hides the feedback
      // because it cannot cast without one.
      reusable = side.ray && side.ray->CanSelect(*entry->interactable);
    }
  }
  // TryRead stored this stamp with its result. The comparison matters for a reading without a
  // target too, since a changed surface may now stand in the ray.
  if (side.queriedGeometryStamp != geometryStamp_ || !reusable) {
    FeedbackQuery(side, observation);
    return;
  }
  DrawLine(side, observation);
  engine::SaturatingIncrement(evidence_.feedbackReused);
  PublishFeedback(side, observation, true, "sdk-current-primary-query-reused");
}

// Casts against the registered interactables itself, without driving the interactor, and works on
// a scratch copy so the side's observation and its pinch edges stay as the read reported them. The
// scratch is shared by both hands, so its content lasts only until the next call.
void OxuWorkspaceRayInput::FeedbackQuery(Side& side, const RayObservation& observation) {
  RayObservation& copy = feedbackScratch_;
  copy = observation;
  // Without this, a cast that meets nothing would publish the target of the earlier read.
  copy.ClearTarget();
  const engine::Ray& ray = copy.actualPointerRay;
  const float range = side.ray ? side.ray->maxRayLength() : 0.0F;
  const bool castable = copy.valid && copy.dataFresh && copy.pointerValid && CastReady(ray) && side.ray &&
                        std::isfinite(range) && range > 0.0F;
  if (!castable) {
    HideFeedback(side);
    engine::SaturatingIncrement(evidence_.feedbackRefreshes);
    PublishFeedback(side, copy, false, "feedback-pointer-invalid");
    return;
  }
  const SurfaceEntry* best = nullptr;
  isdk::SurfaceHit bestHit;
  for (const isdk::RayInteractable* interactable : isdk::RayInteractable::Registry()) {
    const SurfaceEntry* entry = EntryFor(interactable);
    if (entry == nullptr || !HittableBy(*entry, side.index) || !side.ray->CanSelect(*interactable)) continue;
    engine::Rect bounded;
    if (!RegionFinite(*entry, bounded)) continue;
    isdk::SurfaceHit hit;
    if (!interactable->Raycast(ray, hit, range)) continue;
    // A NaN distance must not become the best hit: comparisons with it are false, so no later,
    // valid hit could replace it.
    if (!Finite(hit.point) || !Finite(hit.normal) || !std::isfinite(hit.distance) || hit.distance < 0.0F) continue;
    // Nearer wins, except that distances within the tolerance count as equal and the higher
    // tiebreaker score decides. With equal scores the one met first stays.
    const bool replaces = best == nullptr ||
                          (std::abs(hit.distance - bestHit.distance) <= FiniteQueryEqualDistanceMetres
                               ? interactable->tiebreakerScore() > best->interactable->tiebreakerScore()
                               : hit.distance < bestHit.distance);
    if (!replaces) continue;
    best = entry;
    bestHit = hit;
  }
  if (best != nullptr) {
    // Target and block are independent: a surface without an identity can stop the ray and shorten
    // the line without becoming a target.
    copy.hasTarget = !best->binding.identity.empty();
    copy.blocked = best->binding.blocksBehind;
    copy.targetKey = best->binding.key;
    copy.targetIdentity = best->binding.identity;
    copy.targetContext = best->binding.contextToken;
    copy.surfaceGeneration = best->binding.generation;
    copy.worldHit = bestHit.point;
    copy.hitNormal = bestHit.normal;
    copy.hitDistance = bestHit.distance;
  }
  DrawLine(side, copy);
  engine::SaturatingIncrement(evidence_.feedbackRefreshes);
  engine::SaturatingIncrement(evidence_.feedbackQueries);
  // Finding nothing is still a valid, current result. A blocking surface without an identity gets
  // the same reason as an empty cast.
  PublishFeedback(side, copy, true,
                  copy.hasTarget ? "sdk-current-finite-feedback-only" : "sdk-current-no-finite-feedback");
}

void OxuWorkspaceRayInput::DrawLine(Side& side, const RayObservation& observation) {
  if (!side.line || !lineMaterial_) {
    HideFeedback(side);
    return;
  }
  const engine::Ray& ray = observation.actualPointerRay;
  const bool hit = observation.hasTarget || observation.blocked;
  const float maximum = side.ray ? side.ray->maxRayLength() : kIdleLengthMetres;
  const float length = hit ? Vector3::Distance(ray.origin(), observation.worldHit) : std::min(maximum, kIdleLengthMetres);
  const bool drawable = observation.valid && observation.pointerValid && observation.dataFresh && CastReady(ray) &&
                        std::isfinite(length) && length > 0.0001F;
  // The line floats between hand and hit, with margins at both ends and at most 0.32 m around its
  // middle. A length of 1.0 gives 0.18 to 0.8, middle 0.49, so 0.33 to 0.65 is drawn. At 0.2 the
  // fixed start margin applies and 0.045 to 0.16 remains.
  float start = std::max(0.18F * length, 0.045F);
  float end = length - std::max(0.2F * length, 0.035F);
  const float middle = (start + end) / 2.0F;
  start = std::max(start, middle - 0.16F);
  end = std::min(end, middle + 0.16F);
  // Very short rays leave no room between the margins: at 0.09 m only 0.045 to 0.055 is left,
  // below the 0.012 limit, and the line is hidden.
  const bool shown = drawable && end - start > 0.012F;
  const bool pinched = observation.pinchCurrent;
  const Color color = !observation.hasTarget ? kNoTarget : pinched ? kTargetPinched : kTargetHover;
  // Filled even when the line is hidden, because the reticle below uses the same block.
  side.lineProperties.SetColor("_Color", color);
  if (shown) {
    // Dividing by 11 puts the first of the 12 points on start and the last on end.
    for (int i = 0; i < 12; ++i) {
      side.line->SetPosition(i, ray.GetPoint(start + (end - start) * static_cast<float>(i) / 11.0F));
    }
    side.line->SetPropertyBlock(side.lineProperties);
  }
  side.line->set_enabled(shown);

  // Does not depend on the line being shown, so a target too close for a line still gets its ring.
  const bool reticle = drawable && observation.hasTarget && Finite(observation.worldHit) &&
                       Finite(observation.hitNormal) && observation.hitNormal.sqrMagnitude() > 0.99F;
  if (!side.reticle) return;
  if (reticle) {
    const float radius = pinched ? kReticlePinchedRadiusMetres : kReticleRadiusMetres;
    const auto node = side.reticle->transform();
    node->SetPositionAndRotation(observation.worldHit + observation.hitNormal * kReticleLiftMetres,
                                 engine::Quaternion::LookRotation(observation.hitNormal, Vector3::up));
    // The ring's points are relative to its node, so moving it needs no rebuild; only a pinch
    // change between the two radii does. Exact comparison works because the radius is one of two
    // constants.
    if (side.reticleRadius != radius) {
      for (int i = 0; i < 32; ++i) {
        const float angle = kTwoPi * static_cast<float>(i) / 32.0F;
        side.reticle->SetPosition(i, {std::cos(angle) * radius, std::sin(angle) * radius, 0.0F});
      }
      side.reticleRadius = radius;
    }
    side.reticle->SetPropertyBlock(side.lineProperties);
  }
  side.reticle->set_enabled(reticle);
}

}  // namespace oxu
