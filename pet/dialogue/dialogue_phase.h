#pragma once
// Where a spoken turn is, how it failed and why it was cancelled.
#include <cstdint>

namespace oxu {

enum class DialoguePhase : std::int32_t {
  Idle = 0,
  Recording = 1,
  Recognizing = 2,
  Generating = 3,
  PreparingReply = 4,
  Speaking = 5,
  Paused = 6,
  Completed = 7,
  Cancelled = 8,
  Failed = 9,
};

enum class DialogueFailure : std::int32_t {
  None = 0,
  EmptyRecording = 1,
  RecordingFailed = 2,
  RecognitionFailed = 3,
  EmptyTranscript = 4,
  GenerationFailed = 5,
  EmptyAnswer = 6,
  SynthesisFailed = 7,
  DecodeFailed = 8,
  PlaybackFailed = 9,
  Timeout = 10,
};

enum class DialogueCancellation : std::int32_t {
  None = 0,
  RecordingReleased = 1,
  RecordingLimit = 2,
  Interrupted = 3,
  Disabled = 4,
  Superseded = 5,
  SessionReset = 6,
};

}  // namespace oxu
