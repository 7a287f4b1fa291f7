#pragma once
// AudioOutput: the stand-in for the sound device. There is no device: its DSP clock runs with the
// engine's clock (so a replay or a test is deterministic), counted in whole output samples, and the
// sources compute what they play from it. One output runs at a time; AudioOutput::Current() is it,
// and the static facades (AudioSettings, AudioListener) act on it. Without a running output no
// source plays and the DSP clock reads 0. Main thread only.
#include <cstdint>
#include <vector>

#include "platform/engine/base/event.h"
#include "platform/engine/core/clock.h"

namespace oxu::engine {

class AudioSource;

struct AudioConfiguration {
  int sampleRate = 48000;
  int dspBufferSize = 1024;  // samples per DSP buffer
  int numBuffers = 4;
  int realVoices = 32;       // sources mixed for real; later ones are virtual (silent, but timed)
};

class AudioOutput {
 public:
  // Runs on the clock (the engine's), from its current reading. Throws InvalidOperationException
  // "AUDIO_OUTPUT_RUNNING" while another output runs, ArgumentException for a configuration with a
  // value that is not above 0.
  explicit AudioOutput(const Clock& clock, AudioConfiguration configuration = {});
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  [[nodiscard]] static AudioOutput* TryCurrent() noexcept;

  [[nodiscard]] const AudioConfiguration& configuration() const noexcept { return configuration_; }
  // Seconds of output since start, in whole output samples; stands still while stalled.
  [[nodiscard]] double dspTime() const noexcept;
  // A stalled device: the DSP clock stands still and nothing advances until it runs again.
  void SetStalled(bool stalled) noexcept;
  [[nodiscard]] bool stalled() const noexcept { return stalled_; }

  // The listener's global pause: sources that do not ignore it hold their position meanwhile.
  [[nodiscard]] bool paused() const noexcept { return paused_; }
  void SetPaused(bool paused);
  [[nodiscard]] float volume() const noexcept { return volume_; }
  void SetVolume(float volume) noexcept { volume_ = volume; }

  // A device change or reset: raises configurationChanged(deviceWasChanged).
  void Reconfigure(const AudioConfiguration& configuration, bool deviceWasChanged);
  Event<bool> configurationChanged;

  // Playing sources, in the order they began; the first realVoices are mixed for real.
  [[nodiscard]] bool IsVirtual(const AudioSource& source) const noexcept;
  void Register(AudioSource& source);
  void Unregister(AudioSource& source) noexcept;

 private:
  [[nodiscard]] double RunningSeconds() const noexcept;
  static void Validate(const AudioConfiguration& configuration);

  const Clock* clock_;
  AudioConfiguration configuration_;
  double origin_;           // clock reading at DSP time 0
  double stalledSince_ = 0.0;
  bool stalled_ = false;
  bool paused_ = false;
  float volume_ = 1.0F;
  std::vector<AudioSource*> sources_;
};

// The engine's static audio settings, read from the running output.
class AudioSettings {
 public:
  [[nodiscard]] static double dspTime() noexcept;
  [[nodiscard]] static int outputSampleRate() noexcept;
  static void GetDSPBufferSize(int& bufferLength, int& numBuffers) noexcept;
};

// The engine's static listener state; without a running output the listener is neither paused nor
// silent, and setting it throws InvalidOperationException "AUDIO_OUTPUT_NOT_RUNNING".
class AudioListener {
 public:
  [[nodiscard]] static bool pause() noexcept;
  static void set_pause(bool value);
  [[nodiscard]] static float volume() noexcept;
  static void set_volume(float value);
};

}  // namespace oxu::engine
