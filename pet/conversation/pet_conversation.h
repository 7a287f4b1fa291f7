#pragma once
// OxuPetConversation: the pet's realtime voice, on the pet object. A voice host that owns the
// microphone, the gateway wire and a clock configures it once; from then on it owns the session
// core with the pet's persona, puts the PCM player on the character object as the character's
// mouth source, pumps the gateway into the core every frame and holds the expression player's
// speech mouth while reply audio is buffered or playing. Pausing, losing focus, disabling,
// destroying, losing the speech mouth or the host's interrupt stop the session. Without a voice
// host it stays "UNCONFIGURED_DISABLED". Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "pet/conversation/pet_voice_player.h"
#include "pet/expression/expression_player.h"
#include "pet/realtime/host/clock.h"
#include "pet/realtime/records/aec_capability.h"
#include "pet/realtime/records/voice_binding.h"
#include "pet/realtime/session/collaborators.h"
#include "pet/realtime/session/session_core.h"
#include "pet/realtime/transport/gateway_transport.h"
#include "pet/rig/pet_rig.h"
#include "pet/services/pet_rig_service.h"

namespace oxu::pet {

class OxuPetConversation final : public OxuPetConversationService {
 public:
  // Before the voice host feeds the microphone (9100) and the player plays (9200).
  static constexpr int DefaultExecutionOrder = 9000;
  static constexpr int PumpedMessagesPerFrame = 16;
  static constexpr const char* kUnconfigured = "UNCONFIGURED_DISABLED";
  static constexpr const char* kConfigurationRequired = "PRODUCTION_CONFIGURATION_OR_DEVICE_AEC_REQUIRED";
  static constexpr const char* kStopped = "CONFIGURED_STOPPED";
  static constexpr const char* kMouthOwnerBusy = "MOUTH_OWNER_BUSY";
  static constexpr const char* kStarting = "SESSION_STARTING";
  static constexpr const char* kStartRejected = "SESSION_START_REJECTED";
  static constexpr const char* kLeaseRejected = "SPEECH_MOUTH_LEASE_REJECTED";

  // The one cloned voice the pet may speak with: the deployment's enrolment, fixed at build time.
  [[nodiscard]] static const realtime::Text& ApprovedVoice();

  // Builds the production session once. Collaborators are shared: the core uses them as long as
  // it lives. False with a Diagnostic code on any refusal.
  bool ConfigureProduction(const engine::Ref<OxuPetRig>& rig, std::shared_ptr<realtime::IRealtimeTransport> transport,
                           std::shared_ptr<realtime::IRealtimeCaptureControl> capture,
                           std::shared_ptr<realtime::IRealtimeClock> clock,
                           std::optional<realtime::RealtimeVoiceBinding> voice,
                           std::optional<realtime::RealtimeAecCapability> aec);
  // Opens a session once the user has authorised it and the microphone may be used. A session
  // core left faulted, suspended or muted by an earlier session starts afresh.
  bool StartAuthorizedSession(bool userAuthorized, bool microphonePermission);
  // The host's own speech detection on the echo-cancelled signal: barge-in.
  bool ProcessedSpeechStarted(realtime::RealtimeCaptureLease lease);
  // Ends the running session and releases the mouth.
  void StopSession();

  [[nodiscard]] bool Configured() const noexcept { return core_ != nullptr; }
  [[nodiscard]] std::string Diagnostic() const override { return diagnostic_; }
  // The production session core, or null before configuration.
  [[nodiscard]] realtime::RealtimeSessionCore* Session() const noexcept { return core_.get(); }
  [[nodiscard]] const engine::Ref<OxuPetVoicePlayer>& Player() const noexcept { return player_; }
  [[nodiscard]] bool OwnsSpeechMouth() const noexcept { return ownMouth_; }
  void StopRealtime() override { StopSession(); }

  ~OxuPetConversation() override;

 protected:
  void Update() override;
  void OnDisable() override { StopSession(); }
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  [[nodiscard]] bool Accepts(const engine::Ref<OxuPetRig>& rig, const realtime::IRealtimeTransport* transport,
                             const realtime::IRealtimeCaptureControl* capture, const realtime::IRealtimeClock* clock,
                             const std::optional<realtime::RealtimeVoiceBinding>& voice,
                             const std::optional<realtime::RealtimeAecCapability>& aec) const;
  // Binds the player to the core and asks the character to take it as its mouth; false (player
  // unbound again) when the character refuses.
  bool BindMouth();
  void WantMouth();
  void ReleaseMouth();
  void OnSpeechMouthRevoked(OxuExpressionPlayer::Owner owner);
  void DropCore();

  std::string diagnostic_ = kUnconfigured;
  engine::Ref<OxuCharacterRuntime> actor_;
  engine::Ref<OxuExpressionPlayer> face_;
  engine::Ref<OxuPetVoicePlayer> player_;
  // The collaborators and the playback control outlive the core they serve: declared before it.
  std::shared_ptr<realtime::IRealtimeTransport> transport_;
  std::shared_ptr<realtime::IRealtimeCaptureControl> capture_;
  std::shared_ptr<realtime::IRealtimeClock> clock_;
  std::shared_ptr<realtime::OxuRealtimePcmPlayer> playback_;
  std::unique_ptr<realtime::RealtimeSessionCore> core_;
  std::shared_ptr<realtime::RealtimeGatewayTransport> gateway_;
  realtime::RealtimeGatewayTransport::ReceiveCallback receive_;
  realtime::RealtimeGatewayTransport::DisconnectedCallback disconnected_;
  engine::Ref<OxuExpressionPlayer> revokedSource_;
  engine::Event<OxuExpressionPlayer::Owner>::Token revokedListen_ = 0;
  bool ownMouth_ = false;
  bool releasingMouth_ = false;
};

}  // namespace oxu::pet
