#pragma once
// OxuCharacterAsset: the record that describes the pet character (model, mouth and eyelid shapes,
// expressions, body motions and which of them each business phase, speech and touch reaction
// shows), and the validation that must accept it before anything uses it.
//
// Optional members stand for values the serialised asset may lack ("absent"); a list of
// optionals may hold missing rows. Validation compares ids and keys ordinally.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/animation/animation_clip.h"
#include "platform/engine/animation/animation_curve.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/math/bounds.h"
#include "pet/dialogue/business_phase.h"
#include "pet/touch/character_touch_reaction.h"

namespace oxu::pet {

// One blend shape of one skinned renderer of the model.
struct ShapeTarget {
  std::optional<std::string> rendererPath;  // relative to the model root; "." is the root
  std::optional<std::string> shapeName;
  float closedWeight = 0.0F;
  float openWeight = 100.0F;

  // rendererPath, a line feed and shapeName (absent parts read as empty).
  [[nodiscard]] std::string Key() const;
};

struct ExpressionPose {
  std::optional<std::string> id;
  std::optional<std::vector<std::optional<ShapeTarget>>> targets = std::vector<std::optional<ShapeTarget>>{};
};

struct BodyMotion {
  std::optional<std::string> id;
  std::shared_ptr<engine::AnimationClip> clip;
  bool loop = false;
  std::optional<std::vector<std::string>> transformPaths = std::vector<std::string>{};
};

struct PresentationMapping {
  BusinessPhase phase = BusinessPhase::Idle;
  std::optional<std::string> bodyMotionId;
  std::optional<std::string> expressionId;
};

struct TouchPresentationMapping {
  CharacterTouchReaction reaction = CharacterTouchReaction::None;
  std::optional<std::string> bodyMotionId;
  std::optional<std::string> expressionId;
  float crossFadeSeconds = 0.15F;
  float oneShotSeconds = 0.0F;  // 0: the length of the motion's clip
};

class OxuCharacterAsset {
 public:
  std::optional<std::string> assetVersion;
  std::optional<std::string> manifestSHA256;
  engine::Ref<engine::GameObject> modelPrefab;
  bool importVerified = false;
  std::optional<std::vector<std::optional<ShapeTarget>>> mouth = std::vector<std::optional<ShapeTarget>>{};
  std::optional<std::vector<std::optional<ShapeTarget>>> eyelids = std::vector<std::optional<ShapeTarget>>{};
  std::shared_ptr<engine::AnimationClip> blinkReferenceClip;  // authoring reference only
  std::optional<engine::AnimationCurve> blinkEnvelope;
  float blinkDuration = 0.0F;
  std::optional<std::vector<std::optional<ExpressionPose>>> expressions = std::vector<std::optional<ExpressionPose>>{};
  std::optional<std::vector<std::optional<BodyMotion>>> motions = std::vector<std::optional<BodyMotion>>{};
  std::optional<std::vector<std::optional<PresentationMapping>>> presentation = std::vector<std::optional<PresentationMapping>>{};
  std::optional<std::string> speakingMotionId;
  std::optional<std::string> speakingExpressionId;
  std::optional<std::vector<std::optional<TouchPresentationMapping>>> touchPresentation =
      std::vector<std::optional<TouchPresentationMapping>>{};
  std::optional<std::string> touchChannelAuditSHA256;
  engine::Bounds approvedMotionBounds;

  // The engine's marks of a run-time copy: not saved in the editor or a build, not unloaded.
  bool dontSaveInEditor = false;
  bool dontSaveInBuild = false;
  bool dontUnloadUnusedAsset = false;

  // True with an empty reason when the asset may be used; else false with the first failing
  // rule's code. Reads only.
  [[nodiscard]] bool ValidateDefinition(std::string& reason) const;
  // A member-wise clone carrying the three run-time marks (its lists are copies of the rows).
  [[nodiscard]] std::shared_ptr<OxuCharacterAsset> RuntimeCopy() const;
  [[nodiscard]] bool IsRuntimeCopy() const noexcept { return dontSaveInEditor && dontSaveInBuild && dontUnloadUnusedAsset; }

  static constexpr const char* kIdleMotionId = "oxu_idle";
  static constexpr const char* kPokeCheekMotionId = "oxu_poke_cheek";
  static constexpr const char* kPokeBellyMotionId = "oxu_poke_belly";

 private:
  [[nodiscard]] bool ValidateTouchMappings(const std::vector<std::string>& motionIds,
                                           const std::vector<std::string>& expressionIds, std::string& reason) const;
};

}  // namespace oxu::pet
