#pragma once
// The whole voice stack over the real host: the Beast wire to a loopback gateway on a real socket,
// the capture control over a recording, the monotonic clock, and the PCM player on a software
// output whose DSP clock follows the frames. Frame() is one main-thread frame of a host.
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "pet/realtime/live_host/file_capture_device.h"
#include "pet/realtime/live_host/host_settings.h"
#include "pet/realtime/live_host/steady_clock.h"
#include "pet/realtime/live_host/websocket_gateway_wire.h"
#include "pet/realtime/player/pcm_player.h"
#include "pet/realtime/transport/gateway_transport.h"
#include "platform/audio_output/software_audio_output.h"
#include "platform/realtime_loopback/loopback_speech_gateway.h"

namespace oxu::realtime::testing {

inline std::size_t ThreadCount() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

class LiveVoiceRig {
 public:
  static constexpr double FrameSeconds = 0.01;

  LiveVoiceRig(int gatewayPort, std::vector<std::uint8_t> capturePcm, double clockRate = 1.0)
      : LiveVoiceRig(RealtimeHostSettings::Loopback(gatewayPort), std::move(capturePcm), clockRate) {}
  LiveVoiceRig(RealtimeHostSettings hostSettings, std::vector<std::uint8_t> capturePcm, double clockRate = 1.0)
      : settings(std::move(hostSettings)),
        clock(clockRate),
        wire(settings.CaFile),
        transport(settings.Gateway(), &wire),
        recording(std::move(capturePcm)),
        device(recording, clock),
        capture(&device),
        player(output),
        core(&transport, &capture, &player, &clock, settings.Voice(), settings.Aec(), RealtimeUsage::Production,
             RealtimeSessionCore::DefaultInstructions, RealtimeSessionCore::DefaultOutputCapacitySamples) {
    device.Attach(&capture);
    capture.Bind(&core);
    player.Bind(&core);
    player.OnEnable();
  }
  ~LiveVoiceRig() {
    player.Unbind();
    transport.Dispose();
  }

  bool Start() {
    core.SetEnvironment(true, true);
    return core.Start();
  }

  void Frame() {
    transport.Pump([&](std::int64_t epoch, TextView json) { core.Receive(epoch, json); },
                   [&](std::int64_t epoch) { core.Disconnected(epoch); }, 16);
    core.Tick();
    device.Poll();
    core.PumpInput(128);
    std::this_thread::sleep_for(std::chrono::duration<double>(FrameSeconds));
    output.Advance(FrameSeconds);
    player.FrameStep();
    peakMouth = std::max(peakMouth, player.Mouth());
    if (core.PlaybackPhase() == RealtimePlaybackPhase::Playing) sawPlaying = true;
    if (core.Lifecycle() == RealtimeLifecycle::Active) sawActive = true;
  }

  // Frames until `done` holds or `seconds` of frames have passed; returns whether it held.
  template <typename Done>
  bool RunUntil(Done done, double seconds) {
    for (double t = 0; t < seconds; t += FrameSeconds) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  RealtimeHostSettings settings;
  SteadyRealtimeClock clock;
  RealtimeWebSocketWire wire;
  RealtimeGatewayTransport transport;
  capture::PcmFileCapture recording;
  RealtimeFileCaptureDevice device;
  RealtimeProcessedCapture capture;
  audio::SoftwareAudioOutput output;
  OxuRealtimePcmPlayer player;
  RealtimeSessionCore core;
  float peakMouth = 0.0f;
  bool sawPlaying = false;
  bool sawActive = false;
};

}  // namespace oxu::realtime::testing
