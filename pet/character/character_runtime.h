#pragma once
// OxuCharacterRuntime: the living pet on its anchor object. It instantiates the validated asset's
// model under a float root, binds the face channels, the body motion player and the bounds guard
// to it, and every late frame presents what the business or dialogue phase, the reply audio and
// the running touch reaction call for, then hides the model while its geometry leaves the pet
// area. It owns the touch, dialogue and business states and the reply audio player binding.
//
// Stand-alone it initialises itself at start and on enable; hosted, the pet rig calls
// InitializeForHost and the model survives a disable. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pet/asset/character_asset.h"
#include "pet/bounds/character_bounds_guard.h"
#include "pet/character/character_presentation.h"
#include "pet/character/mouth_source.h"
#include "pet/dialogue/character_business_state.h"
#include "pet/dialogue/character_dialogue_state.h"
#include "pet/dialogue/dialogue_settings.h"
#include "pet/dialogue/reply/reply_audio_player.h"
#include "pet/motion/body_motion_player.h"
#include "pet/motion/character_float_motion.h"
#include "pet/motion/face_channels.h"
#include "pet/touch/character_touch_state.h"
#include "platform/engine/animation/animator.h"
#include "platform/engine/base/event.h"
#include "platform/engine/math/bounds.h"
#include "platform/engine/mesh/renderer.h"
#include "pet/services/pet_rig_service.h"

namespace oxu::pet {

class OxuCharacterRuntime : public OxuPetCharacterService {
 public:
  static constexpr int DefaultExecutionOrder = 10000;
  static constexpr float kMotionCrossFadeSeconds = 0.15F;

  // --- set-up
  // False, changing nothing, while a model exists; otherwise false with the reason in Diagnostic,
  // or true with the model instantiated under the float root.
  bool Initialize(std::shared_ptr<OxuCharacterAsset> definition);
  // The pet rig's set-up: the local area replaces the pet area and the stroke thresholds shrink
  // with the spatial scale (0.05..1). Refusals change nothing, Diagnostic included.
  bool InitializeForHost(std::shared_ptr<OxuCharacterAsset> definition, const engine::Bounds& finiteLocalArea,
                         float spatialScale);

  [[nodiscard]] engine::Ref<engine::Transform> VisualRoot() const override;
  // VisualRoot() is not missing, answered without handing out a handle.
  [[nodiscard]] bool HasVisualRoot() const noexcept { return visual_ && visual_->transform(); }
  [[nodiscard]] std::string AssetVersion() const override;
  [[nodiscard]] const std::string& Diagnostic() const noexcept { return diagnostic_; }
  [[nodiscard]] OxuBodyMotionPlayer* HostBodyPlayer() const noexcept { return body_.get(); }
  [[nodiscard]] engine::Ref<OxuReplyAudioPlayer> ReplyPlayer() const { return reply_; }
  [[nodiscard]] const std::shared_ptr<OxuCharacterAsset>& Asset() const noexcept { return asset_; }
  [[nodiscard]] const engine::Bounds& PetArea() const noexcept { return petArea_; }
  [[nodiscard]] const CharacterTouchSettings& TouchSettings() const noexcept { return touchSettings_; }
  [[nodiscard]] OxuFaceChannels* Face() const noexcept { return face_.get(); }
  // Both corners of inner lie inside outer.
  [[nodiscard]] static bool Contains(const engine::Bounds& outer, const engine::Bounds& inner);

  // --- presentation and direct control (kept until the presentation selection next changes)
  [[nodiscard]] const std::optional<std::string>& PresentedBodyMotionId() const noexcept { return presentedBody_; }
  [[nodiscard]] const std::optional<std::string>& PresentedExpressionId() const noexcept { return presentedExpression_; }
  // Plays without restarting a motion that already shows.
  bool PlayMotion(std::string_view id);
  bool SetExpression(std::string_view id);
  void Blink();

  // --- touch
  bool ConsumeTouchFrame(const CharacterTouchFrame& frame);
  void InterruptTouch();
  bool CompleteTouchReaction(CharacterTouchToken token);
  [[nodiscard]] CharacterTouchReaction TouchReaction() const;
  [[nodiscard]] CharacterTouchHand TouchOwner() const;
  [[nodiscard]] CharacterTouchToken TouchToken() const;
  [[nodiscard]] CharacterTouchEnd TouchEndReason() const;
  [[nodiscard]] bool HasTouchContact() const;
  [[nodiscard]] CharacterTouchZone TouchZone(CharacterTouchHand hand) const;
  [[nodiscard]] CharacterTouchPhase TouchPhase(CharacterTouchHand hand) const;
  [[nodiscard]] bool TouchRequiresRelease(CharacterTouchHand hand) const;
  // Replaces the asset's BodyTap row by a cheek or belly poke for the tap in progress, before it
  // is presented; once per token.
  bool TryMapHostBodyTap(CharacterTouchToken token, const OxuCharacterAsset* sessionConfig, std::string_view motionId);

  // --- mouth
  [[nodiscard]] float Mouth() const;
  bool BindRealtimeMouth(OxuMouthSource* player);
  void UnbindRealtimeMouth();
  [[nodiscard]] bool IsHostMouthBoundTo(const OxuMouthSource* player) const noexcept;

  // --- bounds
  [[nodiscard]] bool BoundsOwnsAnimatorCulling() const noexcept { return ownsBoundsCulling_; }
  [[nodiscard]] std::string BoundsDiagnostic() const;
  [[nodiscard]] int BoundsExactBakesLastFrame() const;
  [[nodiscard]] int BoundsBroadAcceptedLastFrame() const;
  [[nodiscard]] int BoundsVerticesCheckedLastFrame() const;
  // The guard that culls the model; the expression player's guard over the same model reuses its
  // broad boxes. Null before the model exists.
  [[nodiscard]] OxuCharacterBoundsGuard* BoundsGuard() const noexcept { return boundsGuard_.get(); }
  [[nodiscard]] std::int64_t BoundsExactBakeCount() const;
  [[nodiscard]] double BoundsCheckMicroseconds() const;
  [[nodiscard]] const std::vector<engine::Ref<engine::Renderer>>& Renderers() const noexcept { return renderers_; }

  // --- float
  bool ConfigureFloat(const CharacterFloatSettings* settings, std::string& reason);
  [[nodiscard]] bool FloatEnabled() const noexcept { return floatMotion_ && floatMotion_->Enabled(); }
  [[nodiscard]] double FloatAuthoredTime() const noexcept { return floatMotion_ ? floatMotion_->AuthoredTime() : 0.0; }
  [[nodiscard]] double FloatActualVerticalPeriodSeconds() const {
    return floatMotion_ ? floatMotion_->ActualVerticalPeriodSeconds() : 0.0;
  }
  [[nodiscard]] CharacterFloatSample FloatSample() const { return floatMotion_ ? floatMotion_->Sample() : CharacterFloatSample{}; }
  [[nodiscard]] const engine::Bounds& FloatMotionEnvelope() const noexcept { return floatEnvelope_; }
  [[nodiscard]] const std::string& FloatDiagnostic() const noexcept { return floatDiagnostic_; }
  [[nodiscard]] engine::Ref<engine::Transform> FloatRoot() const;
  // Stand-alone float settings used by the next initialisation.
  void SetFloatSettings(const CharacterFloatSettings& settings) { floatSettings_ = settings; }

  // --- dialogue and business
  [[nodiscard]] DialoguePhase Dialogue() const;
  [[nodiscard]] OperationToken DialogueRequest() const;
  [[nodiscard]] DialogueReplyToken DialogueReply() const;
  [[nodiscard]] DialogueFailure DialogueError() const;
  [[nodiscard]] DialogueCancellation DialogueCancelReason() const;
  [[nodiscard]] std::string DialogueSessionId() const;
  [[nodiscard]] std::vector<DialogueTurn> GetDialogueHistory() const;
  [[nodiscard]] bool CanBeginDialogueRecording() const;
  bool BeginDialogueRecording(std::string_view requestId, OperationToken& token);
  bool SubmitDialogueRecording(const OperationToken& token, double recordedSeconds);
  bool AcceptDialogueTranscript(const OperationToken& token, std::string_view transcript);
  bool CancelDialogueRecording(const OperationToken& token);
  bool AcceptDialogueAnswer(const OperationToken& token, std::string_view answerId, std::string_view answer,
                            DialogueReplyToken& attempt);
  bool FailDialogue(const OperationToken& token, DialoguePhase expectedPhase, DialogueFailure reason);
  bool FailDialogueReply(const DialogueReplyToken& attempt, DialogueFailure reason);
  bool CancelDialogue(const OperationToken& token);
  bool RetryDialogueReply(const DialogueReplyToken& failedAttempt, DialogueReplyToken& next);
  bool TryPlayDialogueReply(const DialogueReplyToken& attempt, const std::shared_ptr<engine::AudioClip>& decodedClip);
  bool PauseDialogueReply(const DialogueReplyToken& attempt);
  bool ResumeDialogueReply(const DialogueReplyToken& attempt);
  void InterruptDialogue(DialogueCancellation reason);
  void ResetDialogueSession();
  [[nodiscard]] BusinessPhase Business() const noexcept { return business_.Phase(); }
  [[nodiscard]] const OperationToken& Request() const noexcept { return business_.Current(); }
  bool BeginListening(std::string_view id, OperationToken& token);
  bool CancelRecording(const OperationToken& token) { return business_.CancelRecording(token); }
  bool Advance(const OperationToken& token, BusinessPhase phase) { return business_.Advance(token, phase); }
  bool ApplyVerifiedResult(const OperationToken& token, BusinessPhase outcome, std::string_view evidenceId) {
    return business_.ApplyVerifiedResult(token, outcome, evidenceId);
  }
  [[nodiscard]] ReplyPhase Reply() const;
  // The phase presented now: the dialogue's, mapped, while it owns the presentation; else the business's.
  [[nodiscard]] BusinessPhase PresentationPhase() const;

  engine::Event<OperationToken, DialoguePhase> DialogueChanged;

  ~OxuCharacterRuntime() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  CharacterTouchState& Touch();
  void ConfigureTouchDurations();
  void ResetPresentationCache();
  void ApplyPresentation();
  void Dispose();
  void OnMouthChanged(float mouth);
  // float
  bool ValidateFloatSetup(const CharacterFloatSettings* settings, engine::Bounds& envelope, std::string& reason) const;
  void CreateFloatRoot();
  void TickFloat(float elapsedRealSeconds);
  void ApplyFloatPose();
  void DestroyFloatRoot();
  // dialogue
  CharacterDialogueState& DialogueState();
  void EnsureDialogueBindings();
  void DropDialogueBindings();
  void StopBoundAudio();
  void Publish();
  bool BindReplyAudio(const DialogueReplyToken& attempt);
  void OnReplyPhaseChanged(const OperationToken& token, ReplyPhase phase);
  [[nodiscard]] bool InteractiveNow() const;

  std::shared_ptr<OxuCharacterAsset> asset_;
  engine::Bounds petArea_{engine::Vector3(0, 0.3F, 0), engine::Vector3(0.8F, 0.6F, 0.6F)};
  CharacterTouchSettings touchSettings_;
  std::unique_ptr<CharacterTouchState> touch_;
  CharacterTouchToken hostMappedBodyToken_;
  bool hostHasMappedBodyToken_ = false;
  bool preserveHostGraph_ = false;
  OxuMouthSource* realtimeMouth_ = nullptr;
  std::uint64_t realtimeMouthListen_ = 0;
  std::optional<std::string> presentedBody_;
  std::optional<std::string> presentedExpression_;
  CharacterTouchToken presentedTouch_;
  bool hasPresented_ = false;
  engine::Ref<OxuReplyAudioPlayer> reply_;
  engine::Ref<engine::GameObject> visual_;
  std::vector<engine::Ref<engine::Renderer>> renderers_;
  std::unique_ptr<OxuFaceChannels> face_;
  std::unique_ptr<OxuBodyMotionPlayer> body_;
  std::unique_ptr<OxuCharacterBoundsGuard> boundsGuard_;
  engine::Ref<engine::Animator> boundsAnimator_;
  engine::AnimatorCullingMode previousBoundsCulling_ = engine::AnimatorCullingMode::AlwaysAnimate;
  bool ownsBoundsCulling_ = false;
  CharacterBusinessState business_;
  bool applicationPaused_ = false;
  bool applicationFocused_ = true;
  std::string diagnostic_ = "ASSET_NOT_DELIVERED";
  // float
  CharacterFloatSettings floatSettings_;
  engine::Ref<engine::GameObject> floatRoot_;
  std::unique_ptr<CharacterFloatMotion> floatMotion_;
  engine::Bounds floatEnvelope_;
  std::string floatDiagnostic_ = "FLOAT_DISABLED";
  // dialogue
  DialogueSettings dialogueSettings_;
  std::unique_ptr<CharacterDialogueState> dialogue_;
  engine::Ref<OxuReplyAudioPlayer> subscribedReply_;
  engine::Event<float>::Token replyMouthListen_ = 0;
  engine::Event<OperationToken, ReplyPhase>::Token replyPhaseListen_ = 0;
  OperationToken boundAudio_;
  DialogueReplyToken boundAttempt_;
  bool hasBoundAudio_ = false;
  bool dialogueOwnsPresentation_ = false;
};

}  // namespace oxu::pet
