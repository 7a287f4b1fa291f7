/*
 * Maps integer handles to engine clips, audio sources and event subscriptions, and forwards each
 * call to the engine object behind the handle. Clips are held by shared pointer, while sources are
 * held by a reference that can go null when the scene destroys the object, so source calls go
 * through Find and fall back to a neutral answer. A clip has to be created before the source that
 * plays it, because CreateSource looks it up once and attaches it there. One counter numbers all
 * three kinds of handle.
 */
#include "platform/audio_output/engine/engine_audio_output.h"

#include <algorithm>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"

namespace oxu::audio {

EngineAudioOutput::~EngineAudioOutput() {
  for (const auto& [handle, subscription] : subscriptions_) {
    if (engine::AudioOutput::TryCurrent() == subscription.Output) {
      subscription.Output->configurationChanged.Unsubscribe(subscription.EngineToken);
    }
  }
  // Each source has a scene object to itself, so the whole object is destroyed and not just the
  // component. Sources whose component is already gone are skipped.
  for (auto& [handle, source] : sources_) {
    if (engine::AudioSource* component = source.Component.get()) {
      component->Stop();
      engine::Object::Destroy(component->gameObject());
    }
  }
}

double EngineAudioOutput::DspTime() const { return engine::AudioSettings::dspTime(); }

double EngineAudioOutput::RealtimeSinceStartup() const { return engine::Time::realtimeSinceStartupAsDouble(); }

int EngineAudioOutput::DspBufferLength() const {
  int length = 0;
  int count = 0;
  // The engine reports length and count together; this method and the next each keep one of the
  // two.
  engine::AudioSettings::GetDSPBufferSize(length, count);
  return length;
}

int EngineAudioOutput::DspBufferCount() const {
  int length = 0;
  int count = 0;
  engine::AudioSettings::GetDSPBufferSize(length, count);
  return count;
}

int EngineAudioOutput::OutputSampleRate() const { return engine::AudioSettings::outputSampleRate(); }

bool EngineAudioOutput::ListenerPaused() const { return engine::AudioListener::pause(); }

float EngineAudioOutput::ListenerVolume() const { return engine::AudioListener::volume(); }

ClipHandle EngineAudioOutput::CreateClip(const std::string& name, int samples, int channels, int frequency, bool stream) {
  // The counter starts at 1, which leaves 0 free for SourceClip to mean no clip. As it is shared,
  // a clip handle never equals a source handle or a subscription token.
  const ClipHandle handle = nextHandle_++;
  clips_.emplace(handle, engine::AudioClip::Create(name, samples, channels, frequency, stream));
  return handle;
}

bool EngineAudioOutput::SetClipData(ClipHandle clip, std::span<const float> data) {
  const auto found = clips_.find(clip);
  // An unknown handle gives false before the engine is asked. Data is written from the start of
  // the clip.
  return found != clips_.end() && found->second->SetData(data, 0);
}

// Drops only this map's reference. From then on SourceClip returns 0 for a source made with this
// clip, even if the source still holds it.
void EngineAudioOutput::DestroyClip(ClipHandle clip) { clips_.erase(clip); }

SourceHandle EngineAudioOutput::CreateSource(const std::string& objectName, const SourceSettings& settings, ClipHandle clip) {
  const auto found = clips_.find(clip);
  // Built inactive so that nothing plays on awake before the settings are in place.
  const auto object = engine::GameObject::Create(objectName);
  object->SetActive(false);
  const auto component = object->AddComponent<engine::AudioSource>();
  component->set_playOnAwake(settings.PlayOnAwake);
  component->set_loop(settings.Loop);
  component->set_spatialBlend(settings.SpatialBlend);
  component->set_pitch(settings.Pitch);
  component->set_volume(settings.Volume);
  component->set_ignoreListenerPause(settings.IgnoreListenerPause);
  // An unknown clip handle still yields a working source handle, only with no clip attached.
  if (found != clips_.end()) component->set_clip(found->second);
  object->SetActive(true);
  const SourceHandle handle = nextHandle_++;
  sources_.emplace(handle, Source{engine::Ref<engine::AudioSource>(component), clip});
  return handle;
}

// A source destroyed from outside keeps its map entry, and still counts in SourceCount, until
// DestroySource removes it.
engine::AudioSource* EngineAudioOutput::Find(SourceHandle source) const {
  const auto found = sources_.find(source);
  return found == sources_.end() ? nullptr : found->second.Component.get();
}

void EngineAudioOutput::DestroySource(SourceHandle source) {
  const auto found = sources_.find(source);
  if (found == sources_.end()) return;
  if (engine::AudioSource* component = found->second.Component.get()) {
    component->Stop();
    engine::Object::Destroy(component->gameObject());
  }
  // The entry goes even when the component was already gone; a second call with the same handle
  // returns early.
  sources_.erase(found);
}

bool EngineAudioOutput::SourceExists(SourceHandle source) const { return Find(source) != nullptr; }

ClipHandle EngineAudioOutput::SourceClip(SourceHandle source) const {
  const engine::AudioSource* component = Find(source);
  if (component == nullptr) return 0;
  // A clip someone else put on the source is none of ours.
  const ClipHandle ours = sources_.at(source).Clip;
  const auto clip = clips_.find(ours);
  // Compares the clip now on the component with the one registered at creation. If a source was
  // made with clip 3 and other code swapped in another clip, the result is 0, not 3.
  return clip != clips_.end() && component->clip() == clip->second ? ours : 0;
}

void EngineAudioOutput::PlayScheduled(SourceHandle source, double dspTime) {
  if (engine::AudioSource* component = Find(source)) component->PlayScheduled(dspTime);
}

void EngineAudioOutput::StopSource(SourceHandle source) {
  if (engine::AudioSource* component = Find(source)) component->Stop();
}

void EngineAudioOutput::SetSourceEnabled(SourceHandle source, bool enabled) {
  if (engine::AudioSource* component = Find(source)) component->set_enabled(enabled);
}

bool EngineAudioOutput::SourceIsPlaying(SourceHandle source) const {
  const engine::AudioSource* component = Find(source);
  // A disabled component or inactive object counts as not playing, whatever the component's own
  // playing flag says.
  return component != nullptr && component->isActiveAndEnabled() && component->isPlaying();
}

int EngineAudioOutput::SourceTimeSamples(SourceHandle source) const {
  const engine::AudioSource* component = Find(source);
  return component == nullptr ? 0 : component->timeSamples();
}

bool EngineAudioOutput::SourceMuted(SourceHandle source) const {
  const engine::AudioSource* component = Find(source);
  // A missing source reads as muted here and as volume 0 below, so a caller checking for
  // audibility sees silence.
  return component == nullptr || component->mute();
}

float EngineAudioOutput::SourceVolume(SourceHandle source) const {
  const engine::AudioSource* component = Find(source);
  return component == nullptr ? 0.0F : component->volume();
}

bool EngineAudioOutput::SourceIsVirtual(SourceHandle source) const {
  const engine::AudioSource* component = Find(source);
  return component != nullptr && component->isVirtual();
}

void EngineAudioOutput::SourceOutputData(SourceHandle source, std::span<float> destination, int channel) const {
  if (const engine::AudioSource* component = Find(source)) {
    component->GetOutputData(destination, channel);
  } else {
    // Overwrites the caller's buffer with silence, so samples from an earlier read are not taken
    // for current output.
    std::fill(destination.begin(), destination.end(), 0.0F);
  }
}

std::uint64_t EngineAudioOutput::SubscribeConfigurationChanged(std::function<void(bool)> handler) {
  const std::uint64_t token = nextHandle_++;
  Subscription subscription;
  // With no engine output running, a token is still handed out but the handler is not kept, so it
  // is never called.
  if (engine::AudioOutput* output = engine::AudioOutput::TryCurrent()) {
    subscription.Output = output;
    subscription.EngineToken = output->configurationChanged.Subscribe(std::move(handler));
  }
  subscriptions_.emplace(token, subscription);
  return token;
}

void EngineAudioOutput::UnsubscribeConfigurationChanged(std::uint64_t token) {
  const auto found = subscriptions_.find(token);
  if (found == subscriptions_.end()) return;
  // The stored pointer is followed only while it is still the current output. After the output has
  // changed, just the local record is removed.
  if (found->second.Output != nullptr && engine::AudioOutput::TryCurrent() == found->second.Output) {
    found->second.Output->configurationChanged.Unsubscribe(found->second.EngineToken);
  }
  subscriptions_.erase(found);
}

}  // namespace oxu::audio
