#pragma once
// Generated clip content for demos and tests: a sine tone on every channel.
#include <memory>
#include <string>

#include "platform/engine/audio/audio_clip.h"

namespace oxu::engine {

// A clip of `samples` frames holding amplitude × sin(2π toneHz t) on each channel.
[[nodiscard]] std::shared_ptr<AudioClip> MakeToneClip(std::string name, int samples, int channels, int frequency,
                                                      float toneHz, float amplitude);

}  // namespace oxu::engine
