/*
 * Checks a pet character record rule by rule and stops at the first that fails, leaving its code
 * in the reason. ValidateDefinition goes from the required fields through facial shapes,
 * expressions and motions to the mappings, gathering ids on the way because the later mapping
 * checks look them up. ValidateTouchMappings receives those id lists and relies on the checks made
 * before it. RuntimeCopy stands apart and produces the marked clone that IsRuntimeCopy recognises.
 */
#include "pet/asset/character_asset.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace oxu::pet {
namespace {

bool Blank(const std::optional<std::string>& text) {
  if (!text) return true;
  return std::all_of(text->begin(), text->end(), [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

// Narrower than Blank: a mapping id of one space is not empty, so it is looked up, and fails
// because accepted ids are never blank.
bool Empty(const std::optional<std::string>& text) { return !text || text->empty(); }

bool Finite(float value) { return std::isfinite(value); }

bool Finite(const engine::Vector3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }

bool Contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// True when the id is absent or empty, else whether the list holds it.
bool HasOptional(const std::vector<std::string>& ids, const std::optional<std::string>& id) {
  return Empty(id) || Contains(ids, *id);
}

// The two weights must differ, or opening would not move the shape; either may be the larger.
bool ValidTarget(const std::optional<ShapeTarget>& target) {
  return target && !Blank(target->rendererPath) && !Blank(target->shapeName) && Finite(target->closedWeight) &&
         Finite(target->openWeight) && target->openWeight != target->closedWeight;
}

bool Fail(std::string& reason, const char* code) {
  reason = code;
  return false;
}

// The pointer refers into the given list and holds only while that list is unchanged.
const BodyMotion* FirstMotion(const std::vector<std::optional<BodyMotion>>& motions, const std::string& id) {
  for (const auto& motion : motions) {
    if (motion && motion->id && *motion->id == id) return &*motion;
  }
  return nullptr;
}

// None is not accepted, so a touch row left at its default reaction fails validation.
bool KnownReaction(CharacterTouchReaction reaction) {
  return reaction == CharacterTouchReaction::HeadPat || reaction == CharacterTouchReaction::HeadStroke ||
         reaction == CharacterTouchReaction::BodyTap;
}

}  // namespace

// The line feed keeps pairs apart that would otherwise join alike, such as "a" with "bc" and "ab"
// with "c".
std::string ShapeTarget::Key() const { return rendererPath.value_or("") + "\n" + shapeName.value_or(""); }

std::shared_ptr<OxuCharacterAsset> OxuCharacterAsset::RuntimeCopy() const {
  // Clips are held by shared_ptr, so the copy points at the same clip objects as the original.
  auto copy = std::make_shared<OxuCharacterAsset>(*this);
  copy->dontSaveInEditor = copy->dontSaveInBuild = copy->dontUnloadUnusedAsset = true;
  return copy;
}

bool OxuCharacterAsset::ValidateDefinition(std::string& reason) const {
  reason.clear();
  if (!importVerified || !modelPrefab || Blank(assetVersion) || !manifestSHA256 || manifestSHA256->size() != 64) {
    return Fail(reason, "ASSET_NOT_VERIFIED");
  }
  if (!expressions || !motions || !presentation) return Fail(reason, "MANIFEST_ARRAY_MISSING");
  // Presence is tested before each dereference, so the order matters. The envelope is read over 0
  // to 1 and must lie within 0.001 of zero at both ends, so that a blink starts and finishes at
  // rest.
  if (!mouth || mouth->empty() || !eyelids || eyelids->empty() || !blinkEnvelope || blinkEnvelope->length() < 2 ||
      !Finite(blinkDuration) || !(blinkDuration > 0.0F) || std::fabs(blinkEnvelope->Evaluate(0.0F)) > 0.001F ||
      std::fabs(blinkEnvelope->Evaluate(1.0F)) > 0.001F) {
    return Fail(reason, "FACIAL_CHANNELS_INCOMPLETE");
  }
  // One set serves both lists: a shape may not occur twice in either, nor in both mouth and
  // eyelids.
  std::set<std::string> channelKeys;
  for (const auto* list : {&*mouth, &*eyelids}) {
    for (const auto& target : *list) {
      if (!ValidTarget(target) || !channelKeys.insert(target->Key()).second) return Fail(reason, "FACIAL_CHANNEL_COLLISION");
    }
  }
  std::vector<std::string> expressionIds;
  for (const auto& expression : *expressions) {
    if (!expression || !expression->targets || Blank(expression->id) || Contains(expressionIds, *expression->id)) {
      return Fail(reason, "EXPRESSION_ID_INVALID");
    }
    expressionIds.push_back(*expression->id);
    // Fresh for each expression: two expressions may drive the same shape, but one may not list it
    // twice. The code returned below also covers these duplicates and invalid targets.
    std::set<std::string> keys;
    for (const auto& target : *expression->targets) {
      if (!ValidTarget(target) || channelKeys.count(target->Key()) != 0 || !keys.insert(target->Key()).second) {
        return Fail(reason, "EXPRESSION_WRITES_MOUTH_OR_EYELID");
      }
    }
  }
  std::vector<std::string> motionIds;
  bool loopingIdle = false;
  for (const auto& motion : *motions) {
    if (!motion || !motion->transformPaths || Blank(motion->id) || Contains(motionIds, *motion->id) || !motion->clip ||
        motion->clip->legacy()) {
      return Fail(reason, "BODY_CLIP_INVALID");
    }
    motionIds.push_back(*motion->id);
    // Only noted here; a missing or non-looping idle motion is reported at the end, with the
    // bounds.
    if (*motion->id == kIdleMotionId && motion->loop) loopingIdle = true;
  }
  std::vector<BusinessPhase> phases;
  for (const auto& row : *presentation) {
    // A phase may have one row at most, but a phase without a row passes.
    if (!row || std::find(phases.begin(), phases.end(), row->phase) != phases.end() ||
        !HasOptional(motionIds, row->bodyMotionId) || !HasOptional(expressionIds, row->expressionId)) {
      return Fail(reason, "PRESENTATION_MAPPING_INVALID");
    }
    phases.push_back(row->phase);
  }
  if (!HasOptional(motionIds, speakingMotionId) || !HasOptional(expressionIds, speakingExpressionId)) {
    return Fail(reason, "SPEAKING_MAPPING_INVALID");
  }
  if (!ValidateTouchMappings(motionIds, expressionIds, reason)) return false;
  const engine::Vector3 size = approvedMotionBounds.size();
  if (!loopingIdle || !Finite(approvedMotionBounds.center()) || !Finite(size) || !(size.x > 0.0F) || !(size.y > 0.0F) ||
      !(size.z > 0.0F)) {
    return Fail(reason, "IDLE_OR_MOTION_BOUNDS_MISSING");
  }
  return true;
}

bool OxuCharacterAsset::ValidateTouchMappings(const std::vector<std::string>& motionIds,
                                              const std::vector<std::string>& expressionIds, std::string& reason) const {
  if (!touchPresentation) return Fail(reason, "TOUCH_MAPPING_MISSING");
  // With no touch rows there is nothing to audit, so the hash comparison is skipped.
  if (touchPresentation->empty()) return true;
  // The manifest hash is known to be present by now, so an absent audit hash compares unequal and
  // fails.
  if (touchChannelAuditSHA256 != manifestSHA256) return Fail(reason, "TOUCH_CHANNEL_AUDIT_REQUIRED");
  std::vector<CharacterTouchReaction> seen;
  for (const auto& row : *touchPresentation) {
    // A row must show a motion or an expression, or both. HeadStroke must keep oneShotSeconds at
    // 0: a value of 1.2 is accepted for HeadPat but fails for HeadStroke.
    if (!row || !KnownReaction(row->reaction) || std::find(seen.begin(), seen.end(), row->reaction) != seen.end() ||
        !HasOptional(motionIds, row->bodyMotionId) || !HasOptional(expressionIds, row->expressionId) ||
        (Empty(row->bodyMotionId) && Empty(row->expressionId)) || !Finite(row->crossFadeSeconds) ||
        row->crossFadeSeconds < 0.0F || row->crossFadeSeconds > 1.0F || !Finite(row->oneShotSeconds) ||
        row->oneShotSeconds < 0.0F || (row->reaction == CharacterTouchReaction::HeadStroke && row->oneShotSeconds != 0.0F)) {
      return Fail(reason, "TOUCH_MAPPING_INVALID");
    }
    seen.push_back(row->reaction);
    if (!Empty(row->bodyMotionId)) {
      const BodyMotion* motion = FirstMotion(*motions, *row->bodyMotionId);
      // HeadStroke needs a looping motion and the other reactions a non-looping one. A HeadPat row
      // naming "oxu_idle" therefore fails, as the idle motion has to loop.
      const bool wantsLoop = row->reaction == CharacterTouchReaction::HeadStroke;
      if (motion != nullptr && motion->loop != wantsLoop) return Fail(reason, "TOUCH_MOTION_LOOP_MISMATCH");
    }
  }
  return true;
}

}  // namespace oxu::pet
