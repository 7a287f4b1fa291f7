#pragma once
// The host's statement about echo cancellation of the captured signal, and who may rely on it.
#include <optional>

#include "pet/realtime/records/text.h"

namespace oxu::realtime {

enum class RealtimeUsage { OfflineSimulation = 0, Production = 1 };
enum class RealtimeAecKind { Unsupported = 0, Simulated = 1, DeviceValidated = 2 };

struct RealtimeAecCapability {
  RealtimeAecKind Kind = RealtimeAecKind::Unsupported;
  // Capture and playback run on one clock.
  bool HasSynchronizedCaptureClock = false;
  // The canceller receives the played audio as its reference.
  bool HasPlaybackReference = false;
  std::optional<Text> ValidationId;

  [[nodiscard]] bool CanUse(RealtimeUsage usage) const;
};

}  // namespace oxu::realtime
