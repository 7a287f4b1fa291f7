/*
 * Two flags carry a press from frame to frame: latched_ blocks a new begin until a frame outside
 * the valid region clears it, and recording_ decides whether a submit or a cancel can still come
 * out.
 */
#include "pet/dialogue/character_recording_gate.h"

namespace oxu {

RecordingDirective CharacterRecordingGate::Stop(bool latch) noexcept {
  const bool wasRecording = recording_;
  latched_ = latch;
  recording_ = false;
  return wasRecording ? RecordingDirective::Cancel : RecordingDirective::None;
}

RecordingDirective CharacterRecordingGate::Update(const VoiceContactFrame& frame, bool canBeginRecording) noexcept {
  // Lost tracking keeps the gate latched: a finger found again inside the button must not begin.
  if (!frame.Available || !frame.Reliable) return Stop(true);
  if (!frame.InsideValidRegion) return Stop(false);
  if (!frame.OwnershipGranted) return Stop(true);
  if (frame.InsideButton && !latched_) {
    // Latching before the permission check uses the press up even when it is refused, so a finger
    // resting on the button does not begin later when canBeginRecording turns true.
    latched_ = true;
    if (!canBeginRecording) return RecordingDirective::None;
    recording_ = true;
    return RecordingDirective::Begin;
  }
  if (frame.SubmitThresholdReached && recording_) {
    recording_ = false;
    return RecordingDirective::Submit;
  }
  return RecordingDirective::None;
}

void CharacterRecordingGate::RequireRelease() noexcept {
  latched_ = true;
  recording_ = false;
}

}  // namespace oxu
