/*
 * Builds the realtime devices for a pet conversation and keeps them running frame by frame.
 * Configure creates the device set and hands its parts to the conversation, Start opens the
 * session, and Update polls the capture device before pumping input into the session. Start fails
 * until Configure has succeeded.
 */
#include "pet/conversation/live_host/pet_voice_host.h"

namespace oxu::pet {

OxuPetVoiceHost::Devices::Devices(realtime::RealtimeHostSettings hostSettings, std::vector<std::uint8_t> capturePcm,
                                  double clockRate)
    : settings(std::move(hostSettings)),
      clock(clockRate),
      wire(settings.CaFile),
      transport(settings.Gateway(), &wire),
      recording(std::move(capturePcm)),
      device(recording, clock),
      capture(&device) {
  device.Attach(&capture);
}

bool OxuPetVoiceHost::Configure(const engine::Ref<OxuPetConversation>& conversation, const engine::Ref<OxuPetRig>& rig,
                                realtime::RealtimeHostSettings settings, std::vector<std::uint8_t> capturePcm,
                                double clockRate) {
  if (devices_ || !conversation) return false;
  auto devices = std::make_shared<Devices>(std::move(settings), std::move(capturePcm), clockRate);
  const bool configured = conversation->ConfigureProduction(
      rig, std::shared_ptr<realtime::IRealtimeTransport>(devices, &devices->transport),
      std::shared_ptr<realtime::IRealtimeCaptureControl>(devices, &devices->capture),
      std::shared_ptr<realtime::IRealtimeClock>(devices, &devices->clock), devices->settings.Voice(),
      devices->settings.Aec());
  if (!configured) return false;
  // Binding waits until configuration has succeeded.
  devices->capture.Bind(conversation->Session());
  conversation_ = conversation;
  // Stored only on success, so a failed Configure can be tried again, while a second one after
  // success is refused.
  devices_ = std::move(devices);
  return true;
}

bool OxuPetVoiceHost::Start(bool userAuthorized, bool microphonePermission) {
  return conversation_ && conversation_->StartAuthorizedSession(userAuthorized, microphonePermission);
}

void OxuPetVoiceHost::Update() {
  // The capture control holds the core by address: feed it only while the conversation keeps it.
  if (!devices_ || !conversation_ || conversation_->Session() == nullptr) return;
  devices_->device.Poll();
  conversation_->Session()->PumpInput(SentFramesPerFrame);
}

}  // namespace oxu::pet
