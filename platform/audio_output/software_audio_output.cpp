#include "platform/audio_output/software_audio_output.h"

#include <algorithm>
#include <cmath>

namespace oxu::audio {

void SoftwareAudioOutput::Advance(double seconds) {
  realtime_ += seconds;
  if (!dspFrozen_) dsp_ += seconds;
}

// Only the clip handle changes; the schedule and settings stay. The former clip remains in clips_
// until DestroyClip, so ClipCount grows by one.
void SoftwareAudioOutput::ReplaceSourceClip(SourceHandle source) {
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  it->second.Clip = CreateClip("foreign", 1, 1, 24000, false);
}

// Handles come out in ascending order, which is creation order because nextHandle_ only grows.
std::vector<SourceHandle> SoftwareAudioOutput::Sources() const {
  std::vector<SourceHandle> handles;
  for (const auto& [handle, source] : sources_) handles.push_back(handle);
  return handles;
}

// A source that has run past its clip's end still reports its start, since only stopping or
// disabling clears Scheduled.
double SoftwareAudioOutput::ScheduledStart(SourceHandle source) const {
  auto it = sources_.find(source);
  return it == sources_.end() || !it->second.Scheduled ? -1.0 : it->second.Start;
}

// The span views the clip's own storage, so it is valid only until DestroyClip.
std::span<const float> SoftwareAudioOutput::ClipData(ClipHandle clip) const {
  auto it = clips_.find(clip);
  if (it == clips_.end()) return {};
  return it->second.Samples;
}

const std::string& SoftwareAudioOutput::SourceObjectName(SourceHandle source) const {
  // Static, so that the returned reference outlives the call for an unknown handle.
  static const std::string none;
  auto it = sources_.find(source);
  return it == sources_.end() ? none : it->second.ObjectName;
}

// Storage is samples times channels, all silent: 480 samples in 2 channels give 960 floats. Clips
// and sources draw from one counter that starts at 1, so 0 can stand for no clip.
ClipHandle SoftwareAudioOutput::CreateClip(const std::string& name, int samples, int channels, int frequency, bool) {
  const ClipHandle handle = nextHandle_++;
  clips_[handle] = Clip{name, channels, frequency,
                        std::vector<float>(static_cast<std::size_t>(std::max(0, samples * channels)), 0.0f)};
  return handle;
}

// Data longer than the clip is refused before anything is written. Shorter data overwrites the
// front and leaves the tail as it was.
bool SoftwareAudioOutput::SetClipData(ClipHandle clip, std::span<const float> data) {
  auto it = clips_.find(clip);
  if (it == clips_.end() || data.size() > it->second.Samples.size()) return false;
  std::copy(data.begin(), data.end(), it->second.Samples.begin());
  return true;
}

// Sources keep the dead handle; Position then finds no clip and reports them as not sounding.
void SoftwareAudioOutput::DestroyClip(ClipHandle clip) {
  auto it = clips_.find(clip);
  if (it == clips_.end()) return;
  std::fill(it->second.Samples.begin(), it->second.Samples.end(), 0.0f);
  clips_.erase(it);
}

SourceHandle SoftwareAudioOutput::CreateSource(const std::string& objectName, const SourceSettings& settings,
                                               ClipHandle clip) {
  const SourceHandle handle = nextHandle_++;
  sources_[handle] = Source{objectName, settings, clip, false, true, 0.0};
  return handle;
}

void SoftwareAudioOutput::DestroySource(SourceHandle source) { sources_.erase(source); }

ClipHandle SoftwareAudioOutput::SourceClip(SourceHandle source) const {
  auto it = sources_.find(source);
  return it == sources_.end() ? 0 : it->second.Clip;
}

void SoftwareAudioOutput::PlayScheduled(SourceHandle source, double dspTime) {
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  it->second.Scheduled = true;
  it->second.Start = dspTime;
}

void SoftwareAudioOutput::StopSource(SourceHandle source) {
  auto it = sources_.find(source);
  if (it != sources_.end()) it->second.Scheduled = false;
}

void SoftwareAudioOutput::SetSourceEnabled(SourceHandle source, bool enabled) {
  auto it = sources_.find(source);
  if (it == sources_.end()) return;
  it->second.Enabled = enabled;
  // Enabling the source again does not resume it; it needs a new PlayScheduled.
  if (!enabled) it->second.Scheduled = false;
}

// With a start of 2.0, a clock at 2.5 and 48000 Hz the position is 24000.
long SoftwareAudioOutput::Position(const Source& source) const {
  if (!source.Scheduled || !source.Enabled || !deviceRunning_) return -1;
  if (listenerPaused_ && !source.Settings.IgnoreListenerPause) return -1;
  auto clip = clips_.find(source.Clip);
  if (clip == clips_.end() || clip->second.Frequency <= 0) return -1;
  // Samples holds all channels together, so 960 floats in 2 channels last 480 positions.
  const long length = static_cast<long>(clip->second.Samples.size()) / std::max(1, clip->second.Channels);
  const long position = static_cast<long>(std::floor((dsp_ - source.Start) * clip->second.Frequency));
  if (position >= length) return -1;
  // Before the start the difference is negative and becomes 0, so a source still waiting for its
  // time counts as playing.
  return std::max(0L, position);
}

bool SoftwareAudioOutput::SourceIsPlaying(SourceHandle source) const {
  auto it = sources_.find(source);
  return it != sources_.end() && Position(it->second) >= 0;
}

int SoftwareAudioOutput::SourceTimeSamples(SourceHandle source) const {
  auto it = sources_.find(source);
  if (it == sources_.end()) return 0;
  return static_cast<int>(std::max(0L, Position(it->second)));
}

float SoftwareAudioOutput::SourceVolume(SourceHandle source) const {
  auto it = sources_.find(source);
  return it == sources_.end() ? 0.0f : it->second.Settings.Volume;
}

// Fills the buffer with the samples that lead up to the play position. At position 1000 a buffer
// of 256 gets 744 to 999; at position 100 the first 156 entries fall before the clip and stay
// silent.
void SoftwareAudioOutput::SourceOutputData(SourceHandle source, std::span<float> destination, int channel) const {
  std::fill(destination.begin(), destination.end(), 0.0f);
  auto it = sources_.find(source);
  if (it == sources_.end() || channel != 0) return;
  const long position = Position(it->second);
  if (position <= 0) return;
  // A position above 0 means Position has found this clip, so at() does not throw.
  const auto& samples = clips_.at(it->second.Clip).Samples;
  const long first = position - static_cast<long>(destination.size());
  for (std::size_t i = 0; i < destination.size(); ++i) {
    const long index = first + static_cast<long>(i);
    if (index >= 0 && index < static_cast<long>(samples.size())) {
      destination[i] = samples[static_cast<std::size_t>(index)] * it->second.Settings.Volume;
    }
  }
}

}  // namespace oxu::audio
