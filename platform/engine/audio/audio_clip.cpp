/*
 * Holds a clip's samples in one flat float array, frame after frame with the channels side by
 * side, and guards access to it by range and load state. SetData and GetData share the Fits check
 * and copy either the whole span or nothing, while SampleAt reads one value and answers silence
 * instead of failing. Loading and unloading switch only the state, so samples written earlier are
 * readable again after a reload.
 */
#include "platform/engine/audio/audio_clip.h"

#include "platform/engine/base/errors.h"

namespace oxu::engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency,
                                             bool /*stream*/) {
  // The constructor repeats none of these checks. A negative count would turn into a huge size
  // there, and length() divides by the frequency.
  if (lengthSamples <= 0) throw ArgumentException("lengthSamples");
  if (channels <= 0) throw ArgumentException("channels");
  if (frequency <= 0) throw ArgumentException("frequency");
  return std::make_shared<AudioClip>(Key{}, std::move(name), lengthSamples, channels, frequency);
}

AudioClip::AudioClip(Key, std::string name, int lengthSamples, int channels, int frequency)
    : Object(std::move(name)),
      samples_(lengthSamples),
      channels_(channels),
      frequency_(frequency),
      data_(static_cast<std::size_t>(lengthSamples) * static_cast<std::size_t>(channels), 0.0F) {}

// The count is in floats across all channels, the offset in frames. With 100 stereo frames and
// offset 90, 180 + count must stay within 200, so at most 20 floats fit. An offset equal to the
// frame count is refused even for an empty span.
bool AudioClip::Fits(std::size_t count, int offsetSamples) const noexcept {
  if (loadState_ != AudioDataLoadState::Loaded || offsetSamples < 0 || offsetSamples >= samples_) return false;
  return static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(channels_) + count <= data_.size();
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
  if (!Fits(data.size(), offsetSamples)) return false;
  std::copy(data.begin(), data.end(), data_.begin() + static_cast<std::ptrdiff_t>(offsetSamples) * channels_);
  return true;
}

bool AudioClip::GetData(std::span<float> data, int offsetSamples) const {
  if (!Fits(data.size(), offsetSamples)) return false;
  const auto first = data_.begin() + static_cast<std::ptrdiff_t>(offsetSamples) * channels_;
  std::copy(first, first + static_cast<std::ptrdiff_t>(data.size()), data.begin());
  return true;
}

bool AudioClip::LoadAudioData() {
  loadState_ = AudioDataLoadState::Loaded;
  return true;
}

bool AudioClip::UnloadAudioData() {
  loadState_ = AudioDataLoadState::Unloaded;
  return true;
}

float AudioClip::SampleAt(int frame, int channel) const noexcept {
  if (loadState_ != AudioDataLoadState::Loaded || frame < 0 || frame >= samples_ || channel < 0 ||
      channel >= channels_) {
    return 0.0F;
  }
  // Frame 3, channel 1 of a stereo clip is element 3 * 2 + 1 = 7.
  return data_[static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)];
}

}  // namespace oxu::engine
