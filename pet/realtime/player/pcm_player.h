#pragma once
// Plays the reply audio of a session core through the audio output: every frame it takes 0.1 s
// blocks from the core's ring, schedules them back to back on the DSP clock a safety margin ahead on
// dedicated sources, checks that each was really heard, measures what is audible and reports it to
// the core, whose level drives the mouth. It is the core's playback control, and it ends the session
// whenever the output cannot be trusted. Engine hooks are plain calls here: the component that hosts
// the player forwards them.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "pet/realtime/player/mouth_event.h"
#include "pet/realtime/session/session_core.h"
#include "platform/audio_output/audio_output.h"

namespace oxu::realtime {

class OxuRealtimePcmPlayer final : public IRealtimePlaybackControl {
 public:
  static constexpr int Rate = 24000;
  static constexpr int Block = 2400;
  static constexpr std::size_t MaximumChunks = 3;
  static constexpr double ClipSeconds = 0.1;
  static constexpr double StallSeconds = 2.0;
  static constexpr int AnalysisSamples = 256;
  static constexpr float MouthGain = 8.0f;
  static constexpr char OwnerThreadRequired[] = "PLAYBACK_MAIN_THREAD_REQUIRED";
  static constexpr char OutputReplaced[] = "OUTPUT_REPLACED";
  static constexpr char OutputClockStalled[] = "OUTPUT_CLOCK_STALLED";
  static constexpr char OutputNotObserved[] = "OUTPUT_NOT_OBSERVED";

  // Set-up: the calling thread becomes the owner. The output is not owned.
  explicit OxuRealtimePcmPlayer(audio::AudioOutput& output);
  ~OxuRealtimePcmPlayer() override;
  OxuRealtimePcmPlayer(const OxuRealtimePcmPlayer&) = delete;
  OxuRealtimePcmPlayer& operator=(const OxuRealtimePcmPlayer&) = delete;

  void Bind(RealtimeSessionCore* session);
  void Unbind();
  void StopAndClear(const RealtimePlaybackToken& invalidatedToken) override;

  [[nodiscard]] float Mouth() const noexcept { return mouth_.load(std::memory_order_relaxed); }
  // The bound session's reply audio is playing (its playback phase is Playing).
  [[nodiscard]] bool Speaking() const;
  [[nodiscard]] const std::string& LastError() const noexcept { return lastError_; }
  [[nodiscard]] int PendingDeviceSamples() const noexcept { return pendingDeviceSamples_; }
  [[nodiscard]] std::size_t ScheduledChunks() const noexcept { return chunks_.size(); }
  MouthEvent& MouthChanged() noexcept { return mouthChanged_; }

  // Engine hooks.
  void FrameStep();
  void OnEnable();
  void OnDisable();
  void OnAudioConfigurationChanged(bool deviceWasChanged);
  void OnApplicationFocus(bool hasFocus);
  void OnApplicationPause(bool paused);

  // The DSP buffer length times the buffer count over the output rate, at least 0.02 s.
  [[nodiscard]] double SafetySeconds() const;

 private:
  struct Chunk {
    audio::SourceHandle Source = 0;
    audio::ClipHandle Clip = 0;
    double Start = 0.0;
    double End = 0.0;
    double CreatedAt = 0.0;
    bool Observed = false;
  };

  void RequireOwner() const;
  void Release(const Chunk& chunk);
  void Fail(const char* code);
  void EndSession();
  void SetMouth(float value);
  // False when the step must end (a failure ended the session).
  bool VisitChunks(double dsp, double margin, double& sumSquares, long& sampleCount, bool& actuallyPlaying);
  bool Refill(double dsp, double margin);

  audio::AudioOutput& output_;
  const std::thread::id ownerThread_;
  std::vector<Chunk> chunks_;
  std::vector<float> pcm_;
  std::vector<float> analysis_;
  RealtimeSessionCore* core_ = nullptr;
  RealtimePlaybackToken token_;
  std::int64_t observation_ = 0;
  double nextStart_ = 0.0;
  std::atomic<float> mouth_{0.0f};
  std::string lastError_;
  int pendingDeviceSamples_ = 0;
  MouthEvent mouthChanged_;
  std::uint64_t configurationSubscription_ = 0;
  bool subscribed_ = false;
};

}  // namespace oxu::realtime
