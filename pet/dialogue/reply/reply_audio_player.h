#pragma once
// OxuReplyAudioPlayer: plays one decoded reply clip at a time for the pet and turns what is audible
// into a mouth value. Each reply is prepared under a fresh token, started with a loaded clip, may be
// paused and resumed, and ends completed, cancelled or failed; every change is announced with its
// token, and the mouth value every frame while the reply plays. A call with a stale token or in the
// wrong phase returns false and changes nothing. One per object; main thread only.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "pet/dialogue/mouth_settings.h"
#include "pet/dialogue/operation_token.h"
#include "pet/dialogue/reply_envelope.h"
#include "pet/dialogue/reply_phase.h"
#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/audio/audio_source.h"
#include "platform/engine/base/event.h"
#include "platform/engine/core/mono_behaviour.h"
#include "platform/engine/core/ref.h"

namespace oxu {

class OxuReplyAudioPlayer final : public engine::MonoBehaviour {
 public:
  // Output samples read per channel and frame to measure the level.
  static constexpr int LevelWindow = 512;

  // Values of the envelope: 0, Idle and the default token before it exists.
  [[nodiscard]] float Mouth() const noexcept;
  [[nodiscard]] ReplyPhase Phase() const noexcept;
  [[nodiscard]] OperationToken Current() const;
  // The code of the last failure, empty after PrepareReply.
  [[nodiscard]] const std::string& LastError() const noexcept { return lastError_; }
  // Used when the envelope is made (at wake, or on first use); invalid settings throw then.
  void SetMouthSettings(const MouthSettings& settings) { mouthSettings_ = std::make_shared<const MouthSettings>(settings); }

  // Supersedes whatever reply ran (without announcing it cancelled) and prepares a new token. A blank
  // request id throws ArgumentException "Reply request ID required".
  OperationToken PrepareReply(std::string_view requestId);
  // Starts the prepared reply from its first sample. Fails the reply with "REPLY_PLAYER_DISABLED"
  // while the component is not active and enabled, and with "REPLY_AUDIO_NOT_LOADED_OR_UNSUPPORTED"
  // for a clip that is missing, not loaded, empty or not mono or stereo (false either way).
  bool TryPlay(const OperationToken& token, const std::shared_ptr<engine::AudioClip>& replyClip);
  bool PauseReply(const OperationToken& token);
  // Fails the reply with "REPLY_PLAYER_DISABLED", or "REPLY_RESUME_UNAVAILABLE" when the clip is gone
  // (unloaded) or the pause lies at its end.
  bool ResumeReply(const OperationToken& token);
  bool CancelReply(const OperationToken& token);

  // The audio source of the running reply, on its own child object; null while none plays.
  [[nodiscard]] engine::Ref<engine::AudioSource> Source() const { return source_; }

  engine::Event<float> MouthChanged;
  engine::Event<OperationToken, ReplyPhase> PhaseChanged;

 protected:
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

 private:
  ReplyEnvelope& Envelope();
  void Fail(const OperationToken& token, std::string_view reason);
  void StartSourceAt(int offsetSamples);
  void ReleaseSource();
  // The frame's steps while a reply plays; each returns whether the frame is done.
  bool SourceLost(const OperationToken& token);
  bool ListenerPaused();
  bool ListenerResumed(const OperationToken& token);
  void Listen(const OperationToken& token);
  void Finish(const OperationToken& token);
  [[nodiscard]] bool Audible(const engine::AudioSource& source) const;
  [[nodiscard]] float MeasureLevel(const engine::AudioSource& source);

  std::shared_ptr<const MouthSettings> mouthSettings_ = std::make_shared<const MouthSettings>();
  std::unique_ptr<ReplyEnvelope> envelope_;
  engine::Ref<engine::AudioSource> source_;
  std::shared_ptr<engine::AudioClip> clip_;
  std::array<float, LevelWindow> samples_{};
  int pausedAt_ = 0;
  float startedAt_ = 0.0F;
  bool observedPlaying_ = false;
  bool listenerWasPaused_ = false;
  std::string lastError_;
};

}  // namespace oxu
