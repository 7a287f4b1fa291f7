#include "pet/conversation/pet_voice_player.h"

#include "pet/character/character_runtime.h"
#include "platform/engine/core/game_object.h"

namespace oxu::pet {
namespace {

// The player and the output it plays on live and die together; the player goes first.
struct VoiceOutput {
  audio::EngineAudioOutput output;
  realtime::OxuRealtimePcmPlayer player{output};
};

}  // namespace

OxuPetVoicePlayer::OxuPetVoicePlayer() {
  const auto voice = std::make_shared<VoiceOutput>();
  output_ = std::shared_ptr<audio::EngineAudioOutput>(voice, &voice->output);
  player_ = std::shared_ptr<realtime::OxuRealtimePcmPlayer>(voice, &voice->player);
}

void OxuPetVoicePlayer::OnDestroy() {
  // The character must not keep a mouth source that no longer exists.
  if (const auto character = gameObject()->GetComponent<OxuCharacterRuntime>()) {
    if (character->IsHostMouthBoundTo(this)) character->UnbindRealtimeMouth();
  }
}

}  // namespace oxu::pet
