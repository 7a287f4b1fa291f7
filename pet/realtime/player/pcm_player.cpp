/*
 * Moves reply audio from the bound session core to scheduled clips and reports back what was
 * heard. FrameStep follows the core's playback token, checks and retires the scheduled chunks,
 * tops them up from the core's buffer, then sends one observation whose result sets the mouth. A
 * failed check ends the core's session and skips that observation. Bind, Unbind and StopAndClear
 * throw on a thread other than the one that constructed the player.
 */
#include "pet/realtime/player/pcm_player.h"

#include <algorithm>
#include <cmath>

#include "pet/realtime/records/argument_error.h"
#include "platform/engine/base/errors.h"

namespace oxu::realtime {

OxuRealtimePcmPlayer::OxuRealtimePcmPlayer(audio::AudioOutput& output)
    : output_(output),
      ownerThread_(std::this_thread::get_id()),
      pcm_(static_cast<std::size_t>(Block), 0.0f),
      analysis_(static_cast<std::size_t>(AnalysisSamples), 0.0f) {
  chunks_.reserve(MaximumChunks);
}

OxuRealtimePcmPlayer::~OxuRealtimePcmPlayer() {
  // The handler captures this, so it must be gone before the members are destroyed.
  if (subscribed_) output_.UnsubscribeConfigurationChanged(configurationSubscription_);
  for (const auto& chunk : chunks_) Release(chunk);
  ZeroFloats(pcm_);
  ZeroFloats(analysis_);
}

void OxuRealtimePcmPlayer::RequireOwner() const {
  if (std::this_thread::get_id() != ownerThread_) throw engine::InvalidOperationException(OwnerThreadRequired);
}

void OxuRealtimePcmPlayer::Bind(RealtimeSessionCore* session) {
  RequireOwner();
  if (session == nullptr) ThrowNull("session");
  // Binding the same session again is allowed and just clears the last error; a different one
  // needs Unbind first.
  if (core_ != nullptr && core_ != session) throw engine::InvalidOperationException("End and unbind the prior session first");
  core_ = session;
  lastError_.clear();
}

void OxuRealtimePcmPlayer::Unbind() {
  RequireOwner();
  if (core_ != nullptr) core_->End();
  core_ = nullptr;
  StopAndClear(token_);
}

bool OxuRealtimePcmPlayer::Speaking() const {
  return core_ != nullptr && core_->PlaybackPhase() == RealtimePlaybackPhase::Playing;
}

void OxuRealtimePcmPlayer::Release(const Chunk& chunk) {
  output_.StopSource(chunk.Source);
  output_.SetSourceEnabled(chunk.Source, false);
  output_.DestroySource(chunk.Source);
  output_.DestroyClip(chunk.Clip);
}

// The token argument is ignored: whatever it names, all chunks go. Resetting token_ makes the next
// FrameStep adopt the core's token afresh, and nextStart_ at zero makes the next block start from
// the current DSP time.
void OxuRealtimePcmPlayer::StopAndClear(const RealtimePlaybackToken&) {
  RequireOwner();
  for (const auto& chunk : chunks_) Release(chunk);
  chunks_.clear();
  ZeroFloats(pcm_);
  ZeroFloats(analysis_);
  pendingDeviceSamples_ = 0;
  token_ = RealtimePlaybackToken{};
  observation_ = 0;
  nextStart_ = 0.0;
  SetMouth(0.0f);
}

void OxuRealtimePcmPlayer::SetMouth(float value) {
  // Stored before the event is raised, so a listener that calls Mouth() sees the new value.
  mouth_.store(value, std::memory_order_relaxed);
  mouthChanged_.Raise(value);
}

double OxuRealtimePcmPlayer::SafetySeconds() const {
  // 1024 samples in 4 buffers at 48000 Hz give about 0.085 s; 256 in 2 give 0.011 s, which is
  // raised to 0.02 s. The lower bound of 1 on the rate avoids a division by zero.
  const double seconds = static_cast<double>(output_.DspBufferLength()) * std::max(1, output_.DspBufferCount()) /
                         std::max(1, output_.OutputSampleRate());
  return std::max(0.02, seconds);
}

void OxuRealtimePcmPlayer::EndSession() {
  if (core_ != nullptr) core_->End();
}

// The code stays readable through LastError until the next Bind. The core stays bound; only its
// session is ended.
void OxuRealtimePcmPlayer::Fail(const char* code) {
  lastError_ = code;
  EndSession();
}

bool OxuRealtimePcmPlayer::VisitChunks(double dsp, double margin, double& sumSquares, long& sampleCount,
                                       bool& actuallyPlaying) {
  const double now = output_.RealtimeSinceStartup();
  // Goes backwards because erasing a chunk shifts those behind it, which have been visited
  // already.
  for (std::size_t i = chunks_.size(); i-- > 0;) {
    Chunk& chunk = chunks_[i];
    if (!output_.SourceExists(chunk.Source) || output_.SourceClip(chunk.Source) != chunk.Clip) {
      Fail(OutputReplaced);
      return false;
    }
    const double heardBy = chunk.End + margin;
    // Compares real time with the DSP clock. Three blocks queued at once with a 0.02 s margin are
    // due within 0.34 s, so a chunk still waiting after 2 s means the DSP clock is not advancing
    // normally.
    if (now - chunk.CreatedAt > StallSeconds && dsp < heardBy) {
      Fail(OutputClockStalled);
      return false;
    }
    const bool sounding = output_.SourceIsPlaying(chunk.Source) && output_.SourceTimeSamples(chunk.Source) > 0;
    if (dsp >= chunk.Start && sounding) chunk.Observed = true;
    // A chunk is retired only a margin after its end, and only if some frame saw its play position
    // move; otherwise the output is taken as failed.
    if (dsp >= heardBy) {
      if (!chunk.Observed) {
        Fail(OutputNotObserved);
        return false;
      }
      Release(chunk);
      chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const double from = std::max(dsp, chunk.Start);
    // Counts what is still to be heard, margin included. For a chunk from 1.00 to 1.10 with margin
    // 0.02, DSP time 1.05 leaves 0.07 s, about 1680 samples; before the start it counts about
    // 2880.
    pendingDeviceSamples_ += std::max(0, static_cast<int>(std::ceil((heardBy - from) * Rate)));
    // Stricter than the check for Observed: a muted or virtual source can still be observed, but
    // adds nothing to the level.
    const bool audible = dsp >= chunk.Start && dsp < chunk.End && sounding && !output_.SourceMuted(chunk.Source) &&
                         output_.SourceVolume(chunk.Source) > 0.0f && !output_.SourceIsVirtual(chunk.Source) &&
                         output_.ListenerVolume() > 0.0f;
    if (audible) {
      output_.SourceOutputData(chunk.Source, analysis_, 0);
      for (float sample : analysis_) sumSquares += static_cast<double>(sample) * sample;
      sampleCount += AnalysisSamples;
      actuallyPlaying = true;
    }
  }
  return true;
}

bool OxuRealtimePcmPlayer::Refill(double dsp, double margin) {
  while (chunks_.size() < MaximumChunks && core_->BufferedOutputSamples() > 0) {
    int n = core_->BufferedOutputSamples();
    // The last, shorter block goes out only once the reply is complete.
    if (n < Block && !core_->GenerationCompleted()) break;
    // With 1000 samples left in a completed reply, 1000 are read and the remaining 1400 of the
    // block stay silent, so every clip has the same length.
    n = std::min(Block, n);
    std::int64_t submission = 0;
    if (core_->ReadPlayback(token_, pcm_, 0, n, submission) < n) {
      EndSession();
      return false;
    }
    std::vector<float> block(static_cast<std::size_t>(Block), 0.0f);
    std::copy_n(pcm_.begin(), n, block.begin());
    ZeroFloats(pcm_);
    const audio::ClipHandle clip = output_.CreateClip("Realtime PCM", Block, 1, Rate, false);
    if (!output_.SetClipData(clip, block)) {
      ZeroFloats(block);
      output_.DestroyClip(clip);
      EndSession();
      return false;
    }
    ZeroFloats(block);
    const audio::SourceHandle source = output_.CreateSource("Realtime Dedicated Output", audio::SourceSettings{}, clip);
    // Keeps blocks gapless while the queue is ahead: with nextStart_ 5.10, DSP time 5.00 and
    // margin 0.02 the block starts at 5.10. If the queue ran dry and DSP time is 5.20, it starts
    // at 5.22 instead of in the past.
    const double start = std::max(nextStart_, dsp + margin);
    output_.PlayScheduled(source, start);
    nextStart_ = start + ClipSeconds;
    chunks_.push_back(Chunk{source, clip, start, start + ClipSeconds, output_.RealtimeSinceStartup(), false});
    pendingDeviceSamples_ += Block;
  }
  return true;
}

void OxuRealtimePcmPlayer::FrameStep() {
  if (core_ == nullptr) return;
  // While the listener is paused no chunk is checked, so the pause is not mistaken for a stalled
  // output in this step.
  if (output_.ListenerPaused()) {
    core_->SetEnvironment(false, false);
    return;
  }
  const RealtimePlaybackToken current = core_->PlaybackToken();
  // A new token means the queued audio belongs to another reply, so it is discarded before
  // anything of the new one is read.
  if (current != token_) {
    StopAndClear(token_);
    token_ = current;
  }
  if (!token_.NamesResponse()) return;

  const double dsp = output_.DspTime();
  const double margin = SafetySeconds();
  pendingDeviceSamples_ = 0;
  double sumSquares = 0.0;
  long sampleCount = 0;
  bool actuallyPlaying = false;
  if (!VisitChunks(dsp, margin, sumSquares, sampleCount, actuallyPlaying)) return;
  if (!Refill(dsp, margin)) return;

  // Root mean square over the samples of all audible chunks together, or zero when none is
  // audible.
  const float level = sampleCount > 0 ? static_cast<float>(std::sqrt(sumSquares / static_cast<double>(sampleCount))) : 0.0f;
  ++observation_;
  const bool accepted = core_->ObservePlayback(token_, core_->PlaybackSubmissionSequence(), observation_, actuallyPlaying,
                                               !chunks_.empty(), level);
  // A core level of 0.05 opens the mouth to 0.4, and 0.125 or more opens it fully. A refused
  // observation closes it.
  SetMouth(accepted ? std::clamp(core_->MouthRms() * MouthGain, 0.0f, 1.0f) : 0.0f);
}

void OxuRealtimePcmPlayer::OnEnable() {
  if (subscribed_) return;
  configurationSubscription_ = output_.SubscribeConfigurationChanged([this](bool changed) { OnAudioConfigurationChanged(changed); });
  subscribed_ = true;
}

void OxuRealtimePcmPlayer::OnDisable() {
  if (subscribed_) output_.UnsubscribeConfigurationChanged(configurationSubscription_);
  subscribed_ = false;
  // Ends the session but keeps the core bound; only Unbind lets go of it.
  EndSession();
  StopAndClear(token_);
}

// Must arrive on the owner thread, because StopAndClear throws elsewhere.
void OxuRealtimePcmPlayer::OnAudioConfigurationChanged(bool) {
  // Any change, device or not, leaves scheduled clips on an untrusted clock.
  EndSession();
  StopAndClear(token_);
}

void OxuRealtimePcmPlayer::OnApplicationFocus(bool hasFocus) {
  if (!hasFocus && core_ != nullptr) core_->SetEnvironment(false, false);
}

void OxuRealtimePcmPlayer::OnApplicationPause(bool paused) {
  if (paused && core_ != nullptr) core_->SetEnvironment(false, false);
}

}  // namespace oxu::realtime
