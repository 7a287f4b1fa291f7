#pragma once
// An audio output mixed in software on a clock that moves only when told, so that scheduled play can
// be followed deterministically. It can also misbehave on request the ways a real device does: a
// device that never starts its sources, a DSP clock that stands still, a source taken over by
// someone else, a configuration change. Single-threaded, like the engine's audio API.
#include <map>
#include <vector>

#include "platform/audio_output/audio_output.h"
#include "platform/engine/base/event.h"

namespace oxu::audio {

class SoftwareAudioOutput final : public AudioOutput {
 public:
  struct Settings {
    int BufferLength = 1024;
    int BufferCount = 4;
    int SampleRate = 48000;
  };
  SoftwareAudioOutput() : SoftwareAudioOutput(Settings{}) {}
  explicit SoftwareAudioOutput(Settings settings) : settings_(settings) {}

  // Moves real time, and the DSP clock unless it is frozen.
  void Advance(double seconds);
  void SetDspFrozen(bool frozen) { dspFrozen_ = frozen; }
  // A stopped device never starts scheduled sources.
  void SetDeviceRunning(bool running) { deviceRunning_ = running; }
  void SetListenerPaused(bool paused) { listenerPaused_ = paused; }
  void SetListenerVolume(float volume) { listenerVolume_ = volume; }
  void ChangeConfiguration(bool deviceWasChanged) { configurationChanged_.Raise(deviceWasChanged); }
  // Someone else gives the source another clip.
  void ReplaceSourceClip(SourceHandle source);
  [[nodiscard]] std::size_t SourceCount() const noexcept { return sources_.size(); }
  [[nodiscard]] std::size_t ClipCount() const noexcept { return clips_.size(); }
  [[nodiscard]] std::vector<SourceHandle> Sources() const;
  [[nodiscard]] double ScheduledStart(SourceHandle source) const;
  [[nodiscard]] std::span<const float> ClipData(ClipHandle clip) const;
  [[nodiscard]] const std::string& SourceObjectName(SourceHandle source) const;

  [[nodiscard]] double DspTime() const override { return dsp_; }
  [[nodiscard]] double RealtimeSinceStartup() const override { return realtime_; }
  [[nodiscard]] int DspBufferLength() const override { return settings_.BufferLength; }
  [[nodiscard]] int DspBufferCount() const override { return settings_.BufferCount; }
  [[nodiscard]] int OutputSampleRate() const override { return settings_.SampleRate; }
  [[nodiscard]] bool ListenerPaused() const override { return listenerPaused_; }
  [[nodiscard]] float ListenerVolume() const override { return listenerVolume_; }

  ClipHandle CreateClip(const std::string& name, int samples, int channels, int frequency, bool stream) override;
  bool SetClipData(ClipHandle clip, std::span<const float> data) override;
  void DestroyClip(ClipHandle clip) override;

  SourceHandle CreateSource(const std::string& objectName, const SourceSettings& settings, ClipHandle clip) override;
  void DestroySource(SourceHandle source) override;
  [[nodiscard]] bool SourceExists(SourceHandle source) const override { return sources_.contains(source); }
  [[nodiscard]] ClipHandle SourceClip(SourceHandle source) const override;
  void PlayScheduled(SourceHandle source, double dspTime) override;
  void StopSource(SourceHandle source) override;
  void SetSourceEnabled(SourceHandle source, bool enabled) override;
  [[nodiscard]] bool SourceIsPlaying(SourceHandle source) const override;
  [[nodiscard]] int SourceTimeSamples(SourceHandle source) const override;
  [[nodiscard]] bool SourceMuted(SourceHandle) const override { return false; }
  [[nodiscard]] float SourceVolume(SourceHandle source) const override;
  [[nodiscard]] bool SourceIsVirtual(SourceHandle) const override { return false; }
  void SourceOutputData(SourceHandle source, std::span<float> destination, int channel) const override;

  std::uint64_t SubscribeConfigurationChanged(std::function<void(bool)> handler) override {
    return configurationChanged_.Subscribe(std::move(handler));
  }
  void UnsubscribeConfigurationChanged(std::uint64_t token) override { configurationChanged_.Unsubscribe(token); }
  [[nodiscard]] std::size_t ConfigurationListeners() const noexcept { return configurationChanged_.Count(); }

 private:
  struct Clip {
    std::string Name;
    int Channels = 1;
    int Frequency = 0;
    std::vector<float> Samples;
  };
  struct Source {
    std::string ObjectName;
    SourceSettings Settings;
    ClipHandle Clip = 0;
    bool Scheduled = false;
    bool Enabled = true;
    double Start = 0.0;
  };
  // Play position in samples, or -1 when the source is not sounding at all.
  [[nodiscard]] long Position(const Source& source) const;

  Settings settings_;
  double dsp_ = 0.0;
  double realtime_ = 0.0;
  bool dspFrozen_ = false;
  bool deviceRunning_ = true;
  bool listenerPaused_ = false;
  float listenerVolume_ = 1.0f;
  std::uint64_t nextHandle_ = 1;
  std::map<ClipHandle, Clip> clips_;
  std::map<SourceHandle, Source> sources_;
  engine::Event<bool> configurationChanged_;
};

}  // namespace oxu::audio
