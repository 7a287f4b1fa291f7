// The character runtime's touch operations: the touch state it owns, the one-shot lengths taken
// from the asset and the host's mapping of a body tap onto a poke.
#include "pet/character/character_runtime.h"
#include "platform/engine/core/time.h"

namespace oxu::pet {
namespace {

// Returns the first motion with this id, skipping empty entries, or null. The pointer leads into
// the asset's own list, so it must not be kept across a change to that list.
const BodyMotion* FindMotion(const OxuCharacterAsset& asset, std::string_view id) {
  if (!asset.motions) return nullptr;
  for (const auto& motion : *asset.motions) {
    if (motion && motion->id && *motion->id == id) return &*motion;
  }
  return nullptr;
}

}  // namespace

CharacterTouchState& OxuCharacterRuntime::Touch() {
  if (!touch_) touch_ = std::make_unique<CharacterTouchState>(touchSettings_);
  return *touch_;
}

void OxuCharacterRuntime::ConfigureTouchDurations() {
  float headPat = touchSettings_.headPatSeconds;
  float bodyTap = touchSettings_.bodyTapSeconds;
  if (asset_ && asset_->touchPresentation) {
    for (const auto& row : *asset_->touchPresentation) {
      if (!row || row->reaction == CharacterTouchReaction::HeadStroke) continue;
      // The row's own length comes first, then the length of its clip, then the value from the
      // settings. A row with 0 seconds and a 1.2 second clip gives 1.2; with no usable clip the
      // default stays. If several rows share a reaction, the last usable one wins.
      float seconds = row->oneShotSeconds;
      // Written as a negated comparison so that NaN is treated like zero or a negative length.
      if (!(seconds > 0.0F) && row->bodyMotionId && !row->bodyMotionId->empty()) {
        const BodyMotion* motion = FindMotion(*asset_, *row->bodyMotionId);
        if (motion != nullptr && motion->clip) seconds = motion->clip->length();
      }
      if (!(seconds > 0.0F)) continue;
      if (row->reaction == CharacterTouchReaction::BodyTap) bodyTap = seconds;
      if (row->reaction == CharacterTouchReaction::HeadPat) headPat = seconds;
    }
  }
  Touch().SetOneShotDurations(headPat, bodyTap);
}

bool OxuCharacterRuntime::ConsumeTouchFrame(const CharacterTouchFrame& frame) {
  if (!isActiveAndEnabled() || applicationPaused_ || !applicationFocused_) {
    // A frame that arrives while disabled, paused or unfocused ends the touch instead of merely
    // being skipped, so no reaction is left running.
    InterruptTouch();
    return false;
  }
  return Touch().Consume(frame, engine::Time::realtimeSinceStartupAsDouble());
}

void OxuCharacterRuntime::InterruptTouch() { Touch().Interrupt(CharacterTouchEnd::Interrupted); }

bool OxuCharacterRuntime::CompleteTouchReaction(CharacterTouchToken token) { return Touch().Complete(token); }

CharacterTouchReaction OxuCharacterRuntime::TouchReaction() const {
  return touch_ ? touch_->Reaction() : CharacterTouchReaction::None;
}
CharacterTouchHand OxuCharacterRuntime::TouchOwner() const { return touch_ ? touch_->Owner() : CharacterTouchHand::None; }
CharacterTouchToken OxuCharacterRuntime::TouchToken() const { return touch_ ? touch_->Token() : CharacterTouchToken{}; }
CharacterTouchEnd OxuCharacterRuntime::TouchEndReason() const { return touch_ ? touch_->EndReason() : CharacterTouchEnd::None; }
bool OxuCharacterRuntime::HasTouchContact() const { return touch_ && touch_->HasContact(); }
CharacterTouchZone OxuCharacterRuntime::TouchZone(CharacterTouchHand hand) const {
  // Without a touch state, a temporary one built from the settings answers, which gives the same
  // result as a fresh state without creating the member in a const query.
  return touch_ ? touch_->Zone(hand) : CharacterTouchState(touchSettings_).Zone(hand);
}
CharacterTouchPhase OxuCharacterRuntime::TouchPhase(CharacterTouchHand hand) const {
  return touch_ ? touch_->Phase(hand) : CharacterTouchState(touchSettings_).Phase(hand);
}
bool OxuCharacterRuntime::TouchRequiresRelease(CharacterTouchHand hand) const {
  return touch_ ? touch_->RequiresRelease(hand) : CharacterTouchState(touchSettings_).RequiresRelease(hand);
}

// Rewrites the asset's BodyTap row so that the tap now in progress plays the poke motion chosen by
// the host. The checks come first and the asset is changed only at the end, so a refusal leaves it
// as it was.
bool OxuCharacterRuntime::TryMapHostBodyTap(CharacterTouchToken token, const OxuCharacterAsset* sessionConfig,
                                            std::string_view motionId) {
  // The caller must hold the very same asset object, and it must be a runtime copy because its
  // touch rows are about to be overwritten.
  if (!isActiveAndEnabled() || !asset_ || sessionConfig != asset_.get() || !asset_->IsRuntimeCopy()) return false;
  if (TouchReaction() != CharacterTouchReaction::BodyTap || !(TouchToken() == token)) return false;
  // A tap that has already been presented keeps its motion, and the next test allows one
  // successful mapping per token.
  if (hasPresented_ && presentedTouch_ == token) return false;
  if (hostHasMappedBodyToken_ && hostMappedBodyToken_ == token) return false;
  if (motionId != OxuCharacterAsset::kPokeCheekMotionId && motionId != OxuCharacterAsset::kPokeBellyMotionId) return false;
  const BodyMotion* motion = FindMotion(*asset_, motionId);
  // A looping or empty clip has no usable one-shot length.
  if (motion == nullptr || motion->loop || !motion->clip || !(motion->clip->length() > 0.0F)) return false;
  if (!asset_->touchPresentation) return false;
  // Works on a copy of the rows; tap points into this copy and must not be used after the move
  // below.
  auto rows = *asset_->touchPresentation;
  std::optional<TouchPresentationMapping>* tap = nullptr;
  for (auto& row : rows) {
    if (row && row->reaction == CharacterTouchReaction::BodyTap) {
      tap = &row;
      break;
    }
  }
  if (tap == nullptr) return false;
  // Both digests must be present before they are compared, since dereferencing an empty one is
  // undefined.
  if (!asset_->importVerified || !asset_->touchChannelAuditSHA256 || !asset_->manifestSHA256 ||
      *asset_->touchChannelAuditSHA256 != *asset_->manifestSHA256) {
    return false;
  }
  TouchPresentationMapping mapped;
  mapped.reaction = CharacterTouchReaction::BodyTap;
  mapped.bodyMotionId = std::string(motionId);
  // Expression and cross-fade carry over from the old row; only the motion and its length change.
  mapped.expressionId = (*tap)->expressionId;
  mapped.crossFadeSeconds = (*tap)->crossFadeSeconds;
  mapped.oneShotSeconds = motion->clip->length();
  *tap = mapped;
  asset_->touchPresentation = std::move(rows);
  // Has to follow the assignment, because the durations are read back from the asset's rows.
  ConfigureTouchDurations();
  // Recorded last, so a refused attempt does not use up the token.
  hostMappedBodyToken_ = token;
  hostHasMappedBodyToken_ = true;
  return true;
}

}  // namespace oxu::pet
