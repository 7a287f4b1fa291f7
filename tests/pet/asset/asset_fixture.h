/*
 * Builds a character asset whose parts agree with one another, so that it passes validation as a
 * whole. ValidAsset fills the lists through Target and Motion, and the mapping rows then refer to
 * motions and expressions by id, so renaming one means changing the rows that use it.
 */
#pragma once
// A small valid character asset, built in code, that each case breaks in one place.
#include <memory>
#include <string>

#include "pet/asset/character_asset.h"
#include "platform/engine/core/engine.h"

namespace oxu::pet::testing {

inline std::shared_ptr<engine::AnimationClip> Clip(const std::string& name, float length = 1.0F) {
  auto clip = engine::AnimationClip::Create(name);
  clip->SetCurve("Skeleton", "m_LocalPosition.y", engine::AnimationCurve::Linear(0, 0, length, 0.01F));
  return clip;
}

// Path and shape together identify a channel: the same shape under another path is a different
// one.
inline ShapeTarget Target(const std::string& shape, const std::string& path = "OxuMesh", float closed = 0.0F, float open = 100.0F) {
  return ShapeTarget{path, shape, closed, open};
}

// The path list is empty but present, as an absent list makes the motion invalid.
inline BodyMotion Motion(const std::string& id, bool loop) { return BodyMotion{id, Clip(id), loop, std::vector<std::string>{}}; }

inline OxuCharacterAsset ValidAsset(const engine::Ref<engine::GameObject>& prefab) {
  OxuCharacterAsset asset;
  asset.assetVersion = "test-1";
  asset.manifestSHA256 = std::string(64, 'a');
  asset.modelPrefab = prefab;
  asset.importVerified = true;
  asset.mouth = std::vector<std::optional<ShapeTarget>>{Target("mouth_open")};
  asset.eyelids = std::vector<std::optional<ShapeTarget>>{Target("blink")};
  asset.blinkEnvelope = engine::AnimationCurve({engine::Keyframe(0, 0), engine::Keyframe(0.5F, 1), engine::Keyframe(1, 0)});
  asset.blinkDuration = 0.2F;
  asset.expressions = std::vector<std::optional<ExpressionPose>>{
      ExpressionPose{"smile", std::vector<std::optional<ShapeTarget>>{Target("smile")}},
      ExpressionPose{"blank", std::vector<std::optional<ShapeTarget>>{}}};
  // HeadStroke needs a looping motion, and HeadPat and BodyTap need ones that end. That is why
  // only idle and stroke loop.
  asset.motions = std::vector<std::optional<BodyMotion>>{Motion("oxu_idle", true), Motion("pat", false), Motion("stroke", true),
                                                         Motion("oxu_poke_cheek", false)};
  asset.presentation = std::vector<std::optional<PresentationMapping>>{
      PresentationMapping{BusinessPhase::Idle, "oxu_idle", "smile"}, PresentationMapping{BusinessPhase::Listening, "", ""}};
  asset.speakingMotionId = "stroke";
  asset.speakingExpressionId = "smile";
  // Tests reach these rows by index, as they do motions and expressions, so their order matters.
  asset.touchPresentation = std::vector<std::optional<TouchPresentationMapping>>{
      TouchPresentationMapping{CharacterTouchReaction::HeadPat, "pat", "smile", 0.15F, 0.0F},
      TouchPresentationMapping{CharacterTouchReaction::HeadStroke, "stroke", "", 0.2F, 0.0F},
      TouchPresentationMapping{CharacterTouchReaction::BodyTap, "oxu_poke_cheek", "", 0.1F, 0.0F}};
  // Touch rows need an audit digest, and it is the manifest's own.
  asset.touchChannelAuditSHA256 = asset.manifestSHA256;
  asset.approvedMotionBounds = engine::Bounds(engine::Vector3(0, 0.3F, 0), engine::Vector3(0.6F, 0.6F, 0.4F));
  return asset;
}

}  // namespace oxu::pet::testing
