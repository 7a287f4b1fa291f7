/*
 * Plays a reply through one audio source at a time, driven by an envelope that owns the token,
 * phase and mouth value, while the component owns the clip, the source and the resume position.
 * PrepareReply gives the token, TryPlay starts the clip, and Update then polls the source each
 * frame while the phase is Playing. An ending drops both source and clip; a pause drops only the
 * source and keeps the clip and pausedAt_ for the next one. Phase events are raised after the
 * envelope has changed.
 */
#include "pet/dialogue/reply/reply_audio_player.h"

#include <cmath>

#include "platform/engine/audio/audio_output.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"

namespace oxu {
namespace {

constexpr const char* kPlayerDisabled = "REPLY_PLAYER_DISABLED";
constexpr const char* kNotLoaded = "REPLY_AUDIO_NOT_LOADED_OR_UNSUPPORTED";
constexpr const char* kResumeUnavailable = "REPLY_RESUME_UNAVAILABLE";
constexpr const char* kSourceChanged = "REPLY_SOURCE_CHANGED";
constexpr const char* kNotStarted = "REPLY_PLAYBACK_NOT_STARTED";
// A source the device has not started within this much real time never will.
constexpr float kStartGraceSeconds = 1.0F;

// TryPlay checks this before the start and ResumeReply checks it again, since the clip's load
// state may have changed during the pause.
bool Playable(const std::shared_ptr<engine::AudioClip>& clip) {
  return clip && clip->loadState() == engine::AudioDataLoadState::Loaded && clip->samples() > 0 &&
         (clip->channels() == 1 || clip->channels() == 2);
}

}  // namespace

float OxuReplyAudioPlayer::Mouth() const noexcept { return envelope_ ? envelope_->Mouth() : 0.0F; }
ReplyPhase OxuReplyAudioPlayer::Phase() const noexcept { return envelope_ ? envelope_->Phase() : ReplyPhase::Idle; }
OperationToken OxuReplyAudioPlayer::Current() const { return envelope_ ? envelope_->Current() : OperationToken{}; }

// Made on first use, so PrepareReply also works before Awake. The mouth settings are read only
// here; settings given later do not reach an existing envelope.
ReplyEnvelope& OxuReplyAudioPlayer::Envelope() {
  if (!envelope_) envelope_ = std::make_unique<ReplyEnvelope>(mouthSettings_);
  return *envelope_;
}

void OxuReplyAudioPlayer::Awake() { Envelope(); }

OperationToken OxuReplyAudioPlayer::PrepareReply(std::string_view requestId) {
  if (IsBlankText(requestId)) throw engine::ArgumentException("Reply request ID required");
  ReleaseSource();
  clip_.reset();
  lastError_.clear();
  // A flag left over from the previous reply would make ListenerResumed restart the new clip at
  // the old pausedAt_.
  listenerWasPaused_ = false;
  const OperationToken token = Envelope().Prepare(requestId);
  MouthChanged.Raise(Mouth());
  PhaseChanged.Raise(token, ReplyPhase::Preparing);
  return token;
}

bool OxuReplyAudioPlayer::TryPlay(const OperationToken& token, const std::shared_ptr<engine::AudioClip>& replyClip) {
  if (!envelope_ || !envelope_->IsCurrent(token) || envelope_->Phase() != ReplyPhase::Preparing) return false;
  if (!isActiveAndEnabled()) {
    Fail(token, kPlayerDisabled);
    return false;
  }
  if (!Playable(replyClip)) {
    Fail(token, kNotLoaded);
    return false;
  }
  clip_ = replyClip;
  envelope_->Transition(token, ReplyPhase::Playing);
  StartSourceAt(0);
  PhaseChanged.Raise(token, ReplyPhase::Playing);
  return true;
}

bool OxuReplyAudioPlayer::PauseReply(const OperationToken& token) {
  if (!envelope_ || !envelope_->IsCurrent(token) || envelope_->Phase() != ReplyPhase::Playing) return false;
  // The position must be read before ReleaseSource gives the source up; resuming builds a new
  // source from it.
  if (source_) pausedAt_ = source_->timeSamples();
  envelope_->Transition(token, ReplyPhase::Paused);
  ReleaseSource();
  MouthChanged.Raise(Mouth());
  PhaseChanged.Raise(token, ReplyPhase::Paused);
  return true;
}

bool OxuReplyAudioPlayer::ResumeReply(const OperationToken& token) {
  if (!envelope_ || !envelope_->IsCurrent(token) || envelope_->Phase() != ReplyPhase::Paused) return false;
  if (!isActiveAndEnabled()) {
    Fail(token, kPlayerDisabled);
    return false;
  }
  // A position equal to the sample count lies past the last sample: of 48000 samples, 47999 can
  // resume and 48000 fails the reply.
  if (!Playable(clip_) || pausedAt_ >= clip_->samples()) {
    Fail(token, kResumeUnavailable);
    return false;
  }
  envelope_->Transition(token, ReplyPhase::Playing);
  StartSourceAt(pausedAt_);
  PhaseChanged.Raise(token, ReplyPhase::Playing);
  return true;
}

bool OxuReplyAudioPlayer::CancelReply(const OperationToken& token) {
  // The transition refuses stale tokens and replies that have already ended, so a repeated cancel
  // raises no second event.
  if (!envelope_ || !envelope_->Transition(token, ReplyPhase::Cancelled)) return false;
  ReleaseSource();
  clip_.reset();
  MouthChanged.Raise(Mouth());
  PhaseChanged.Raise(token, ReplyPhase::Cancelled);
  return true;
}

void OxuReplyAudioPlayer::Fail(const OperationToken& token, std::string_view reason) {
  if (!envelope_ || !envelope_->Transition(token, ReplyPhase::Failed)) return;
  // Stored before the events, so a PhaseChanged handler can already read the code through
  // LastError.
  lastError_ = reason;
  ReleaseSource();
  clip_.reset();
  MouthChanged.Raise(Mouth());
  PhaseChanged.Raise(token, ReplyPhase::Failed);
}

void OxuReplyAudioPlayer::StartSourceAt(int offsetSamples) {
  ReleaseSource();
  auto object = engine::GameObject::Create("Oxu Reply Audio " + std::to_string(Current().Generation));
  object->transform()->SetParent(transform(), false);
  auto source = object->AddComponent<engine::AudioSource>();
  source->set_playOnAwake(false);
  source->set_loop(false);
  source->set_spatialBlend(0.0F);
  source->set_pitch(1.0F);
  source->set_volume(1.0F);
  // Keeps the source subject to the global listener pause, which ListenerPaused watches for.
  source->set_ignoreListenerPause(false);
  source->set_clip(clip_);
  source->set_timeSamples(offsetSamples);
  source->Play();
  source_ = source;
  // Reset for each new source: Finish takes a stop as completion only after this source has been
  // seen playing.
  observedPlaying_ = false;
  startedAt_ = engine::Time::realtimeSinceStartup();
}

void OxuReplyAudioPlayer::ReleaseSource() {
  // Stopping and disabling come first, so the silence does not depend on when Destroy takes
  // effect.
  if (auto source = source_.Lock()) {
    source->Stop();
    source->set_enabled(false);
    engine::Object::Destroy(source->gameObject());
  }
  source_ = {};
}

void OxuReplyAudioPlayer::Update() {
  if (!envelope_ || envelope_->Phase() != ReplyPhase::Playing) return;
  const OperationToken token = envelope_->Current();
  // The order matters. SourceLost comes first because the later steps dereference source_ and
  // clip_, and the listener checks come before isPlaying so that a paused listener is not mistaken
  // for the end of the clip.
  if (SourceLost(token) || ListenerPaused() || ListenerResumed(token)) return;
  if (source_->isPlaying()) {
    Listen(token);
  } else {
    Finish(token);
  }
}

bool OxuReplyAudioPlayer::SourceLost(const OperationToken& token) {
  if (source_ && source_->clip() == clip_) return false;
  Fail(token, kSourceChanged);
  return true;
}

bool OxuReplyAudioPlayer::ListenerPaused() {
  if (!engine::AudioListener::pause()) return false;
  // Only the first paused frame records the position; later ones leave it as it was.
  if (!listenerWasPaused_) pausedAt_ = source_->timeSamples();
  listenerWasPaused_ = true;
  envelope_->Close();
  MouthChanged.Raise(0.0F);
  return true;
}

bool OxuReplyAudioPlayer::ListenerResumed(const OperationToken& token) {
  if (!listenerWasPaused_) return false;
  listenerWasPaused_ = false;
  if (pausedAt_ >= clip_->samples()) {
    Fail(token, kResumeUnavailable);
    return true;
  }
  // Playback goes on from the saved position in a fresh source. Returning true ends the frame, so
  // the new source is first polled in the next one.
  StartSourceAt(pausedAt_);
  envelope_->Close();
  MouthChanged.Raise(0.0F);
  return true;
}

// Position 0 counts as inaudible: the source has not advanced yet, so the mouth stays shut until
// it does.
bool OxuReplyAudioPlayer::Audible(const engine::AudioSource& source) const {
  return !source.mute() && source.volume() > 0.0F && engine::AudioListener::volume() > 0.0F && !source.isVirtual() &&
         source.timeSamples() > 0;
}

// Root mean square over all channels together. Stereo samples that are all 0.1 sum to 512 * 2 *
// 0.01 = 10.24; divided by 1024 that is 0.01, and the level is 0.1.
float OxuReplyAudioPlayer::MeasureLevel(const engine::AudioSource& source) {
  const int channels = clip_->channels();
  double sum = 0.0;
  for (int channel = 0; channel < channels; ++channel) {
    source.GetOutputData(samples_, channel);
    for (float x : samples_) sum += static_cast<double>(x) * x;
  }
  return static_cast<float>(std::sqrt(sum / (static_cast<double>(LevelWindow) * channels)));
}

void OxuReplyAudioPlayer::Listen(const OperationToken& token) {
  observedPlaying_ = true;
  const bool audible = Audible(*source_);
  const float rms = audible ? MeasureLevel(*source_) : 0.0F;
  envelope_->Sample(token, audible, rms, engine::Time::unscaledDeltaTime());
  MouthChanged.Raise(Mouth());
}

// A source that is not playing means one of two things. If it was seen playing, the clip has ended
// and the reply completes; if not, it may still be starting, so after 0.4 s the reply keeps
// waiting and after 1.2 s it fails.
void OxuReplyAudioPlayer::Finish(const OperationToken& token) {
  envelope_->Close();
  if (observedPlaying_) {
    envelope_->Transition(token, ReplyPhase::Completed);
    ReleaseSource();
    clip_.reset();
    PhaseChanged.Raise(token, ReplyPhase::Completed);
  } else if (engine::Time::realtimeSinceStartup() - startedAt_ > kStartGraceSeconds) {
    Fail(token, kNotStarted);
  }
  MouthChanged.Raise(Mouth());
}

void OxuReplyAudioPlayer::OnDisable() {
  const OperationToken token = Current();
  // The result is kept so that the cancel is announced only when a reply was still open, while the
  // source and clip are dropped either way.
  const bool cancelled = envelope_ && envelope_->Transition(token, ReplyPhase::Cancelled);
  if (envelope_) envelope_->Close();
  ReleaseSource();
  clip_.reset();
  MouthChanged.Raise(Mouth());
  if (cancelled) PhaseChanged.Raise(token, ReplyPhase::Cancelled);
}

// Leaving the app cancels the reply instead of pausing it. When the focus callback follows as
// well, its cancel is refused and raises nothing.
void OxuReplyAudioPlayer::OnApplicationPause(bool paused) {
  if (paused) CancelReply(Current());
}

void OxuReplyAudioPlayer::OnApplicationFocus(bool focused) {
  if (!focused) CancelReply(Current());
}

}  // namespace oxu
