/*
 * Works out playback on demand from an anchor: a frame position and the DSP time at which it held.
 * PositionAt extrapolates from that pair, and Refresh applies what has happened since, such as a
 * schedule falling due, a loop or the end of the clip. Queries call Refresh first, which is why
 * the playback fields are mutable and even const calls can stop the source. Whatever changes the
 * rate of advance must first store the position reached and then move the anchor, or the new rate
 * would count for time already played.
 */
#include "platform/engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/audio/audio_output.h"
#include "platform/engine/base/errors.h"

namespace oxu::engine {
namespace {

// Positions come from differences of DSP times; a whole frame must not read as the one before it.
constexpr double kFrameRounding = 1e-6;

// A position computed as 99.99999999 gives frame 100 rather than 99.
long WholeFrames(double position) noexcept { return static_cast<long>(std::floor(position + kFrameRounding)); }

}  // namespace

AudioSource::~AudioSource() {
  if (output_ != nullptr) output_->Unregister(*this);
}

void AudioSource::set_clip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  // Stops before the swap because the position counts frames of the old clip. Setting the same
  // clip again leaves playback running.
  Stop();
  clip_ = std::move(clip);
}

// NaN would pass through clamp unchanged, so non-finite values become 0 first; infinity therefore
// gives 0, not 1.
void AudioSource::set_volume(float value) noexcept { volume_ = std::clamp(std::isfinite(value) ? value : 0.0F, 0.0F, 1.0F); }

void AudioSource::set_pitch(float value) {
  if (!std::isfinite(value) || value <= 0.0F) return;
  Refresh();
  // Stores the frames a playing source covered at the old pitch before the new one takes effect.
  position_ = PositionAt(Now());
  anchorDsp_ = Now();
  pitch_ = value;
}

void AudioSource::set_spatialBlend(float value) noexcept {
  spatialBlend_ = std::clamp(std::isfinite(value) ? value : 0.0F, 0.0F, 1.0F);
}

double AudioSource::Now() const noexcept {
  if (output_ != nullptr) return output_->dspTime();
  const AudioOutput* running = AudioOutput::TryCurrent();
  // Without an output the anchor itself is returned, so no time appears to have passed.
  return running != nullptr ? running->dspTime() : anchorDsp_;
}

double AudioSource::PositionAt(double dsp) const noexcept {
  if (state_ != State::Playing || held_ || !clip_) return position_;
  // From frame 100, 0.5 s at 48000 Hz and pitch 2 gives 100 + 48000 = 48100. The result can lie
  // past the clip's end; Refresh wraps it or stops the source.
  return position_ + std::max(0.0, dsp - anchorDsp_) * clip_->frequency() * static_cast<double>(pitch_);
}

void AudioSource::Halt() const {
  if (output_ != nullptr) output_->Unregister(const_cast<AudioSource&>(*this));
  output_ = nullptr;
  state_ = State::Stopped;
  position_ = 0.0;
  held_ = false;
}

void AudioSource::Refresh() const {
  if (output_ == nullptr || !clip_) return;
  const double dsp = output_->dspTime();
  // The anchor stays at the scheduled time, so a late call loses nothing: due at 5.0 and first
  // refreshed at 5.1, a 48000 Hz clip at pitch 1 is at frame 4800.
  if (state_ == State::Scheduled && dsp >= anchorDsp_) state_ = State::Playing;
  if (state_ != State::Playing || held_) return;
  const double position = PositionAt(dsp);
  const double length = clip_->samples();
  if (position < length) return;
  if (!loop_) {
    Halt();
    return;
  }
  // Several passes may have gone by since the last call: position 2300 in a clip of 1000 frames
  // becomes 300.
  position_ = std::fmod(position, length);
  anchorDsp_ = dsp;
}

bool AudioSource::isPlaying() const {
  Refresh();
  return state_ == State::Playing || state_ == State::Scheduled;
}

bool AudioSource::isVirtual() const {
  Refresh();
  return state_ == State::Playing && output_ != nullptr && output_->IsVirtual(*this);
}

int AudioSource::timeSamples() const {
  Refresh();
  if (!clip_) return 0;
  return static_cast<int>(WholeFrames(PositionAt(Now())));
}

void AudioSource::set_timeSamples(int value) {
  Refresh();
  const int length = clip_ ? clip_->samples() : 0;
  // In a clip of 1000 frames, 1500 becomes 999; without a clip the result is 0.
  position_ = std::clamp(value, 0, std::max(0, length - 1));
  // For a scheduled source the anchor is its start time and must survive a seek.
  anchorDsp_ = state_ == State::Scheduled ? anchorDsp_ : Now();
}

float AudioSource::time() const {
  if (!clip_) return 0.0F;
  return static_cast<float>(timeSamples()) / static_cast<float>(clip_->frequency());
}

void AudioSource::Begin(State state, double anchorDsp, double position) {
  AudioOutput* running = AudioOutput::TryCurrent();
  if (running == nullptr || !clip_) return;
  output_ = running;
  running->Register(*this);
  state_ = state;
  anchorDsp_ = anchorDsp;
  position_ = position;
  // A source begun during the listener's pause is registered but stays at its position until the
  // pause ends.
  held_ = running->paused() && !ignoreListenerPause_;
}

void AudioSource::Play() {
  Refresh();
  // A playing source starts over; a stopped or paused one from its position.
  const double from = state_ == State::Playing ? 0.0 : position_;
  Begin(State::Playing, Now(), from);
}

void AudioSource::PlayScheduled(double dspTime) {
  Refresh();
  const double from = state_ == State::Playing ? 0.0 : position_;
  // A start time in the past is raised to now; otherwise the frames since then would count as
  // already played.
  Begin(State::Scheduled, std::max(dspTime, Now()), from);
}

void AudioSource::Stop() { Halt(); }

void AudioSource::Pause() {
  Refresh();
  if (state_ != State::Playing) return;
  // Must precede the state change, because PositionAt stops extrapolating once the state is not
  // Playing. The source stays registered and keeps its voice.
  position_ = PositionAt(Now());
  state_ = State::Paused;
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  // Moves the anchor past the paused time, which would otherwise be added to the position.
  anchorDsp_ = Now();
}

void AudioSource::OnListenerPause(bool paused, double dsp) {
  if (ignoreListenerPause_) return;
  Refresh();
  if (paused) {
    position_ = PositionAt(dsp);
  }
  // A schedule keeps running through the pause: a source that falls due meanwhile turns to Playing
  // but is held, and starts from its position when released.
  anchorDsp_ = state_ == State::Scheduled ? anchorDsp_ : dsp;
  held_ = paused;
}

void AudioSource::OnOutputGone() noexcept {
  output_ = nullptr;
  state_ = State::Stopped;
  position_ = 0.0;
  held_ = false;
}

void AudioSource::GetOutputData(std::span<float> samples, int channel) const {
  std::fill(samples.begin(), samples.end(), 0.0F);
  Refresh();
  if (state_ != State::Playing || held_ || mute_ || !clip_ || isVirtual()) return;
  if (channel < 0 || channel >= clip_->channels()) return;
  const int length = clip_->samples();
  const long end = WholeFrames(PositionAt(Now()));
  const long count = static_cast<long>(samples.size());
  for (long i = 0; i < count; ++i) {
    // The window ends just before the current frame. With end 3 and five samples it covers frames
    // -2 to 2, and without looping the first two stay zero.
    long frame = end - count + i;
    if (frame < 0) {
      if (!loop_) continue;
      // The remainder of a negative number is negative or zero in C++: in a clip of 1000 frames,
      // -2 becomes 998, and the second remainder turns 1000 back into 0.
      frame = (frame % length + length) % length;
    }
    samples[static_cast<std::size_t>(i)] = clip_->SampleAt(static_cast<int>(frame), channel) * volume_;
  }
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Halt(); }

}  // namespace oxu::engine
