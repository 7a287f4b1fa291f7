#pragma once
// State machine of one realtime voice conversation: opens and closes sessions under explicit epochs,
// insists on the service's exact confirmation, forwards captured audio, adopts one reply at a time
// into the output ring, stops playback on barge-in and derives the mouth level from what the device
// really plays. Every operation holds the core's one re-entrant lock for its whole duration,
// including its calls to the collaborators.
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

#include "pet/realtime/codec/qwen_realtime_event.h"
#include "pet/realtime/host/clock.h"
#include "pet/realtime/records/aec_capability.h"
#include "pet/realtime/records/diagnostic.h"
#include "pet/realtime/records/pcm_queue.h"
#include "pet/realtime/records/voice_binding.h"
#include "pet/realtime/session/collaborators.h"
#include "pet/realtime/session/session_states.h"

namespace oxu::realtime {

class RealtimeSessionCore {
 public:
  static constexpr std::size_t MaximumInputBytes = 32000;
  static constexpr std::size_t MaximumInputFrameBytes = 3200;
  static constexpr std::size_t MaximumEvents = 4096;
  static constexpr std::size_t MaximumResponses = 256;
  static constexpr int DefaultOutputCapacitySamples = 48000;
  static constexpr char16_t DefaultInstructions[] =
      u"你是欧旭，用简短自然的中文进行对话；当前不能操作工作台或Mac应用。";
  static constexpr double VadThreshold = 0.5;
  static constexpr int SilenceDurationMs = 800;
  static constexpr std::size_t MaximumInstructionsCharacters = 4096;
  static constexpr double ConnectTimeoutSeconds = 10.0;

  // Collaborators are not owned and must outlive the core. Throws a null-argument error naming the
  // first missing one, and an out-of-range error naming "capacitySamples" for a bad ring size.
  RealtimeSessionCore(IRealtimeTransport* transport, IRealtimeCaptureControl* capture,
                      IRealtimePlaybackControl* playback, IRealtimeClock* clock,
                      std::optional<RealtimeVoiceBinding> voice, std::optional<RealtimeAecCapability> aec,
                      RealtimeUsage usage, Text instructions, int outputCapacitySamples);
  // Queued input is wiped; the ring wipes itself.
  ~RealtimeSessionCore();
  RealtimeSessionCore(const RealtimeSessionCore&) = delete;
  RealtimeSessionCore& operator=(const RealtimeSessionCore&) = delete;

  [[nodiscard]] RealtimeLifecycle Lifecycle() const;
  [[nodiscard]] RealtimePlaybackPhase PlaybackPhase() const;
  [[nodiscard]] RealtimeDiagnostic LastDiagnostic() const;
  [[nodiscard]] std::int64_t PlaybackSubmissionSequence() const;
  [[nodiscard]] std::int64_t SessionEpoch() const;
  [[nodiscard]] RealtimeCaptureLease CaptureLease() const;
  [[nodiscard]] RealtimePlaybackToken PlaybackToken() const;
  [[nodiscard]] bool CanCapture() const;
  [[nodiscard]] bool UserSpeaking() const;
  [[nodiscard]] int BufferedOutputSamples() const;
  [[nodiscard]] std::size_t PendingInputBytes() const;
  [[nodiscard]] float MouthRms() const;
  [[nodiscard]] bool GenerationCompleted() const;
  // Read without the lock: the capability and usage never change after construction.
  [[nodiscard]] bool HasHostAttestedDeviceAec() const noexcept;

  void SetEnvironment(bool isForeground, bool microphonePermission);
  // Opens a session from Inactive only.
  bool Start();
  // Opens a new session from Muted, Suspended or Faulted only; this is also how a faulted core resets.
  bool Resume();
  void Mute(RealtimeMutePolicy policy);
  void End();
  void Disconnected(std::int64_t epoch);
  void Tick();

  bool TryQueueInput(RealtimeCaptureLease lease, std::int64_t sequence, std::span<const std::uint8_t> pcm,
                     int sampleRate, int channels);
  // Sends up to `maximumFrames` (1..128) queued frames; returns how many were sent.
  int PumpInput(int maximumFrames);
  void Receive(std::int64_t epoch, TextView json);

  bool ProcessedLocalSpeechStarted(RealtimeCaptureLease lease);
  bool TryCancelResponse(const RealtimePlaybackToken& expected);
  int ReadPlayback(const RealtimePlaybackToken& token, std::span<float> destination, int offset, int count,
                   std::int64_t& submissionSequence);
  bool ObservePlayback(const RealtimePlaybackToken& token, std::int64_t throughSubmissionSequence,
                       std::int64_t observationSequence, bool isActuallyPlaying, bool hasPendingDeviceAudio,
                       float dedicatedSourceRms);

 private:
  struct InputFrame {
    RealtimeCaptureLease Lease;
    std::int64_t Sequence = 0;
    std::vector<std::uint8_t> Pcm;
  };
  struct TextHash {
    std::size_t operator()(const Text& text) const noexcept { return std::hash<Text>{}(text); }
  };
  using Lock = std::lock_guard<std::recursive_mutex>;

  [[nodiscard]] bool InputGate() const noexcept;
  [[nodiscard]] RealtimeCaptureLease CurrentLease() const noexcept { return {sessionEpoch_, captureEpoch_}; }
  [[nodiscard]] bool CurrentResponse(const std::optional<Text>& responseId) const noexcept;

  bool Open();
  void StopSession(RealtimeLifecycle target, RealtimeDiagnostic reason, bool drain = false);
  // False when the playback control failed (the lifecycle is then Faulted).
  bool StopPlayback();
  void StopPlaybackOrFault();
  void ClearInput() noexcept;
  void RunCompletionRule();
  void SendControl(RealtimeOutboundKind kind, const Text& json);
  void BargeIn();
  void Handle(QwenRealtimeEvent& event);
  void OnSessionUpdated(const QwenRealtimeEvent& event);
  void OnResponseCreated(const Text& responseId);

  mutable std::recursive_mutex lock_;

  IRealtimeTransport* transport_;
  IRealtimeCaptureControl* capture_;
  IRealtimePlaybackControl* playback_;
  IRealtimeClock* clock_;
  const std::optional<RealtimeVoiceBinding> voice_;
  const std::optional<RealtimeAecCapability> aec_;
  const RealtimeUsage usage_;
  const Text instructions_;
  RealtimePcmQueue output_;

  std::deque<InputFrame> input_;
  std::size_t inputBytes_ = 0;
  std::unordered_set<Text, TextHash> events_;
  std::unordered_set<Text, TextHash> responses_;

  std::int64_t sessionEpoch_ = 0;
  std::int64_t captureEpoch_ = 0;
  std::int64_t playbackEpoch_ = 0;
  std::int64_t lastInputSequence_ = 0;
  std::int64_t playbackSubmissionSequence_ = 0;
  std::int64_t lastPlaybackObservation_ = 0;

  bool foreground_ = false;
  bool permission_ = false;
  bool started_ = false;
  bool configured_ = false;
  bool created_ = false;
  bool configurationSent_ = false;
  bool captureEnabled_ = false;
  bool userSpeaking_ = false;
  bool audioDone_ = false;
  bool generationDone_ = false;
  bool devicePending_ = false;
  bool devicePlaying_ = false;
  bool cancelSent_ = false;

  std::optional<Text> responseId_;
  std::optional<Text> serverSessionId_;
  Text sessionUpdateJson_;

  double connectAt_ = 0.0;
  double lastClock_ = 0.0;
  float mouthRms_ = 0.0f;

  RealtimeLifecycle lifecycle_ = RealtimeLifecycle::Inactive;
  RealtimePlaybackPhase playbackPhase_ = RealtimePlaybackPhase::Idle;
  RealtimeDiagnostic diagnostic_ = RealtimeDiagnostic::None;
  RealtimePlaybackToken playbackToken_;
};

}  // namespace oxu::realtime
