#pragma once
// The idle float: a vertical bob and a gentle roll at half its frequency, from a settings record,
// and the widening of a motion box by the most the float can displace it. Engine-free.
#include <string>

#include "platform/engine/math/bounds.h"

namespace oxu::pet {

struct CharacterFloatSettings {
  bool enabled = false;
  float referenceHeightMetres = 0.0F;
  float amplitudeHeightRatio = 0.065F;
  float authoredPeriodSeconds = 4.8F;
  float tiltDegrees = 4.0F;
  float basePlaybackRate = 2.0F;
  float playbackMultiplier = 1.0F;

  // True with an empty reason when disabled or within range; else "FLOAT_SETTINGS_INVALID".
  [[nodiscard]] bool Validate(std::string& reason) const;
  [[nodiscard]] CharacterFloatSettings Copy() const { return *this; }
  // The defaults, enabled, with the given reference height.
  [[nodiscard]] static CharacterFloatSettings ScreenshotPreset(float frozenWorkbenchReferenceHeightMetres);
};

struct CharacterFloatSample {
  double YMetres = 0.0;
  double RollDegrees = 0.0;
};

class CharacterFloatMotion {
 public:
  // Throws ArgumentException("FLOAT_SETTINGS_INVALID") for invalid settings (null included).
  explicit CharacterFloatMotion(const CharacterFloatSettings* settings);
  explicit CharacterFloatMotion(const CharacterFloatSettings& settings) : CharacterFloatMotion(&settings) {}

  [[nodiscard]] bool Enabled() const noexcept { return settings_.enabled; }
  [[nodiscard]] double AuthoredTime() const noexcept { return authoredTime_; }
  [[nodiscard]] double ActualVerticalPeriodSeconds() const;
  [[nodiscard]] double ActualTiltPeriodSeconds() const { return 2.0 * ActualVerticalPeriodSeconds(); }
  [[nodiscard]] float AmplitudeMetres() const { return settings_.referenceHeightMetres * settings_.amplitudeHeightRatio; }
  // False, changing nothing, for a negative or non-finite time; a stall advances at most one
  // full roll cycle.
  bool Advance(double elapsedRealSeconds);
  bool SeekAuthoredSeconds(double seconds);
  [[nodiscard]] CharacterFloatSample Sample() const;

 private:
  CharacterFloatSettings settings_;
  double authoredTime_ = 0.0;
};

// The body box widened by the float's reach: x by the chord the farthest corner sweeps under the
// full roll, y by that and the amplitude, z unchanged. Throws ArgumentException
// ("FLOAT_SETTINGS_INVALID") for invalid settings (null included); disabled settings return the
// box unchanged.
[[nodiscard]] engine::Bounds ConservativeFloatEnvelope(const engine::Bounds& bodyEnvelope, const CharacterFloatSettings* settings);

}  // namespace oxu::pet
