/*
 * Connects a realtime session core to the rig's character, its voice player and its face, and
 * drives it frame by frame. Configuration fills in the collaborators once; starting a session is a
 * separate call that needs them. Each frame then pumps the gateway, ticks the core and matches the
 * mouth to the playback phase. Two claims are held apart: the character's binding to the player,
 * made at configuration, and the face's speech mouth, taken only while a reply needs it. Stopping
 * ends the session but keeps the core for another start, while teardown drops the core too.
 */
#include "pet/conversation/pet_conversation.h"

#include "platform/engine/core/game_object.h"

namespace oxu::pet {
namespace {

using realtime::RealtimeLifecycle;
using realtime::RealtimePlaybackPhase;

// The mouth is wanted from buffering, before any playing, until the device has drained, so it does
// not close while the last sound is still coming out.
bool WantsMouth(RealtimePlaybackPhase phase) {
  return phase == RealtimePlaybackPhase::Buffering || phase == RealtimePlaybackPhase::Playing ||
         phase == RealtimePlaybackPhase::AwaitingDeviceDrain;
}

// A null reference counts as not running, so callers need no null test of their own.
template <typename T>
bool Running(const engine::Ref<T>& behaviour) {
  return behaviour && behaviour->isActiveAndEnabled();
}

}  // namespace

const realtime::Text& OxuPetConversation::ApprovedVoice() {
  static const realtime::Text voice = realtime::TextFromUtf8(OXU_APPROVED_VOICE);
  return voice;
}

// After OnDestroy this is a second pass, which finds the session pointers already empty.
OxuPetConversation::~OxuPetConversation() { DropCore(); }

bool OxuPetConversation::Accepts(const engine::Ref<OxuPetRig>& rig, const realtime::IRealtimeTransport* transport,
                                 const realtime::IRealtimeCaptureControl* capture, const realtime::IRealtimeClock* clock,
                                 const std::optional<realtime::RealtimeVoiceBinding>& voice,
                                 const std::optional<realtime::RealtimeAecCapability>& aec) const {
  // An existing core refuses a second configuration, so live collaborators are not replaced under
  // it.
  if (core_ != nullptr || !rig || !rig->Character() || !rig->Face()) return false;
  if (!voice || clock == nullptr || capture == nullptr || transport == nullptr) return false;
  // All three must hold: a valid cloned voice with any other id is still refused.
  if (!voice->IsValid() || voice->Kind != realtime::RealtimeVoiceKind::Clone || voice->VoiceId != ApprovedVoice()) {
    return false;
  }
  return aec && aec->Kind == realtime::RealtimeAecKind::DeviceValidated && aec->CanUse(realtime::RealtimeUsage::Production);
}

bool OxuPetConversation::ConfigureProduction(const engine::Ref<OxuPetRig>& rig,
                                             std::shared_ptr<realtime::IRealtimeTransport> transport,
                                             std::shared_ptr<realtime::IRealtimeCaptureControl> capture,
                                             std::shared_ptr<realtime::IRealtimeClock> clock,
                                             std::optional<realtime::RealtimeVoiceBinding> voice,
                                             std::optional<realtime::RealtimeAecCapability> aec) {
  // The check only borrows raw pointers. Ownership moves into the members after acceptance, so a
  // refusal changes nothing but the diagnostic.
  if (!Accepts(rig, transport.get(), capture.get(), clock.get(), voice, aec)) {
    diagnostic_ = kConfigurationRequired;
    return false;
  }
  actor_ = rig->Character();
  face_ = rig->Face();
  // A player already on the character is reused, so configuring again does not add a second one.
  player_ = actor_->gameObject()->GetComponent<OxuPetVoicePlayer>();
  if (!player_) player_ = actor_->gameObject()->AddComponent<OxuPetVoicePlayer>();
  playback_ = player_->Player();
  transport_ = std::move(transport);
  capture_ = std::move(capture);
  clock_ = std::move(clock);
  // The core receives raw pointers taken from the members, which must therefore be filled first
  // and stay filled until the core is gone.
  core_ = std::make_unique<realtime::RealtimeSessionCore>(
      transport_.get(), capture_.get(), playback_.get(), clock_.get(), std::move(voice), std::move(aec),
      realtime::RealtimeUsage::Production, realtime::RealtimeSessionCore::DefaultInstructions,
      realtime::RealtimeSessionCore::DefaultOutputCapacitySamples);
  // Any other transport is the host's to deliver into the core.
  gateway_ = std::dynamic_pointer_cast<realtime::RealtimeGatewayTransport>(transport_);
  // Both callbacks dereference core_ without a test. They rely on Update returning early when
  // there is no core.
  receive_ = [this](std::int64_t epoch, realtime::TextView json) { core_->Receive(epoch, json); };
  disconnected_ = [this](std::int64_t epoch) { core_->Disconnected(epoch); };
  // Dropping the core makes Configured() false again, so a later attempt can succeed once the
  // character accepts the player.
  if (!BindMouth()) {
    DropCore();
    diagnostic_ = kMouthOwnerBusy;
    return false;
  }
  revokedSource_ = face_;
  revokedListen_ = face_->SpeechMouthRevoked.Subscribe([this](OxuExpressionPlayer::Owner owner) { OnSpeechMouthRevoked(owner); });
  diagnostic_ = kStopped;
  return true;
}

bool OxuPetConversation::BindMouth() {
  playback_->Bind(core_.get());
  if (actor_->BindRealtimeMouth(player_.get())) return true;
  // Unbinding ends the core's session.
  playback_->Unbind();
  return false;
}

// The early refusals leave the diagnostic as it was; only a busy mouth or the core's own answer
// changes it.
bool OxuPetConversation::StartAuthorizedSession(bool userAuthorized, bool microphonePermission) {
  if (!userAuthorized || !microphonePermission || !isActiveAndEnabled() || core_ == nullptr) return false;
  if (!Running(actor_) || !Running(face_) || !Running(player_)) return false;
  // The pet host's interrupt unbinds the realtime mouth: take it again before talking.
  if (!actor_->IsHostMouthBoundTo(player_.get()) && !BindMouth()) {
    diagnostic_ = kMouthOwnerBusy;
    return false;
  }
  core_->SetEnvironment(true, true);
  // A core that an earlier session left faulted, suspended or muted refuses Start for ever; the
  // user's new authorisation opens a fresh session instead.
  const RealtimeLifecycle lifecycle = core_->Lifecycle();
  const bool stale = lifecycle == RealtimeLifecycle::Faulted || lifecycle == RealtimeLifecycle::Suspended ||
                     lifecycle == RealtimeLifecycle::Muted;
  const bool opened = stale ? core_->Resume() : core_->Start();
  diagnostic_ = opened ? kStarting : kStartRejected;
  return opened;
}

// The mouth is released only if the core accepts the lease. The session goes on, and the next
// Update takes the mouth again if the playback phase still wants it.
bool OxuPetConversation::ProcessedSpeechStarted(realtime::RealtimeCaptureLease lease) {
  if (core_ == nullptr || !core_->ProcessedLocalSpeechStarted(lease)) return false;
  ReleaseMouth();
  return true;
}

void OxuPetConversation::Update() {
  if (core_ == nullptr) return;
  // Pumping comes before Tick, and the phase is read after both, so a message that changes
  // playback moves the mouth in the same frame.
  if (gateway_) gateway_->Pump(receive_, disconnected_, PumpedMessagesPerFrame);
  core_->Tick();
  if (WantsMouth(core_->PlaybackPhase())) {
    WantMouth();
  } else if (ownMouth_) {
    ReleaseMouth();
  }
}

void OxuPetConversation::WantMouth() {
  if (ownMouth_) return;
  const auto player = playback_;
  // The callback holds its own shared pointer to the player, so the face can still call it after
  // DropCore has reset playback_.
  if (face_ && face_->TryAcquireSpeechMouth(this, [player] { return player->Mouth(); })) {
    ownMouth_ = true;
    return;
  }
  // Talking without lip-sync is worse than not talking.
  StopSession();
  // Set after StopSession, which would otherwise overwrite it with kStopped.
  diagnostic_ = kLeaseRejected;
}

// The flag marks a release of our own, so that a revocation raised during the call does not end
// the session; barge-in depends on this. The guard object clears it on every way out.
void OxuPetConversation::ReleaseMouth() {
  struct Releasing {
    bool& flag;
    explicit Releasing(bool& f) : flag(f) { flag = true; }
    ~Releasing() { flag = false; }
  } releasing{releasingMouth_};
  ownMouth_ = false;
  if (face_) face_->ReleaseSpeechMouth(this);
}

// Revocations of other owners are ignored. Losing the mouth from outside ends the session.
void OxuPetConversation::OnSpeechMouthRevoked(OxuExpressionPlayer::Owner owner) {
  if (owner != this) return;
  ownMouth_ = false;
  if (!releasingMouth_ && core_ != nullptr) core_->End();
}

void OxuPetConversation::StopSession() {
  if (core_ != nullptr) core_->End();
  ReleaseMouth();
  // Without a core the earlier code stays, so disabling an unconfigured pet still reads
  // kUnconfigured.
  if (core_ != nullptr) diagnostic_ = kStopped;
}

// Only going away acts here. Coming back restarts nothing; that takes a new
// StartAuthorizedSession.
void OxuPetConversation::OnApplicationPause(bool paused) {
  if (paused) StopSession();
}

void OxuPetConversation::OnApplicationFocus(bool focused) {
  if (!focused) StopSession();
}

void OxuPetConversation::OnDestroy() {
  StopSession();
  DropCore();
}

// The order matters: unsubscribe first so the unbinding below cannot call back, detach the player
// while the core exists, then destroy the core before the collaborators it points to.
void OxuPetConversation::DropCore() {
  if (revokedSource_) revokedSource_->SpeechMouthRevoked.Unsubscribe(revokedListen_);
  revokedSource_ = {};
  revokedListen_ = 0;
  // Only our own mouth source: a refused configuration must not unbind someone else's.
  if (actor_ && player_ && actor_->IsHostMouthBoundTo(player_.get())) actor_->UnbindRealtimeMouth();
  // The player may outlive this component; it must not keep a core that is gone.
  if (playback_ && core_ != nullptr) playback_->Unbind();
  core_.reset();
  gateway_.reset();
  transport_.reset();
  capture_.reset();
  clock_.reset();
  playback_.reset();
  receive_ = nullptr;
  disconnected_ = nullptr;
}

}  // namespace oxu::pet
