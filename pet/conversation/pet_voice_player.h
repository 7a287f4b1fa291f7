#pragma once
// OxuPetVoicePlayer: the realtime PCM player as a component of the pet's character object. It plays
// the session's reply on the engine's audio, forwards the engine's hooks to the player, and is the
// character runtime's mouth source while the conversation has bound it. The player itself is shared
// with the session core that uses it as playback control, so it outlives this component as long as
// that core needs it. Main thread only.
#include <cstdint>
#include <memory>

#include "pet/character/mouth_source.h"
#include "pet/realtime/player/pcm_player.h"
#include "platform/audio_output/engine/engine_audio_output.h"
#include "platform/engine/core/mono_behaviour.h"

namespace oxu::pet {

class OxuPetVoicePlayer final : public engine::MonoBehaviour, public OxuMouthSource {
 public:
  // After the conversation (which pumps the session) and its host (which feeds the microphone),
  // before the character runtime's and the expression player's late steps read the mouth.
  static constexpr int DefaultExecutionOrder = 9200;

  OxuPetVoicePlayer();

  [[nodiscard]] const std::shared_ptr<realtime::OxuRealtimePcmPlayer>& Player() const noexcept { return player_; }
  [[nodiscard]] const audio::EngineAudioOutput& Output() const noexcept { return *output_; }

  // OxuMouthSource
  [[nodiscard]] float Mouth() const override { return player_->Mouth(); }
  [[nodiscard]] bool Speaking() const override { return player_->Speaking(); }
  std::uint64_t ListenMouth(Listener listener) override { return player_->MouthChanged().Subscribe(std::move(listener)); }
  void StopListening(std::uint64_t token) override { player_->MouthChanged().Unsubscribe(token); }
  // Unbinds the player from its session, which ends that session.
  void Unbind() override { player_->Unbind(); }

 protected:
  void OnEnable() override { player_->OnEnable(); }
  void Update() override { player_->FrameStep(); }
  void OnDisable() override { player_->OnDisable(); }
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override { player_->OnApplicationPause(paused); }
  void OnApplicationFocus(bool focused) override { player_->OnApplicationFocus(focused); }

 private:
  std::shared_ptr<audio::EngineAudioOutput> output_;
  std::shared_ptr<realtime::OxuRealtimePcmPlayer> player_;
};

}  // namespace oxu::pet
