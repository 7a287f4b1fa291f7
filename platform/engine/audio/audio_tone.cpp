#include "platform/engine/audio/audio_tone.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace oxu::engine {

std::shared_ptr<AudioClip> MakeToneClip(std::string name, int samples, int channels, int frequency, float toneHz,
                                        float amplitude) {
  auto clip = AudioClip::Create(std::move(name), samples, channels, frequency);
  std::vector<float> data(static_cast<std::size_t>(samples) * static_cast<std::size_t>(channels));
  const double step = 2.0 * std::numbers::pi * toneHz / frequency;
  for (int frame = 0; frame < samples; ++frame) {
    const auto value = static_cast<float>(amplitude * std::sin(step * frame));
    for (int channel = 0; channel < channels; ++channel) {
      data[static_cast<std::size_t>(frame) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)] = value;
    }
  }
  clip->SetData(data, 0);
  return clip;
}

}  // namespace oxu::engine
