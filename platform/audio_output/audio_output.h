#pragma once
// The engine's audio output as the voice stack uses it: a DSP clock, sample-accurate scheduled play
// of short clips on dedicated sources, a window of what a source is outputting, and the listener.
// Handles name clips and sources; a destroyed one simply stops existing.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace oxu::audio {

using ClipHandle = std::uint64_t;
using SourceHandle = std::uint64_t;

struct SourceSettings {
  bool PlayOnAwake = false;
  bool Loop = false;
  float SpatialBlend = 0.0f;  // fully non-spatial
  float Pitch = 1.0f;
  float Volume = 1.0f;
  bool IgnoreListenerPause = false;
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;

  // Seconds of the mixer's clock, which advances only as audio is really mixed.
  [[nodiscard]] virtual double DspTime() const = 0;
  // Seconds of real time since start-up.
  [[nodiscard]] virtual double RealtimeSinceStartup() const = 0;
  [[nodiscard]] virtual int DspBufferLength() const = 0;
  [[nodiscard]] virtual int DspBufferCount() const = 0;
  [[nodiscard]] virtual int OutputSampleRate() const = 0;
  [[nodiscard]] virtual bool ListenerPaused() const = 0;
  [[nodiscard]] virtual float ListenerVolume() const = 0;

  virtual ClipHandle CreateClip(const std::string& name, int samples, int channels, int frequency, bool stream) = 0;
  // False when the data does not fit the clip.
  virtual bool SetClipData(ClipHandle clip, std::span<const float> data) = 0;
  virtual void DestroyClip(ClipHandle clip) = 0;

  // A source on a scene object of its own named `objectName`, holding `clip`.
  virtual SourceHandle CreateSource(const std::string& objectName, const SourceSettings& settings, ClipHandle clip) = 0;
  virtual void DestroySource(SourceHandle source) = 0;
  [[nodiscard]] virtual bool SourceExists(SourceHandle source) const = 0;
  [[nodiscard]] virtual ClipHandle SourceClip(SourceHandle source) const = 0;
  virtual void PlayScheduled(SourceHandle source, double dspTime) = 0;
  virtual void StopSource(SourceHandle source) = 0;
  virtual void SetSourceEnabled(SourceHandle source, bool enabled) = 0;
  [[nodiscard]] virtual bool SourceIsPlaying(SourceHandle source) const = 0;
  [[nodiscard]] virtual int SourceTimeSamples(SourceHandle source) const = 0;
  [[nodiscard]] virtual bool SourceMuted(SourceHandle source) const = 0;
  [[nodiscard]] virtual float SourceVolume(SourceHandle source) const = 0;
  // True when the engine does not really mix the source (too many voices).
  [[nodiscard]] virtual bool SourceIsVirtual(SourceHandle source) const = 0;
  // The last `destination.size()` samples of the source's output on that channel.
  virtual void SourceOutputData(SourceHandle source, std::span<float> destination, int channel) const = 0;

  // Raised on every audio configuration change, with whether the device changed.
  virtual std::uint64_t SubscribeConfigurationChanged(std::function<void(bool deviceWasChanged)> handler) = 0;
  virtual void UnsubscribeConfigurationChanged(std::uint64_t token) = 0;
};

}  // namespace oxu::audio
