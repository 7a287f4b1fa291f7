/*
 * Gives the pet one spoken conversation over the loopback gateway. Create turns the given address
 * and recording into host settings and microphone bytes, or refuses them. AfterFrame first tries
 * to start until a visible pet has been found; from then on, if the voice host has a conversation,
 * it holds the program to real time. The attempted_ flag separates these two stages, and Describe
 * reads it as well.
 */
#include "apps/mock_workspace/mock_conversation.h"

#include <ostream>
#include <thread>

#include "pet/conversation/live_host/pet_voice_host.h"
#include "pet/host/runtime_pet_host.h"
#include "platform/audio_capture/pcm_file_capture.h"
#include "platform/engine/core/game_object.h"

namespace oxu {

std::optional<MockConversation> MockConversation::Create(const std::string& gateway, const std::string& capture,
                                                         std::ostream& err) {
  realtime::RealtimeHostSettings settings = realtime::RealtimeHostSettings::Loopback(0);
  const std::string path = realtime::RealtimeGatewayConfiguration::LoopbackPath;
  settings.Endpoint = gateway.ends_with(path) ? gateway : gateway + path;
  // Plain ws reaches only the loopback fixture; nothing else may be named here.
  if (!settings.Gateway().IsSyntheticLoopback()) {
    err << "oxu-mock-workspace: --conversation-gateway must name the loopback gateway ws://127.0.0.1:PORT"
        << path << ", not '" << gateway << "'\n";
    return std::nullopt;
  }
  std::vector<std::uint8_t> pcm;
  if (capture.empty()) {
    pcm.assign(static_cast<std::size_t>(SilentCaptureSeconds) * capture::PcmFileCapture::BytesPerSecond, 0);
  } else {
    pcm = capture::PcmFileCapture::ReadFile(capture);
    // A 16-bit sample takes two bytes, so an odd size cannot be whole samples. An empty result
    // gets the same message, whatever its cause.
    if (pcm.empty() || pcm.size() % 2 != 0) {
      err << "oxu-mock-workspace: --conversation-capture " << capture << ": not a readable 16000 Hz PCM16 recording\n";
      return std::nullopt;
    }
  }
  return MockConversation(std::move(settings), std::move(pcm));
}

void MockConversation::TryStart() {
  const auto petHost = engine::Object::FindObjectOfType<pet::OxuRuntimePetHost>();
  // The character takes a mouth only while it shows, that is once the workspace is calibrated.
  if (!petHost || !petHost->PetConversation() || !petHost->PetRig()) return;
  const auto& character = petHost->PetRig()->Character();
  if (!character || !character->isActiveAndEnabled()) return;
  // Set before configuring, so there is only one attempt even if Configure refuses: the recording
  // is given away below and may not be there to hand over again.
  attempted_ = true;
  conversation_ = petHost->PetConversation();
  const auto object = engine::GameObject::Create("Oxu pet voice host");
  host_ = object->AddComponent<pet::OxuPetVoiceHost>();
  if (host_->Configure(petHost->PetConversation(), petHost->PetRig(), settings_, std::move(capture_))) {
    host_->Start(true, true);
  }
}

void MockConversation::AfterFrame(double sessionSeconds) {
  if (!attempted_) TryStart();
  if (!host_ || !host_->Conversation()) return;
  const auto now = std::chrono::steady_clock::now();
  // Backdated so that the first paced frame needs no wait. If the pet shows at session time 4 s,
  // the start is put 4 s ago, and the frame at 4.02 s then waits until 20 ms after this moment.
  if (!startedAt_) startedAt_ = now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                          std::chrono::duration<double>(sessionSeconds));
  std::this_thread::sleep_until(*startedAt_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  std::chrono::duration<double>(sessionSeconds)));
}

std::string MockConversation::Describe() const {
  if (!attempted_) return "the pet never showed";
  return conversation_ ? conversation_->Diagnostic() : "the pet has no conversation";
}

}  // namespace oxu
