#pragma once
// AudioSource: plays its clip through the running audio output. Playback is computed from the
// output's DSP clock, so what a source plays, where it is and whether it has finished follow from the
// clock alone: a source starts at the DSP time of Play (or of its schedule), advances by its clip's
// frequency times its pitch, and stops (position 0) at the clip's end unless it loops. The listener's
// global pause holds every source that does not ignore it. Without a running output Play does nothing.
#include <memory>
#include <span>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/core/behaviour.h"

namespace oxu::engine {

class AudioOutput;

class AudioSource final : public Behaviour {
 public:
  ~AudioSource() override;

  [[nodiscard]] const std::shared_ptr<AudioClip>& clip() const noexcept { return clip_; }
  // A new clip stops the source.
  void set_clip(std::shared_ptr<AudioClip> clip);
  [[nodiscard]] bool playOnAwake() const noexcept { return playOnAwake_; }
  void set_playOnAwake(bool value) noexcept { playOnAwake_ = value; }
  [[nodiscard]] bool loop() const noexcept { return loop_; }
  void set_loop(bool value) noexcept { loop_ = value; }
  [[nodiscard]] bool mute() const noexcept { return mute_; }
  void set_mute(bool value) noexcept { mute_ = value; }
  // 0..1 (clamped).
  [[nodiscard]] float volume() const noexcept { return volume_; }
  void set_volume(float value) noexcept;
  // Above 0; other values are ignored.
  [[nodiscard]] float pitch() const noexcept { return pitch_; }
  void set_pitch(float value);
  // 0 (two-dimensional) to 1 (fully spatial), clamped.
  [[nodiscard]] float spatialBlend() const noexcept { return spatialBlend_; }
  void set_spatialBlend(float value) noexcept;
  [[nodiscard]] bool ignoreListenerPause() const noexcept { return ignoreListenerPause_; }
  void set_ignoreListenerPause(bool value) noexcept { ignoreListenerPause_ = value; }

  // Playing or scheduled to play.
  [[nodiscard]] bool isPlaying() const;
  // Playing but not mixed for real (the output has run out of real voices).
  [[nodiscard]] bool isVirtual() const;
  // Position in sample frames of the clip (0 without one). Setting it moves a playing source and
  // sets where a stopped or paused one starts; it is clamped to the clip.
  [[nodiscard]] int timeSamples() const;
  void set_timeSamples(int value);
  [[nodiscard]] float time() const;

  void Play();
  // Starts at the given DSP time (at once when that has passed).
  void PlayScheduled(double dspTime);
  void Stop();
  void Pause();
  void UnPause();

  // The last samples.size() samples of the channel the source has played, scaled by its volume,
  // newest last; zeros where it plays nothing (stopped, paused, muted, virtual, before its start).
  void GetOutputData(std::span<float> samples, int channel) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioOutput;
  enum class State { Stopped, Scheduled, Playing, Paused };

  // Brings the position up to the output's DSP time; a source that played to its end stops here.
  void Refresh() const;
  [[nodiscard]] double PositionAt(double dsp) const noexcept;
  [[nodiscard]] double Now() const noexcept;
  void Begin(State state, double anchorDsp, double position);
  void Halt() const;
  void OnListenerPause(bool paused, double dsp);
  void OnOutputGone() noexcept;

  std::shared_ptr<AudioClip> clip_;
  bool playOnAwake_ = true;
  bool loop_ = false;
  bool mute_ = false;
  float volume_ = 1.0F;
  float pitch_ = 1.0F;
  float spatialBlend_ = 0.0F;
  bool ignoreListenerPause_ = false;

  // Playback, advanced lazily by Refresh.
  mutable AudioOutput* output_ = nullptr;
  mutable State state_ = State::Stopped;
  mutable double anchorDsp_ = 0.0;   // DSP time at which position_ held
  mutable double position_ = 0.0;    // frames
  mutable bool held_ = false;        // held by the listener's pause
};

}  // namespace oxu::engine
