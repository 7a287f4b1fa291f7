#pragma once
// Limits of the spoken turn (seconds) and of its history. The defaults are the member initialisers.
#include <cstdint>

namespace oxu {

struct DialogueSettings {
  float maximumRecordingSeconds = 60.0F;
  float recognitionTimeoutSeconds = 30.0F;
  float generationTimeoutSeconds = 60.0F;
  float replyTimeoutSeconds = 30.0F;
  std::int32_t maximumHistoryTurns = 20;

  // ArgumentException "Invalid dialogue timeout" when a time is not finite or not above 0, then
  // "Dialogue history must retain at least one turn" when the history limit is not above 0.
  void Validate() const;
};

}  // namespace oxu
