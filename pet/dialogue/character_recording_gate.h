#pragma once
// Turns a press-to-talk fingertip contact into begin, submit and cancel directives, once per press:
// after a begin the finger must leave the valid region before another press can begin a recording.
#include <cstdint>

namespace oxu {

enum class RecordingDirective : std::int32_t { None = 0, Begin = 1, Submit = 2, Cancel = 3 };

struct VoiceContactFrame {
  bool Available = false;
  bool Reliable = false;
  bool OwnershipGranted = false;
  bool InsideButton = false;
  bool InsideValidRegion = false;
  bool SubmitThresholdReached = false;
};

class CharacterRecordingGate {
 public:
  RecordingDirective Update(const VoiceContactFrame& frame, bool canBeginRecording) noexcept;
  // No recording, and none begins until the finger has left the valid region.
  void RequireRelease() noexcept;

  [[nodiscard]] bool Latched() const noexcept { return latched_; }
  [[nodiscard]] bool Recording() const noexcept { return recording_; }

 private:
  // Ends the press; Cancel when a recording was under way.
  RecordingDirective Stop(bool latch) noexcept;

  bool latched_ = false;
  bool recording_ = false;
};

}  // namespace oxu
