#pragma once
// AudioClip: sample data in memory, interleaved by channel, at its own frequency. A clip made at
// run time is loaded; unloading keeps its identity but makes its data unreadable and silent until
// it is loaded again, as an unloaded asset's would be.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/core/object.h"

namespace oxu::engine {

enum class AudioDataLoadState { Unloaded = 0, Loading = 1, Loaded = 2, Failed = 3 };

class AudioClip final : public Object {
 public:
  // Throws ArgumentException naming "lengthSamples", "channels" or "frequency" unless each is above 0.
  // The data starts silent.
  static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency,
                                           bool stream = false);

  struct Key {};
  AudioClip(Key, std::string name, int lengthSamples, int channels, int frequency);

  // Sample frames per channel.
  [[nodiscard]] int samples() const noexcept { return samples_; }
  [[nodiscard]] int channels() const noexcept { return channels_; }
  [[nodiscard]] int frequency() const noexcept { return frequency_; }
  [[nodiscard]] float length() const noexcept { return static_cast<float>(samples_) / static_cast<float>(frequency_); }
  [[nodiscard]] AudioDataLoadState loadState() const noexcept { return loadState_; }

  // Interleaved data starting at frame offsetSamples. False (nothing written or read) when the clip is
  // not loaded or the data does not fit from that offset.
  bool SetData(std::span<const float> data, int offsetSamples);
  bool GetData(std::span<float> data, int offsetSamples) const;
  bool LoadAudioData();
  bool UnloadAudioData();

  // One sample of a frame and channel; 0 outside the clip or while it is not loaded.
  [[nodiscard]] float SampleAt(int frame, int channel) const noexcept;

 private:
  [[nodiscard]] bool Fits(std::size_t count, int offsetSamples) const noexcept;

  int samples_;
  int channels_;
  int frequency_;
  AudioDataLoadState loadState_ = AudioDataLoadState::Loaded;
  std::vector<float> data_;
};

}  // namespace oxu::engine
