/*
 * Rejects mouth settings that the envelope's arithmetic cannot use, non-finite values first.
 */
#include "pet/dialogue/mouth_settings.h"

#include <cmath>

#include "platform/engine/base/errors.h"

namespace oxu {

void MouthSettings::Validate() const {
  for (float value : {silenceRms, fullOpenRms, maximumOpen, attackSeconds, releaseSeconds, silenceCloseSeconds}) {
    if (!std::isfinite(value)) throw engine::ArgumentException("Non-finite mouth configuration");
  }
  // ReplyEnvelope::Sample divides by fullOpenRms - silenceRms and by the attack or release time,
  // so the strict order and the positive times keep those divisors above 0.
  if (silenceRms < 0.0F || !(silenceRms < fullOpenRms) || maximumOpen < 0.0F || maximumOpen > 1.0F ||
      attackSeconds <= 0.0F || releaseSeconds <= 0.0F || silenceCloseSeconds <= 0.0F) {
    throw engine::ArgumentException("Invalid mouth configuration");
  }
}

}  // namespace oxu
