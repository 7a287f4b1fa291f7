/*
 * Derives a DSP clock from the engine clock and keeps the list of sources that have begun on it.
 * The constructor publishes the output through a file-level pointer, which the static facades read
 * and the destructor clears. Sources add and remove themselves, and their place in the list
 * decides which are virtual. The list holds raw pointers, so a source must unregister before it
 * dies, and the output tells those still listed when it goes first.
 */
#include "platform/engine/audio/audio_output.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/audio/audio_source.h"
#include "platform/engine/base/errors.h"

namespace oxu::engine {
namespace {

AudioOutput* current = nullptr;

AudioOutput& RequireCurrent() {
  if (current == nullptr) throw InvalidOperationException("AUDIO_OUTPUT_NOT_RUNNING");
  return *current;
}

}  // namespace

AudioOutput::AudioOutput(const Clock& clock, AudioConfiguration configuration)
    : clock_(&clock), configuration_(configuration), origin_(clock.RealtimeSeconds()) {
  // Both checks come before the pointer is set: a constructor that throws gets no destructor call,
  // so a failed start leaves the pointer as it was.
  if (current != nullptr) throw InvalidOperationException("AUDIO_OUTPUT_RUNNING");
  Validate(configuration_);
  current = this;
}

AudioOutput::~AudioOutput() {
  // OnOutputGone must not unregister, since that would change the list during this loop.
  for (AudioSource* source : sources_) source->OnOutputGone();
  if (current == this) current = nullptr;
}

AudioOutput* AudioOutput::TryCurrent() noexcept { return current; }

void AudioOutput::Validate(const AudioConfiguration& configuration) {
  if (configuration.sampleRate <= 0 || configuration.dspBufferSize <= 0 || configuration.numBuffers <= 0 ||
      configuration.realVoices <= 0) {
    throw ArgumentException("configuration");
  }
}

double AudioOutput::RunningSeconds() const noexcept {
  // While stalled, the reading is frozen at the moment the stall began. The clamp below keeps the
  // time from going negative if the clock reads earlier than the origin.
  const double now = stalled_ ? stalledSince_ : clock_->RealtimeSeconds();
  return std::max(0.0, now - origin_);
}

double AudioOutput::dspTime() const noexcept {
  const double rate = configuration_.sampleRate;
  // Rounds down to a whole sample: at 48000 Hz, 0.00003 s is 1.44 samples and reads as 1/48000 s.
  return std::floor(RunningSeconds() * rate) / rate;
}

void AudioOutput::SetStalled(bool stalled) noexcept {
  // A repeated call must not restart the stall or shift the origin twice.
  if (stalled == stalled_) return;
  const double now = clock_->RealtimeSeconds();
  if (stalled) {
    stalledSince_ = now;
  } else {
    // With origin 10, a stall at 12 and a resume at 15, the origin becomes 13 and the running time
    // is 2 both before and after.
    origin_ += now - stalledSince_;  // the stalled time never happened for the device
  }
  stalled_ = stalled;
}

void AudioOutput::SetPaused(bool paused) {
  if (paused == paused_) return;
  // Read once, so that every source is held or released at the same instant.
  const double dsp = dspTime();
  // Copied: a source may unregister itself when it finds it has played to its end.
  const std::vector<AudioSource*> sources = sources_;
  for (AudioSource* source : sources) source->OnListenerPause(paused, dsp);
  paused_ = paused;
}

void AudioOutput::Reconfigure(const AudioConfiguration& configuration, bool deviceWasChanged) {
  // An invalid configuration throws here, before the old one is replaced. Handlers of the event
  // already see the new one.
  Validate(configuration);
  configuration_ = configuration;
  configurationChanged.Raise(deviceWasChanged);
}

bool AudioOutput::IsVirtual(const AudioSource& source) const noexcept {
  const auto it = std::find(sources_.begin(), sources_.end(), &source);
  // With 32 real voices, index 32 is the first virtual one. Removing an earlier source moves later
  // ones forward, so a virtual source can become real; an unlisted source is never virtual.
  return it != sources_.end() && it - sources_.begin() >= configuration_.realVoices;
}

void AudioOutput::Register(AudioSource& source) {
  // A source that is already listed keeps its place, so starting it again does not cost it its
  // real voice.
  if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

void AudioOutput::Unregister(AudioSource& source) noexcept {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

double AudioSettings::dspTime() noexcept { return current != nullptr ? current->dspTime() : 0.0; }

int AudioSettings::outputSampleRate() noexcept {
  return current != nullptr ? current->configuration().sampleRate : AudioConfiguration{}.sampleRate;
}

void AudioSettings::GetDSPBufferSize(int& bufferLength, int& numBuffers) noexcept {
  const AudioConfiguration configuration = current != nullptr ? current->configuration() : AudioConfiguration{};
  bufferLength = configuration.dspBufferSize;
  numBuffers = configuration.numBuffers;
}

bool AudioListener::pause() noexcept { return current != nullptr && current->paused(); }
void AudioListener::set_pause(bool value) { RequireCurrent().SetPaused(value); }
float AudioListener::volume() noexcept { return current != nullptr ? current->volume() : 1.0F; }
void AudioListener::set_volume(float value) { RequireCurrent().SetVolume(value); }

}  // namespace oxu::engine
