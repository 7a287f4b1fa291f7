#pragma once
// The pet's voice conversation in the mock program, only when the command line names the loopback
// gateway: the mock workspace has no user to authorise a conversation, so naming the gateway stands
// for that authorisation. Once the pet shows, a voice host configures the pet's conversation and
// starts one session; the program then plays its frames in real time, as the
// gateway streams in real time.
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "pet/realtime/live_host/host_settings.h"
#include "platform/engine/core/ref.h"

namespace oxu {

namespace pet {
class OxuPetConversation;
class OxuPetVoiceHost;
}  // namespace pet

class MockConversation {
 public:
  // Seconds of silence the microphone hears without a recording.
  static constexpr int SilentCaptureSeconds = 5;

  // `gateway`: the loopback gateway's address, "ws://127.0.0.1:PORT" with or without its path
  // "/jevo-loopback-v1"; `capture`: raw 16000 Hz mono PCM16, empty for silence. Nothing (with the
  // reason on `err`) for any other address or an unreadable recording.
  static std::optional<MockConversation> Create(const std::string& gateway, const std::string& capture, std::ostream& err);

  // Once per frame, after it has played at `sessionSeconds`: configures and starts the conversation
  // as soon as the pet shows, then waits until real time has caught up with the session.
  void AfterFrame(double sessionSeconds);

  // The conversation's state, or what kept it from being configured.
  [[nodiscard]] std::string Describe() const;

 private:
  MockConversation(realtime::RealtimeHostSettings settings, std::vector<std::uint8_t> capture)
      : settings_(std::move(settings)), capture_(std::move(capture)) {}
  void TryStart();

  realtime::RealtimeHostSettings settings_;
  std::vector<std::uint8_t> capture_;
  engine::Ref<pet::OxuPetVoiceHost> host_;
  engine::Ref<pet::OxuPetConversation> conversation_;
  bool attempted_ = false;
  std::optional<std::chrono::steady_clock::time_point> startedAt_;
};

}  // namespace oxu
