/*
 * Turns elapsed real time into a vertical offset and a roll angle, both sines of one phase kept in
 * authored seconds. Advance scales real time into that phase and SeekAuthoredSeconds sets it
 * directly; both wrap it at two authored periods, the length of one full roll, and Sample reads it
 * without changing it. Settings are checked and copied at construction, and the later divisions by
 * period and rates rely on that check. ConservativeFloatEnvelope works from the same settings but
 * needs no phase.
 */
#include "pet/motion/character_float_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/base/errors.h"

namespace oxu::pet {
namespace {

bool Within(float value, float lo, float hi) { return std::isfinite(value) && value >= lo && value <= hi; }
bool AboveZeroAtMost(float value, float hi) { return std::isfinite(value) && value > 0.0F && value <= hi; }

}  // namespace

bool CharacterFloatSettings::Validate(std::string& reason) const {
  reason.clear();
  // Disabled settings pass whatever their numbers hold, so code that divides by them must test
  // enabled first.
  if (!enabled) return true;
  const bool valid = std::isfinite(referenceHeightMetres) && referenceHeightMetres > 0.0F && Within(amplitudeHeightRatio, 0.0F, 0.08F) &&
                     Within(authoredPeriodSeconds, 1.5F, 8.0F) && Within(tiltDegrees, 0.0F, 5.0F) &&
                     AboveZeroAtMost(basePlaybackRate, 5.0F) && AboveZeroAtMost(playbackMultiplier, 5.0F);
  if (!valid) reason = "FLOAT_SETTINGS_INVALID";
  return valid;
}

CharacterFloatSettings CharacterFloatSettings::ScreenshotPreset(float frozenWorkbenchReferenceHeightMetres) {
  CharacterFloatSettings settings;
  settings.referenceHeightMetres = frozenWorkbenchReferenceHeightMetres;
  settings.enabled = true;
  return settings;
}

CharacterFloatMotion::CharacterFloatMotion(const CharacterFloatSettings* settings) {
  std::string reason;
  if (settings == nullptr || !settings->Validate(reason)) throw engine::ArgumentException("FLOAT_SETTINGS_INVALID");
  settings_ = settings->Copy();
}

double CharacterFloatMotion::ActualVerticalPeriodSeconds() const {
  if (!settings_.enabled) return 0.0;
  return static_cast<double>(settings_.authoredPeriodSeconds) / settings_.basePlaybackRate / settings_.playbackMultiplier;
}

bool CharacterFloatMotion::Advance(double elapsedRealSeconds) {
  if (!std::isfinite(elapsedRealSeconds) || elapsedRealSeconds < 0.0) return false;
  if (!settings_.enabled) return true;
  // Cuts the step to one roll cycle before scaling it. With the default rates the vertical period
  // is 4.8 / 2 / 1 = 2.4 s and the cycle 4.8 s, so a 10 s step becomes 0.4 s real and 0.8 s
  // authored.
  const double e = std::fmod(elapsedRealSeconds, 2.0 * ActualVerticalPeriodSeconds());
  const double rate = static_cast<double>(settings_.basePlaybackRate) * settings_.playbackMultiplier;
  authoredTime_ = std::fmod(authoredTime_ + e * rate, 2.0 * settings_.authoredPeriodSeconds);
  return true;
}

bool CharacterFloatMotion::SeekAuthoredSeconds(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0) return false;
  authoredTime_ = settings_.enabled ? std::fmod(seconds, 2.0 * settings_.authoredPeriodSeconds) : 0.0;
  return true;
}

CharacterFloatSample CharacterFloatMotion::Sample() const {
  if (!settings_.enabled) return {};
  // The roll takes half the bob's angle; wrapping the phase after one period instead of two would
  // make it lean to one side only.
  const double a = authoredTime_ * 2.0 * std::numbers::pi / settings_.authoredPeriodSeconds;
  return {std::sin(a) * settings_.referenceHeightMetres * settings_.amplitudeHeightRatio, std::sin(a / 2.0) * settings_.tiltDegrees};
}

engine::Bounds ConservativeFloatEnvelope(const engine::Bounds& bodyEnvelope, const CharacterFloatSettings* settings) {
  std::string reason;
  if (settings == nullptr || !settings->Validate(reason)) throw engine::ArgumentException("FLOAT_SETTINGS_INVALID");
  if (!settings->enabled) return bodyEnvelope;
  const engine::Vector3 c = bodyEnvelope.center();
  const engine::Vector3 e = bodyEnvelope.extents();
  // Distances are taken from the origin, not the box centre, as the roll turns about the origin:
  // centre 1 with extent 2 gives 3.
  const float rx = std::max(std::fabs(c.x - e.x), std::fabs(c.x + e.x));
  const float ry = std::max(std::fabs(c.y - e.y), std::fabs(c.y + e.y));
  const double reach = std::sqrt(static_cast<double>(rx) * rx + static_cast<double>(ry) * ry);
  // A chord is 2 * reach * sin(angle / 2), and degrees * pi / 360 is that half angle in radians; a
  // reach of 1 at 4 degrees gives about 0.07.
  const float chord = static_cast<float>(2.0 * reach * std::sin(settings->tiltDegrees * std::numbers::pi / 360.0));
  const float margin = chord + 0.000001F;
  const float amplitude = settings->referenceHeightMetres * settings->amplitudeHeightRatio;
  engine::Bounds grown = bodyEnvelope;
  grown.set_extents(engine::Vector3(e.x + margin, e.y + amplitude + margin, e.z));
  return grown;
}

}  // namespace oxu::pet
