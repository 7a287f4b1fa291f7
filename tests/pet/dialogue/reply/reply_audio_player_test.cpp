// The reply player against the engine's audio stand-in: tokens, play, pause and resume, the mouth
// following the output level, the listener's pause, completion, and each failure code.
#include "pet/dialogue/reply/reply_audio_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/audio/audio_output.h"
#include "platform/engine/audio/audio_tone.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "tests/platform/json/error_message.h"

namespace oxu {
namespace {

using engine::AudioClip;
using engine::MakeToneClip;
using R = ReplyPhase;
// One frame of 1/72 s covers about 667 samples at 48 kHz.
constexpr double kFrame = 1.0 / 72.0;
// A sine of this amplitude has the level that opens the mouth fully (0.18 rms).
constexpr float kFullOpenAmplitude = 0.18F * 1.41421356F;

// Each test gets its own engine, driven by a manual clock, with one player on a game object.
// Everything the player announces is collected in `mouths_` and `phases_`, which the tests compare
// or clear.
class ReplyAudioPlayerTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, and `clock_` is declared above `engine_`, so it exists
  // when the engine receives it.
  ReplyAudioPlayerTest() : engine_(clock_) {
    engine_.Play();
    // Held in an optional so that a test can take the audio device away while the engine keeps
    // running.
    output_.emplace(*clock_);
    pet_ = engine::GameObject::Create("Oxu runtime actor");
    player_ = pet_->AddComponent<OxuReplyAudioPlayer>();
    // Subscribed before any reply is prepared, so both lists hold the full sequence from the first
    // announcement on.
    player_->MouthChanged.Subscribe([this](float mouth) { mouths_.push_back(mouth); });
    player_->PhaseChanged.Subscribe([this](const OperationToken& token, R phase) {
      phases_.push_back(std::to_string(token.Generation) + ":" + std::to_string(static_cast<int>(phase)));
    });
  }

  // Must build the same text as the subscription in the constructor, "generation:phase number", or
  // no comparison can match.
  static std::string Announced(std::int64_t generation, R phase) {
    return std::to_string(generation) + ":" + std::to_string(static_cast<int>(phase));
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine_.Step(kFrame);
  }
  // At 48 kHz, 96000 samples last 2 s and 4800 last 0.1 s. A 375 Hz sine repeats every 128
  // samples, so its measured level stays steady.
  std::shared_ptr<AudioClip> Tone(int samples, int channels = 1, float amplitude = kFullOpenAmplitude) {
    return MakeToneClip("reply", samples, channels, 48000, 375.0F, amplitude);
  }

  // The announcements outlive the engine: its shutdown still disables the player.
  std::vector<float> mouths_;
  std::vector<std::string> phases_;
  std::shared_ptr<engine::ManualClock> clock_ = std::make_shared<engine::ManualClock>();
  engine::Engine engine_;
  std::optional<engine::AudioOutput> output_;
  engine::Ref<engine::GameObject> pet_;
  engine::Ref<OxuReplyAudioPlayer> player_;
};

TEST_F(ReplyAudioPlayerTest, PreparedRepliesGetGrowingTokensAndSupersedeSilently) {
  EXPECT_EQ(json::testing::ErrorMessage<engine::ArgumentException>([&] { player_->PrepareReply("  "); }),
            "Reply request ID required");
  EXPECT_EQ(player_->Phase(), R::Idle);
  const OperationToken first = player_->PrepareReply("turn-1");
  // Generation 1 shows that the refused blank id used up no number.
  EXPECT_EQ(first, (OperationToken{1, "turn-1"}));
  // Preparing announces a shut mouth first thing, even though it was never open.
  EXPECT_EQ(mouths_, std::vector<float>{0.0F});
  EXPECT_EQ(phases_, std::vector<std::string>{Announced(1, R::Preparing)});
  ASSERT_TRUE(player_->TryPlay(first, Tone(96000)));
  ASSERT_TRUE(player_->Source());
  EXPECT_EQ(player_->Source()->gameObject()->name(), "Oxu Reply Audio 1");
  EXPECT_EQ(player_->Source()->transform()->parent().get(), pet_->transform().get());
  EXPECT_FLOAT_EQ(player_->Source()->spatialBlend(), 0.0F);
  Frames(3);

  // The request id is the same again, so the generation alone makes the first token invalid. The
  // old source goes during this call, before another frame runs.
  const OperationToken second = player_->PrepareReply("turn-1");
  EXPECT_EQ(second.Generation, 2);
  EXPECT_FALSE(player_->PauseReply(first));
  EXPECT_FALSE(player_->CancelReply(first));
  EXPECT_FALSE(player_->Source());
  // The first reply was superseded, never announced cancelled.
  EXPECT_EQ(phases_, (std::vector<std::string>{Announced(1, R::Preparing), Announced(1, R::Playing),
                                               Announced(2, R::Preparing)}));
}

TEST_F(ReplyAudioPlayerTest, TheMouthFollowsTheAudibleLevelUntilTheReplyCompletes) {
  const OperationToken token = player_->PrepareReply("turn");
  ASSERT_TRUE(player_->TryPlay(token, Tone(9600)));  // 0.2 s
  EXPECT_EQ(player_->Phase(), R::Playing);
  // Emptied so that the counts below cover only the frames that follow.
  mouths_.clear();
  // Ten frames are 0.139 s of the 0.2 s clip; the five further down bring it to 0.208 s.
  Frames(10);
  ASSERT_EQ(mouths_.size(), 10U);
  // With the default attack the first frame at full level opens the mouth to about 0.28, and after
  // ten it is within 0.02 of 0.85.
  EXPECT_GT(mouths_[0], 0.2F);
  EXPECT_NEAR(mouths_.back(), 0.85F, 0.02F);
  EXPECT_NEAR(player_->Mouth(), mouths_.back(), 1e-6F);
  Frames(5);  // past the end of the clip
  EXPECT_EQ(player_->Phase(), R::Completed);
  EXPECT_EQ(phases_.back(), Announced(1, R::Completed));
  EXPECT_EQ(mouths_.back(), 0.0F);
  EXPECT_FALSE(player_->Source());
  // The game object that carried the source is gone as well, not only the component.
  EXPECT_FALSE(engine::GameObject::Find("Oxu Reply Audio 1"));
  EXPECT_FALSE(player_->CancelReply(token));  // a completed reply is final

  // Silence plays with a shut mouth.
  const OperationToken quiet = player_->PrepareReply("quiet");
  // Also shows that two channels are accepted. The mouth is announced in every frame, so five
  // frames give five zeros although the value does not change.
  ASSERT_TRUE(player_->TryPlay(quiet, Tone(48000, 2, 0.0F)));
  mouths_.clear();
  Frames(5);
  EXPECT_EQ(mouths_, std::vector<float>(5, 0.0F));
}

TEST_F(ReplyAudioPlayerTest, PausingAtSample48000ResumesThere) {
  auto clip = Tone(96000);
  const OperationToken token = player_->PrepareReply("turn");
  ASSERT_TRUE(player_->TryPlay(token, clip));
  // One step of 1 s plays exactly 48000 samples, half of the clip.
  engine_.Step(1.0);
  ASSERT_EQ(player_->Source()->timeSamples(), 48000);
  ASSERT_TRUE(player_->PauseReply(token));
  EXPECT_EQ(player_->Phase(), R::Paused);
  EXPECT_EQ(player_->Mouth(), 0.0F);
  // Pausing gives the source up, so the player itself has to remember the position.
  EXPECT_FALSE(player_->Source());
  EXPECT_FALSE(player_->PauseReply(token));
  // Frames that pass during the pause must not count; at full speed these 20 would be some 13000
  // samples.
  Frames(20);
  ASSERT_TRUE(player_->ResumeReply(token));
  ASSERT_TRUE(player_->Source());
  // The new source starts at the remembered sample and moves on only with the next frame.
  EXPECT_EQ(player_->Source()->timeSamples(), 48000);
  Frames(1);
  EXPECT_GT(player_->Source()->timeSamples(), 48000);
  EXPECT_EQ(phases_.back(), Announced(1, R::Playing));

  // A clip whose data is gone by the resume fails it.
  ASSERT_TRUE(player_->PauseReply(token));
  // The test shares the clip with the player and can unload it during the pause. The loss is
  // noticed by the resume, which then fails the reply.
  clip->UnloadAudioData();
  EXPECT_FALSE(player_->ResumeReply(token));
  EXPECT_EQ(player_->LastError(), "REPLY_RESUME_UNAVAILABLE");
  EXPECT_EQ(phases_.back(), Announced(1, R::Failed));
}

TEST_F(ReplyAudioPlayerTest, UnplayableClipsAndADisabledPlayerFailTheReply) {
  auto unloaded = Tone(4800);
  unloaded->UnloadAudioData();
  struct Case {
    const char* name;
    std::shared_ptr<AudioClip> clip;
    bool enabled;
    const char* error;
  };
  const Case cases[] = {
      {"three channels", Tone(4800, 3), true, "REPLY_AUDIO_NOT_LOADED_OR_UNSUPPORTED"},
      {"no clip", nullptr, true, "REPLY_AUDIO_NOT_LOADED_OR_UNSUPPORTED"},
      {"unloaded clip", unloaded, true, "REPLY_AUDIO_NOT_LOADED_OR_UNSUPPORTED"},
      {"disabled player", Tone(4800), false, "REPLY_PLAYER_DISABLED"},
  };
  // All rows share one player, so each also shows that a new reply can be prepared after a failed
  // one. Generations go on growing, hence the use of `token.Generation`.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Disabling cancels a prepared reply, so a disabled player is asked to prepare one.
    player_->set_enabled(c.enabled);
    const OperationToken token = player_->PrepareReply("turn");
    EXPECT_FALSE(player_->TryPlay(token, c.clip));
    EXPECT_EQ(player_->Phase(), R::Failed);
    EXPECT_EQ(player_->LastError(), c.error);
    EXPECT_EQ(phases_.back(), Announced(token.Generation, R::Failed));
    // A playable clip does not rescue the reply; a new one has to be prepared.
    EXPECT_FALSE(player_->TryPlay(token, Tone(4800)));  // the reply is final
    EXPECT_FALSE(player_->Source());
  }
  // The last row left the player disabled.
  player_->set_enabled(true);
  const OperationToken token = player_->PrepareReply("next");
  // Preparing a reply clears the error of the one before.
  EXPECT_TRUE(player_->LastError().empty());
  // A wrong token is merely refused. The reply stays in Preparing, whereas an unplayable clip
  // would have failed it.
  EXPECT_FALSE(player_->TryPlay({token.Generation, "other"}, Tone(4800)));
  EXPECT_EQ(player_->Phase(), R::Preparing);
}

TEST_F(ReplyAudioPlayerTest, TheListenerPauseShutsTheMouthAndResumesWhereItHeld) {
  const OperationToken token = player_->PrepareReply("turn");
  ASSERT_TRUE(player_->TryPlay(token, Tone(96000)));
  // Half a second of play, so that the position held by the pause is clearly not the start of the
  // clip.
  Frames(36);
  const int before = player_->Source()->timeSamples();
  // The listener's pause is static and not part of the player, so the test lifts it again itself.
  engine::AudioListener::set_pause(true);
  mouths_.clear();
  Frames(10);
  // The mouth is still announced in each paused frame, shut, while the reply stays in Playing:
  // this pause is not a phase of the reply.
  EXPECT_EQ(mouths_, std::vector<float>(10, 0.0F));
  EXPECT_EQ(player_->Phase(), R::Playing);
  EXPECT_EQ(player_->Source()->timeSamples(), before);
  engine::AudioListener::set_pause(false);
  Frames(1);
  EXPECT_EQ(player_->Source()->timeSamples(), before);  // a new source, started where the pause held
  Frames(1);
  EXPECT_GT(player_->Source()->timeSamples(), before);
  EXPECT_GT(mouths_.back(), 0.0F);
}

TEST_F(ReplyAudioPlayerTest, ALostOrReplacedSourceFailsTheReply) {
  const OperationToken token = player_->PrepareReply("turn");
  ASSERT_TRUE(player_->TryPlay(token, Tone(96000)));
  Frames(2);
  // The new clip has the same length and samples, yet it counts as a change: the source must keep
  // the very clip it was given.
  player_->Source()->set_clip(Tone(96000));
  Frames(1);
  EXPECT_EQ(player_->LastError(), "REPLY_SOURCE_CHANGED");

  const OperationToken next = player_->PrepareReply("turn-2");
  ASSERT_TRUE(player_->TryPlay(next, Tone(96000)));
  // Destroying the object from outside leads to the same error code as swapping the clip.
  engine::Object::Destroy(player_->Source()->gameObject());
  Frames(2);
  EXPECT_EQ(player_->LastError(), "REPLY_SOURCE_CHANGED");
  EXPECT_EQ(player_->Phase(), R::Failed);
}

TEST_F(ReplyAudioPlayerTest, ASourceThatNeverStartsFailsAfterOneSecond) {
  output_.reset();  // no device: nothing ever plays
  const OperationToken token = player_->PrepareReply("turn");
  // Accepted even without a device, since whether the source really starts is judged in later
  // frames.
  ASSERT_TRUE(player_->TryPlay(token, Tone(96000)));
  // Both steps are exact in binary and add up to 1 s, which is still tolerated; the extra 0.01 s
  // goes past it.
  engine_.Step(0.5);
  engine_.Step(0.5);
  EXPECT_EQ(player_->Phase(), R::Playing);
  engine_.Step(0.01);
  EXPECT_EQ(player_->Phase(), R::Failed);
  EXPECT_EQ(player_->LastError(), "REPLY_PLAYBACK_NOT_STARTED");
}

TEST_F(ReplyAudioPlayerTest, DisablingPausingOrLosingFocusCancelsTheReply) {
  const OperationToken token = player_->PrepareReply("turn");
  ASSERT_TRUE(player_->TryPlay(token, Tone(96000)));
  Frames(5);
  // Makes sure the mouth is open, so that the zero after disabling is a real closing.
  ASSERT_GT(player_->Mouth(), 0.0F);
  player_->set_enabled(false);
  EXPECT_EQ(player_->Phase(), R::Cancelled);
  EXPECT_EQ(mouths_.back(), 0.0F);
  EXPECT_EQ(phases_.back(), Announced(1, R::Cancelled));
  EXPECT_FALSE(player_->Source());
  player_->set_enabled(true);
  // The three are Preparing, Playing and Cancelled.
  EXPECT_EQ(phases_.size(), 3U);  // enabling again announces nothing

  const OperationToken paused = player_->PrepareReply("turn-2");
  ASSERT_TRUE(player_->TryPlay(paused, Tone(96000)));
  engine_.SetApplicationPause(true);
  EXPECT_EQ(phases_.back(), Announced(2, R::Cancelled));
  engine_.SetApplicationPause(false);

  const OperationToken unfocused = player_->PrepareReply("turn-3");
  // This reply was only prepared and never played, yet losing the focus cancels it too, and its
  // token can no longer start anything.
  engine_.SetApplicationFocus(false);
  EXPECT_EQ(phases_.back(), Announced(3, R::Cancelled));
  EXPECT_FALSE(player_->TryPlay(unfocused, Tone(96000)));
}

}  // namespace
}  // namespace oxu
