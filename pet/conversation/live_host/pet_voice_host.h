#pragma once
// OxuPetVoiceHost: a voice host for the pet's conversation over the real host pieces: the
// WebSocket wire to the gateway, a processed microphone that plays a recording, the machine's
// monotonic clock, and the deployment's voice and echo-canceller statements. It configures the
// conversation once and, every frame after the conversation has pumped the gateway, hands the
// microphone's due frames to the session and sends them on. Starting a session is the caller's
// decision: it stands for the user's authorisation. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "pet/conversation/pet_conversation.h"
#include "pet/realtime/live_host/file_capture_device.h"
#include "pet/realtime/live_host/host_settings.h"
#include "pet/realtime/live_host/steady_clock.h"
#include "pet/realtime/live_host/websocket_gateway_wire.h"
#include "platform/engine/core/mono_behaviour.h"

namespace oxu::pet {

class OxuPetVoiceHost final : public engine::MonoBehaviour {
 public:
  // After the conversation's frame step (9000), before the player's (9200).
  static constexpr int DefaultExecutionOrder = 9100;
  static constexpr int SentFramesPerFrame = 128;

  // Everything the session core relies on, shared with the conversation that keeps its core.
  struct Devices {
    Devices(realtime::RealtimeHostSettings hostSettings, std::vector<std::uint8_t> capturePcm, double clockRate);
    realtime::RealtimeHostSettings settings;
    realtime::SteadyRealtimeClock clock;
    realtime::RealtimeWebSocketWire wire;
    realtime::RealtimeGatewayTransport transport;
    capture::PcmFileCapture recording;
    realtime::RealtimeFileCaptureDevice device;
    realtime::RealtimeProcessedCapture capture;
  };

  // Builds the devices and configures the conversation for the rig, once; false with the
  // conversation's Diagnostic when it refuses (or when this host is configured already).
  // `clockRate` above 1 compresses the session's waits (rehearsals only).
  bool Configure(const engine::Ref<OxuPetConversation>& conversation, const engine::Ref<OxuPetRig>& rig,
                 realtime::RealtimeHostSettings settings, std::vector<std::uint8_t> capturePcm, double clockRate = 1.0);
  // The user's authorisation and the microphone permission, handed to the conversation.
  bool Start(bool userAuthorized, bool microphonePermission);

  [[nodiscard]] const std::shared_ptr<Devices>& Host() const noexcept { return devices_; }
  [[nodiscard]] const engine::Ref<OxuPetConversation>& Conversation() const noexcept { return conversation_; }

 protected:
  // The engine's own Start stays visible beside the conversation's.
  using engine::MonoBehaviour::Start;
  void Update() override;

 private:
  engine::Ref<OxuPetConversation> conversation_;
  std::shared_ptr<Devices> devices_;
};

}  // namespace oxu::pet
