#pragma once
// The voice stack's audio output over the engine's own audio: clips are engine clips, each source is
// an engine AudioSource on a scene object of its own, and the DSP clock is the running engine output's.
// So the realtime reply plays on the same clock as every other sound of the app. Without a running
// engine output the DSP clock reads 0 and nothing plays, as the engine's audio does. Main thread only.
#include <map>
#include <memory>

#include "platform/audio_output/audio_output.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/audio/audio_output.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/core/ref.h"

namespace oxu::audio {

class EngineAudioOutput final : public AudioOutput {
 public:
  EngineAudioOutput() = default;
  // Destroys every source and clip it still holds.
  ~EngineAudioOutput() override;
  EngineAudioOutput(const EngineAudioOutput&) = delete;
  EngineAudioOutput& operator=(const EngineAudioOutput&) = delete;

  [[nodiscard]] double DspTime() const override;
  [[nodiscard]] double RealtimeSinceStartup() const override;
  [[nodiscard]] int DspBufferLength() const override;
  [[nodiscard]] int DspBufferCount() const override;
  [[nodiscard]] int OutputSampleRate() const override;
  [[nodiscard]] bool ListenerPaused() const override;
  [[nodiscard]] float ListenerVolume() const override;

  ClipHandle CreateClip(const std::string& name, int samples, int channels, int frequency, bool stream) override;
  bool SetClipData(ClipHandle clip, std::span<const float> data) override;
  void DestroyClip(ClipHandle clip) override;

  SourceHandle CreateSource(const std::string& objectName, const SourceSettings& settings, ClipHandle clip) override;
  void DestroySource(SourceHandle source) override;
  [[nodiscard]] bool SourceExists(SourceHandle source) const override;
  [[nodiscard]] ClipHandle SourceClip(SourceHandle source) const override;
  void PlayScheduled(SourceHandle source, double dspTime) override;
  void StopSource(SourceHandle source) override;
  void SetSourceEnabled(SourceHandle source, bool enabled) override;
  [[nodiscard]] bool SourceIsPlaying(SourceHandle source) const override;
  [[nodiscard]] int SourceTimeSamples(SourceHandle source) const override;
  [[nodiscard]] bool SourceMuted(SourceHandle source) const override;
  [[nodiscard]] float SourceVolume(SourceHandle source) const override;
  [[nodiscard]] bool SourceIsVirtual(SourceHandle source) const override;
  void SourceOutputData(SourceHandle source, std::span<float> destination, int channel) const override;

  // Listens to the engine output running now; a later output is not followed.
  std::uint64_t SubscribeConfigurationChanged(std::function<void(bool deviceWasChanged)> handler) override;
  void UnsubscribeConfigurationChanged(std::uint64_t token) override;

  [[nodiscard]] std::size_t SourceCount() const noexcept { return sources_.size(); }
  [[nodiscard]] std::size_t ClipCount() const noexcept { return clips_.size(); }

 private:
  struct Source {
    engine::Ref<engine::AudioSource> Component;
    ClipHandle Clip = 0;
  };
  // The source's component, or null once it or its object was destroyed by anyone.
  [[nodiscard]] engine::AudioSource* Find(SourceHandle source) const;

  std::uint64_t nextHandle_ = 1;
  std::map<ClipHandle, std::shared_ptr<engine::AudioClip>> clips_;
  std::map<SourceHandle, Source> sources_;
  struct Subscription {
    engine::AudioOutput* Output = nullptr;
    std::uint64_t EngineToken = 0;
  };
  std::map<std::uint64_t, Subscription> subscriptions_;
};

}  // namespace oxu::audio
