/*
 * Rejects limits a spoken turn cannot run on, checking the four times before the history size.
 */
#include "pet/dialogue/dialogue_settings.h"

#include <cmath>

#include "platform/engine/base/errors.h"

namespace oxu {

void DialogueSettings::Validate() const {
  for (float seconds : {maximumRecordingSeconds, recognitionTimeoutSeconds, generationTimeoutSeconds,
                        replyTimeoutSeconds}) {
    // NaN needs the isfinite test: NaN <= 0 is false, so the second test alone would let it pass.
    if (!std::isfinite(seconds) || seconds <= 0.0F) throw engine::ArgumentException("Invalid dialogue timeout");
  }
  if (maximumHistoryTurns <= 0) throw engine::ArgumentException("Dialogue history must retain at least one turn");
}

}  // namespace oxu
