/*
 * Turns the body player's motion id, time and play revision into blend shape weights. Bind stores
 * the inputs and calls RebindVisual, which resolves shape names to mesh indices and sizes the
 * weight arrays, so it must succeed before a weight can be written. LateUpdate then picks targets,
 * moves current_ from from_ towards target_, writes the result through ApplyWeights and ends with
 * the bounds check. The speech mouth methods share that mesh: while an owner is set,
 * ApplyMouthWeights takes over the mouth partitions, and Revoke hands them back to current_.
 */
#include "pet/expression/expression_player.h"

#include <algorithm>
#include <cmath>

#include "pet/asset/eyelid_compatibility.h"
#include "pet/expression/speech_mouth_ownership.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"

namespace oxu::pet {
namespace {

[[noreturn]] void Refuse(const std::string& code) { throw engine::InvalidOperationException(code); }

constexpr std::string_view kSafeMouth = "oxu_mouth_open";
constexpr std::string_view kSafeBlink = "oxu_blink_safe";
constexpr std::string_view kSpeechReference = "ワ";

bool NearNeutral(std::span<const float> values, const std::vector<float>& neutral) {
  // Compares only up to the shorter length, so an empty span counts as neutral. One weight off by
  // more than 0.000001 is enough to fail.
  for (std::size_t i = 0; i < values.size() && i < neutral.size(); ++i) {
    if (std::fabs(values[i] - neutral[i]) > 1e-6F) return false;
  }
  return true;
}

// from + a × (target − from) for a in 0..1, kept between from and target: the float rounding of
// the product may step an ulp past the target, which would take a weight past the largest one
// the bounds guards audited and force their exact test.
float Blend(float from, float target, float a) {
  // std::clamp needs its low end first, and a falling weight has its target below from, so the two
  // ends are ordered by min and max.
  return std::clamp(from + a * (target - from), std::min(from, target), std::max(from, target));
}

}  // namespace

void OxuExpressionPlayer::Bind(engine::Ref<OxuCharacterRuntime> actor, BodyProvider bodyProvider,
                               std::shared_ptr<const OxuExpressionLibrary> library,
                               std::shared_ptr<const OxuCharacterAsset> definition, const engine::Bounds& area) {
  // A set actor_ marks the player as bound. The library is validated before anything is stored, so
  // a bad library leaves the player unbound and Bind can be tried again.
  if (actor_) Refuse("EXPRESSION_ALREADY_BOUND");
  if (!library) Refuse("EXPRESSION_LIBRARY_MISSING");
  library->Validate();
  actor_ = std::move(actor);
  bodyProvider_ = std::move(bodyProvider);
  library_ = std::move(library);
  config_ = std::move(definition);
  petArea_ = area;
  if (config_ && config_->blinkEnvelope) blinkEnvelope_ = *config_->blinkEnvelope;
  blinkDuration_ = config_ ? config_->blinkDuration : 0.0F;
  RebindVisual();
}

int OxuExpressionPlayer::ShapeIndex(const std::string& name) const {
  const int index = skin_->sharedMesh()->GetBlendShapeIndex(name);
  if (index < 0) Refuse("EXPRESSION_SHAPE_MISSING:" + name);
  return index;
}

void OxuExpressionPlayer::RebindVisual() {
  // Must run before the fields below change: Revoke writes through the old skin_, partitions_ and
  // current_, and does so only if the old visual is still the actor's.
  Revoke();
  speechValidatedMesh_.reset();
  speechMouthValidationError_.clear();
  // The guard is dropped before the checks and rebuilt after them, so a refusal in between leaves
  // it null. LateUpdate reads a null guard as a request to rebind, and SpeechMouthBindingReady and
  // TryBlink refuse without one.
  if (finalGuard_) finalGuard_->Dispose();
  finalGuard_.reset();
  body_ = bodyProvider_ ? bodyProvider_() : nullptr;
  boundVisual_ = actor_ ? actor_->VisualRoot() : engine::Ref<engine::Transform>{};
  if (body_ == nullptr || !boundVisual_) Refuse("EXPRESSION_BODY_MISSING");
  revision_ = -1;
  transition_ = 0.0F;
  blinkTime_ = kNoBlink;
  currentExpressionId_ = "neutral";
  const auto meshObject = boundVisual_->Find("OxuMesh");
  skin_ = meshObject ? meshObject->gameObject()->GetComponent<engine::SkinnedMeshRenderer>()
                     : engine::Ref<engine::SkinnedMeshRenderer>{};
  if (!skin_ || !skin_->sharedMesh()) Refuse("EXPRESSION_RENDERER_MISSING");
  const std::size_t sources = library_->sourceNames.size();
  const std::size_t correctives = library_->correctives ? library_->correctives->size() : 0U;
  // The mesh carries its original shapes plus three partitions per source and one shape per
  // corrective. With 10 sources and 2 correctives, 32 shapes are subtracted, and what is left must
  // equal the expected original count exactly.
  originalShapeCount_ = skin_->sharedMesh()->blendShapeCount() - static_cast<int>(3 * sources + correctives);
  if (originalShapeCount_ != OxuEyelidCompatibility::OriginalShapeCount) Refuse("EXPRESSION_MESH_SHAPE_COUNT");
  current_.assign(sources, 0.0F);
  from_.assign(sources, 0.0F);
  target_.assign(sources, 0.0F);
  correctiveCurrent_.assign(correctives, 0.0F);
  correctiveFrom_.assign(correctives, 0.0F);
  correctiveTarget_.assign(correctives, 0.0F);
  correctiveIndices_.assign(correctives, -1);
  partitions_.assign(sources, {});
  for (std::size_t i = 0; i < correctives; ++i) {
    const auto& corrective = (*library_->correctives)[i];
    const int index = corrective ? skin_->sharedMesh()->GetBlendShapeIndex(corrective->shapeName) : -1;
    // The name lookup and the index stored in the library must agree, so a mesh whose shapes were
    // reordered is refused instead of driving the wrong eyelid shape.
    if (index < 0 || index != corrective->shapeIndex) Refuse("EYELID_COMPATIBILITY_MESH_MAPPING");
    correctiveIndices_[i] = index;
  }
  for (std::size_t i = 0; i < sources; ++i) {
    const auto& shape = library_->shapes[i];
    if (!shape) Refuse("EXPRESSION_SOURCE_INDEX_MISMATCH");
    const int index = ShapeIndex(shape->sourceName);
    // A source shape must also lie among the original shapes, because ApplyWeights zeroes that
    // range and shows the source through its three partitions instead.
    if (index != shape->sourceIndex || index >= originalShapeCount_) Refuse("EXPRESSION_SOURCE_INDEX_MISMATCH");
    partitions_[i] = {ShapeIndex(shape->mouth), ShapeIndex(shape->eyes), ShapeIndex(shape->other)};
  }
  safeMouth_ = ShapeIndex(std::string(kSafeMouth));
  safeBlink_ = ShapeIndex(std::string(kSafeBlink));
  // This is a position in the library's source list, used to index current_ and target_. It is not
  // interchangeable with safeBlink_, which is a shape index on the mesh.
  blinkChannel_ = library_->SourceIndex(kSafeBlink);
  if (blinkChannel_ < 0) Refuse("SAFE_BLINK_PARTITION_MISSING");
  renderers_ = boundVisual_->gameObject()->GetComponentsInChildren<engine::Renderer>(true);
  finalGuard_ = std::make_unique<OxuCharacterBoundsGuard>(actor_->transform(), boundVisual_, renderers_, *config_);
  // The character checks the same model from the same anchor earlier in the frame.
  if (OxuCharacterBoundsGuard* culling = actor_->BoundsGuard()) culling->ShareBroadBoxesWith(*finalGuard_);
  current_ = library_->neutralWeights;
  // Cuts or zero-pads the neutral weights to one per source, since ApplyWeights indexes current_
  // by partition.
  current_.resize(sources, 0.0F);
  ApplyWeights();
}

bool OxuExpressionPlayer::ActorReady() const { return actor_ && actor_->isActiveAndEnabled() && actor_->VisualRoot(); }

void OxuExpressionPlayer::LateUpdate() {
  if (!ActorReady()) {
    if (speechMouthOwner_ != nullptr) Revoke();
    return;
  }
  // Rebinds when the actor shows another visual, when the provider returns another body player, or
  // when OnDisable has dropped the guard. The index tables belong to one mesh, so this has to
  // precede any write.
  if (!finalGuard_ || boundVisual_ != actor_->VisualRoot() || body_ != (bodyProvider_ ? bodyProvider_() : nullptr)) {
    RebindVisual();
  }
  const auto& motion = body_->CurrentMotionId();
  const std::string_view motionId = motion ? std::string_view(*motion) : std::string_view();
  const OxuExpressionClip* clip = library_->Find(motionId);
  sourceBodyTime_ = body_->CurrentTime();
  const float dt = std::max(0.0F, engine::Time::unscaledDeltaTime());
  if (body_->PlayRevision() != revision_) {
    revision_ = body_->PlayRevision();
    // A clip takes over the eyelids, so a half-finished blink is cleared before current_ is copied
    // to from_. Otherwise the closed part of the blink would fade into the new clip.
    if (clip != nullptr) current_[static_cast<std::size_t>(blinkChannel_)] = 0.0F;
    bool neutral = NearNeutral(current_, library_->neutralWeights);
    if (neutral && clip != nullptr && !clip->times.empty()) {
      const std::size_t s = library_->sourceNames.size();
      // The first block of weights, one per source, is the clip's first key. If both the present
      // face and that key are neutral there is nothing to blend, and the duration becomes 0 so the
      // clip is followed without lag.
      neutral = NearNeutral(std::span<const float>(clip->weights.data(), std::min(s, clip->weights.size())),
                            library_->neutralWeights);
    }
    transitionDuration_ = neutral ? 0.0F : kTransitionSeconds;
    // The blend starts from what is shown now, not from the old target, so a motion change in the
    // middle of a transition causes no jump.
    from_ = current_;
    correctiveFrom_ = correctiveCurrent_;
    transition_ = 0.0F;
    blinkTime_ = kNoBlink;
    ++transitionCount_;
  }
  if (clip != nullptr) {
    // Assigned in place: the id keeps its storage from frame to frame.
    currentExpressionId_.assign(clip->id.empty() ? std::string_view("neutral") : std::string_view(clip->id));
    externalBlinkSuppressed_ = true;
    clip->Sample(sourceBodyTime_, target_);
    blinkTime_ = kNoBlink;
  } else {
    currentExpressionId_ = "neutral";
    externalBlinkSuppressed_ = false;
    // The targets are reset to neutral on each frame without a clip, and the blink then overrides
    // its own channel only. The copy is bounded by the shorter of the two arrays.
    std::copy_n(library_->neutralWeights.begin(), std::min(target_.size(), library_->neutralWeights.size()), target_.begin());
    if (blinkTime_ != kNoBlink) {
      blinkTime_ += dt;
      // Progress through the blink: with a duration of 0.2 s, 0.05 s gives x = 0.25. A duration of
      // zero gives x = 1, which ends the blink at once and avoids a division by zero.
      const float x = blinkDuration_ > 0.0F ? blinkTime_ / blinkDuration_ : 1.0F;
      if (x < 1.0F) {
        target_[static_cast<std::size_t>(blinkChannel_)] = std::clamp(blinkEnvelope_.Evaluate(x), 0.0F, 1.0F);
      } else {
        target_[static_cast<std::size_t>(blinkChannel_)] = 0.0F;
        blinkTime_ = kNoBlink;
      }
    }
  }
  // Runs after target_ is complete, blink included, because it is given the target weights and not
  // the blended ones. Its results are then blended with the same factor as the sources, which
  // keeps lids and correctives in step.
  OxuEyelidCompatibility::Evaluate(*library_, motionId, target_, correctiveTarget_, compatibilityEnabled_);
  transition_ += dt;
  float a = 1.0F;
  if (transitionDuration_ > 0.0F) {
    // Smoothstep easing: 0.0375 s into a 0.15 s transition gives s = 0.25 and a = 0.0625 × 2.5 =
    // 0.156. Once the time is used up a stays 1 and the face follows its target directly.
    const float s = std::clamp(transition_ / transitionDuration_, 0.0F, 1.0F);
    a = s * s * (3.0F - 2.0F * s);
  }
  for (std::size_t i = 0; i < current_.size(); ++i) current_[i] = Blend(from_[i], target_[i], a);
  for (std::size_t i = 0; i < correctiveCurrent_.size(); ++i) {
    correctiveCurrent_[i] = Blend(correctiveFrom_[i], correctiveTarget_[i], a);
  }
  ApplyWeights();
  CheckFinalBounds();
}

void OxuExpressionPlayer::ApplyWeights() {
  // The renderer is looked up once: hundreds of weights are set, and setting one destroys nothing.
  engine::SkinnedMeshRenderer* skin = skin_.get();
  if (skin == nullptr) return;
  // Clears the original shapes first, so a weight left there by another writer is not added to the
  // partitions. Weights are kept as 0 to 1 here and scaled by 100 for the renderer.
  for (int shape = 0; shape < originalShapeCount_; ++shape) skin->SetBlendShapeWeight(shape, 0.0F);
  for (std::size_t i = 0; i < partitions_.size(); ++i) {
    const float w = current_[i] * 100.0F;
    skin->SetBlendShapeWeight(partitions_[i].mouth, w);
    skin->SetBlendShapeWeight(partitions_[i].eyes, w);
    skin->SetBlendShapeWeight(partitions_[i].other, w);
  }
  for (std::size_t i = 0; i < correctiveIndices_.size(); ++i) {
    skin->SetBlendShapeWeight(correctiveIndices_[i], correctiveCurrent_[i] * 100.0F);
  }
  // Has to come last: the loop above has just written expression weights to the mouth partitions,
  // and the speech mouth must replace them.
  if (speechMouthOwner_ != nullptr) ApplyMouthWeights();
}

void OxuExpressionPlayer::ApplyMouthWeights() {
  float v = 0.0F;
  const bool held = speechMouthOwner_ != nullptr;
  if (held && speechMouthProvider_) {
    // The provider is outside code that may throw or end the lease while it runs. The owner is
    // compared again afterwards, and an exception, a changed owner or a non-finite value closes
    // the mouth; 1.4 is simply limited to 1.
    const Owner before = speechMouthOwner_;
    try {
      v = speechMouthProvider_();
    } catch (...) {
      v = 0.0F;
    }
    if (speechMouthOwner_ != before || !std::isfinite(v)) v = 0.0F;
  }
  const bool stillHeld = speechMouthOwner_ != nullptr;
  if (v < 0.0F || !stillHeld) v = 0.0F;
  if (v > 1.0F) v = 1.0F;
  speechMouthWeight_ = v;
  if (!skin_) return;
  for (std::size_t i = 0; i < partitions_.size(); ++i) {
    // While the lease is held the mouth partitions are zeroed, so speech and expression do not add
    // up. If the lease ended during the provider call, they get their expression weights back in
    // this same pass.
    skin_->SetBlendShapeWeight(partitions_[i].mouth, stillHeld ? 0.0F : current_[i] * 100.0F);
  }
  skin_->SetBlendShapeWeight(safeMouth_, speechMouthWeight_ * 100.0F);
}

void OxuExpressionPlayer::CheckFinalBounds() {
  if (!finalGuard_ || !actor_ || !actor_->isActiveAndEnabled() || !skin_) return;
  lastBoundsFit_ = finalGuard_->Fits(petArea_);
  if (lastBoundsFit_) return;
  // Hides the renderers collected at the last rebind when the posed face no longer fits the pet
  // area.
  for (const auto& renderer : renderers_) {
    if (renderer) renderer->set_enabled(false);
  }
}

void OxuExpressionPlayer::Revoke() {
  // The holder is remembered and the lease cleared before the event is raised, so a handler
  // already finds the mouth free. Without a holder the mouth weights are still restored but no
  // event is sent.
  const Owner previous = speechMouthOwner_;
  speechMouthOwner_ = nullptr;
  speechMouthProvider_ = nullptr;
  speechMouthWeight_ = 0.0F;
  if (skin_ && !partitions_.empty() && actor_ && boundVisual_ && boundVisual_ == actor_->VisualRoot()) {
    skin_->SetBlendShapeWeight(safeMouth_, 0.0F);
    for (std::size_t i = 0; i < partitions_.size(); ++i) {
      skin_->SetBlendShapeWeight(partitions_[i].mouth, current_[i] * 100.0F);
    }
  }
  if (previous != nullptr) SpeechMouthRevoked.Raise(previous);
}

bool OxuExpressionPlayer::SpeechMouthBindingReady() const {
  return isActiveAndEnabled() && actor_ && actor_->isActiveAndEnabled() && actor_->VisualRoot() &&
         actor_->VisualRoot() == boundVisual_ && finalGuard_ && skin_ && bodyProvider_ && body_ != nullptr &&
         bodyProvider_() == body_;
}

bool OxuExpressionPlayer::SpeechMouthOwned() {
  // This query can end the lease: if the visual, body, guard or enabled state no longer matches
  // the binding, the holder is revoked before the answer is given.
  if (speechMouthOwner_ != nullptr && !SpeechMouthBindingReady()) Revoke();
  return speechMouthOwner_ != nullptr;
}

bool OxuExpressionPlayer::TryAcquireSpeechMouth(Owner owner, MouthProvider normalizedMouth) {
  if (owner == nullptr || !normalizedMouth || speechMouthOwner_ != nullptr || !SpeechMouthBindingReady()) return false;
  // Validation comes before the lease is recorded, so a failed proof leaves no owner behind. On
  // success the mouth is written and checked at once instead of waiting for the next LateUpdate.
  if (!ValidateSpeechMouthOnDemand()) return false;
  speechMouthOwner_ = owner;
  speechMouthProvider_ = std::move(normalizedMouth);
  ApplyMouthWeights();
  CheckFinalBounds();
  return true;
}

bool OxuExpressionPlayer::ReleaseSpeechMouth(Owner owner) {
  if (owner == nullptr || owner != speechMouthOwner_) return false;
  Revoke();
  CheckFinalBounds();
  return true;
}

void OxuExpressionPlayer::CancelSpeechMouth() { Revoke(); }

bool OxuExpressionPlayer::IsSpeechMouthOwner(Owner owner) const {
  return owner != nullptr && speechMouthOwner_ != nullptr && owner == speechMouthOwner_;
}

bool OxuExpressionPlayer::ValidateSpeechMouthOnDemand() {
  const auto mesh = skin_ ? skin_->sharedMesh() : nullptr;
  // A proof holds for one mesh object and is reused while that mesh stays bound. The weak pointer
  // does not keep the mesh alive, and once it expires it yields null, which cannot match a live
  // mesh. Failures are not remembered, so the next request runs the proof again.
  if (mesh && speechValidatedMesh_.lock() == mesh) return true;
  speechValidatedMesh_.reset();
  speechMouthValidationError_.clear();
  try {
    if (library_->SourceIndex(kSpeechReference) < 0) Refuse("SPEECH_MOUTH_REFERENCE_MISSING");
    std::vector<int> mouth;
    std::vector<int> others;
    for (const auto& p : partitions_) mouth.push_back(p.mouth);
    for (const auto& p : partitions_) others.push_back(p.eyes);
    for (const auto& p : partitions_) others.push_back(p.other);
    // Correctives count as non-mouth shapes, so speech may not share a vertex with them either.
    others.insert(others.end(), correctiveIndices_.begin(), correctiveIndices_.end());
    OxuSpeechMouthOwnership::Validate(mesh.get(), safeMouth_, &mouth, &others);
    speechValidatedMesh_ = mesh;
    return true;
  } catch (const engine::InvalidOperationException& error) {
    const std::string message = error.what();
    speechMouthValidationError_ = message.starts_with("SPEECH_MOUTH_") ? message : "SPEECH_MOUTH_VALIDATION_FAILED";
    return false;
  }
}

bool OxuExpressionPlayer::TryBlink() {
  if (!library_ || !finalGuard_ || body_ == nullptr) return false;
  const auto& motion = body_->CurrentMotionId();
  // A motion with its own clip controls the eyelids, so the blink is refused. Otherwise the blink
  // starts from zero, even if one is already running, and LateUpdate advances it.
  if (library_->Find(motion ? std::string_view(*motion) : std::string_view()) != nullptr) return false;
  blinkTime_ = 0.0F;
  return true;
}

void OxuExpressionPlayer::SetCompatibilityEnabled(bool enabled) {
  compatibilityEnabled_ = enabled;
  if (enabled) return;
  // All three arrays are cleared so that a running transition cannot fade an old corrective back
  // in. The mesh is updated immediately; switching on takes effect with the next LateUpdate.
  std::fill(correctiveCurrent_.begin(), correctiveCurrent_.end(), 0.0F);
  std::fill(correctiveFrom_.begin(), correctiveFrom_.end(), 0.0F);
  std::fill(correctiveTarget_.begin(), correctiveTarget_.end(), 0.0F);
  if (skin_) {
    for (const int index : correctiveIndices_) skin_->SetBlendShapeWeight(index, 0.0F);
  }
}

float OxuExpressionPlayer::CorrectiveWeight(std::string_view shapeName) const {
  if (!library_ || !library_->correctives) return 0.0F;
  for (std::size_t i = 0; i < library_->correctives->size() && i < correctiveCurrent_.size(); ++i) {
    const auto& corrective = (*library_->correctives)[i];
    if (corrective && corrective->shapeName == shapeName) return correctiveCurrent_[i];
  }
  return 0.0F;
}

float OxuExpressionPlayer::SourceWeight(std::string_view name) const {
  if (!library_) return 0.0F;
  const int index = library_->SourceIndex(name);
  return index >= 0 && static_cast<std::size_t>(index) < current_.size() ? current_[static_cast<std::size_t>(index)] : 0.0F;
}

std::string OxuExpressionPlayer::BoundsDiagnostic() const {
  return finalGuard_ ? finalGuard_->Diagnostic() : std::string("UNBOUND");
}

void OxuExpressionPlayer::OnDisable() {
  // The lease ends first, so the ApplyWeights call below writes a fully zeroed face and does not
  // ask a speech provider for a value. The actor, provider and library are kept, which lets
  // LateUpdate rebind after the component is enabled again.
  Revoke();
  speechValidatedMesh_.reset();
  speechMouthValidationError_.clear();
  if (finalGuard_ && skin_) {
    std::fill(current_.begin(), current_.end(), 0.0F);
    std::fill(correctiveCurrent_.begin(), correctiveCurrent_.end(), 0.0F);
    ApplyWeights();
  }
  blinkTime_ = kNoBlink;
  if (finalGuard_) finalGuard_->Dispose();
  finalGuard_.reset();
  boundVisual_ = {};
  body_ = nullptr;
}

void OxuExpressionPlayer::OnDestroy() {
  if (finalGuard_) finalGuard_->Dispose();
  finalGuard_.reset();
}

}  // namespace oxu::pet
