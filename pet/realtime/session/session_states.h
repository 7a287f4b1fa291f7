#pragma once
// Lifecycle and playback phase of a realtime session, and how a mute treats received audio.

namespace oxu::realtime {

enum class RealtimeLifecycle { Inactive = 0, Connecting = 1, Active = 2, Muted = 3, Suspended = 4, Faulted = 5 };

enum class RealtimePlaybackPhase {
  Idle = 0,
  Buffering = 1,
  Playing = 2,
  AwaitingDeviceDrain = 3,
  Completed = 4,
  Interrupted = 5,
};

enum class RealtimeMutePolicy { StopPlayback = 0, DrainAlreadyReceivedAudio = 1 };

}  // namespace oxu::realtime
