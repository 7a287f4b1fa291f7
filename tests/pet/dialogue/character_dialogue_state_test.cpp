// The spoken turn: request ids, the order of its phases, failures and cancellations allowed per
// phase, reply attempts, time-outs, the history and session resets.
#include "pet/dialogue/character_dialogue_state.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "platform/engine/base/errors.h"
#include "tests/platform/json/error_message.h"

namespace oxu {
namespace {

using P = DialoguePhase;
using F = DialogueFailure;
using C = DialogueCancellation;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A dialogue driven through its steps, one turn at a time.
struct Conversation {
  // `token` and `reply` hold what the state last wrote to them. Tests pass them back in, so a new
  // Record replaces the token of the turn before.
  CharacterDialogueState state;
  OperationToken token;
  DialogueReplyToken reply;

  // The tests below pass no settings and so run on the defaults: 60 s of recording, 30 s of
  // recognition, 60 s of generation, 30 s of reply preparation and 20 turns of history.
  explicit Conversation(std::shared_ptr<const DialogueSettings> settings = nullptr) : state(std::move(settings)) {}

  // Returns the result instead of asserting it, so that each test decides whether a refusal is
  // fatal.
  bool Record(const std::string& id) { return state.TryBeginRecording(id, token); }
  // An ASSERT in a helper leaves only that helper. If a step fails here, the calling test runs on
  // with the turn in an earlier phase, so the first reported failure is the one to read.
  void Generate(const std::string& id) {
    ASSERT_TRUE(Record(id));
    // Any length above 0 and below the 60 s limit would do; others end the turn here.
    ASSERT_TRUE(state.SubmitRecording(token, 2.5));
    ASSERT_TRUE(state.AcceptTranscript(token, "hello " + id));
  }
  void Prepare(const std::string& id) {
    Generate(id);
    // Fills `reply`, which the playback calls need in place of the request token.
    ASSERT_TRUE(state.AcceptAnswer(token, "answer-" + id, "hi " + id, reply));
  }
  void Speak(const std::string& id) {
    Prepare(id);
    ASSERT_TRUE(state.ApplyPlayback(reply, ReplyPhase::Playing));
  }
};

TEST(DialogueSettingsTest, RefusesTimesAndHistoryLimitsWithTheirMessages) {
  struct Case {
    const char* name;
    DialogueSettings settings;
    const char* error;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The values are the time limits for recording, recognition, generation and reply, then the
  // number of turns kept. The row with a reply of 0 s also has no history, yet expects the timeout
  // message: times are checked before the history. One turn is the smallest history accepted.
  const Case cases[] = {
      {"defaults", {}, "<no error>"},
      {"recording of 0 s", {0.0F, 30.0F, 60.0F, 30.0F, 20}, "Invalid dialogue timeout"},
      {"recognition not finite", {60.0F, nan, 60.0F, 30.0F, 20}, "Invalid dialogue timeout"},
      {"negative generation", {60.0F, 30.0F, -1.0F, 30.0F, 20}, "Invalid dialogue timeout"},
      {"reply of 0 s", {60.0F, 30.0F, 60.0F, 0.0F, 0}, "Invalid dialogue timeout"},
      {"no history", {60.0F, 30.0F, 60.0F, 30.0F, 0}, "Dialogue history must retain at least one turn"},
      {"one turn of history", {60.0F, 30.0F, 60.0F, 30.0F, 1}, "<no error>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The check happens in the constructor, so building a temporary is enough to provoke it.
    EXPECT_EQ(json::testing::ErrorMessage<engine::ArgumentException>([&] {
                CharacterDialogueState{std::make_shared<const DialogueSettings>(c.settings)};
              }),
              c.error);
  }
}

TEST(CharacterDialogueStateTest, ATurnRunsFromRecordingToCompletedUnderOneToken) {
  Conversation talk;
  // A read-only view of the same object: checks through `s` see each change made through
  // `talk.state`.
  const CharacterDialogueState& s = talk.state;
  EXPECT_EQ(s.SessionId().size(), 32U);
  EXPECT_EQ(s.SessionId().find('-'), std::string::npos);
  // A default token must not count as current before the first recording, or an uninitialised
  // token could drive the state.
  EXPECT_FALSE(s.IsCurrent(OperationToken{}));

  ASSERT_TRUE(talk.Record("r1"));
  EXPECT_EQ(talk.token, (OperationToken{1, "r1"}));
  EXPECT_EQ(s.Phase(), P::Recording);
  EXPECT_TRUE(s.Active());
  // Recording is active but not yet busy; Busy turns true only once the recording has been
  // submitted.
  EXPECT_FALSE(s.Busy());
  EXPECT_FALSE(s.CanBeginRecording());
  EXPECT_TRUE(s.ParentRequestId().empty());

  // The generation matches and only the id differs, so this fails if just the number is compared.
  const OperationToken wrong{1, "other"};
  EXPECT_FALSE(talk.state.SubmitRecording(wrong, 2.0));
  ASSERT_TRUE(talk.state.SubmitRecording(talk.token, 2.0));
  EXPECT_EQ(s.Phase(), P::Recognizing);
  EXPECT_TRUE(s.Busy());
  // An answer that comes too early is refused without failing the turn: the transcript is still
  // accepted on the next line.
  EXPECT_FALSE(talk.state.AcceptAnswer(talk.token, "a", "early", talk.reply));  // not in Generating
  ASSERT_TRUE(talk.state.AcceptTranscript(talk.token, "what time is it"));
  ASSERT_TRUE(talk.state.AcceptAnswer(talk.token, "a1", "noon", talk.reply));
  // The reply token wraps the request token and adds an attempt number, which starts at 1, and the
  // answer id.
  EXPECT_EQ(talk.reply, (DialogueReplyToken{{1, "r1"}, 1, "a1"}));
  EXPECT_EQ(s.Phase(), P::PreparingReply);
  EXPECT_EQ(s.Transcript(), "what time is it");
  EXPECT_EQ(s.Answer(), "noon");

  struct Step {
    ReplyPhase playback;
    bool accepted;
    P phase;
  };
  // The rows run in order on one reply. A paused reply cannot complete directly; it has to go back
  // to Playing first. Each refused report leaves the phase as the row before set it, and after
  // Completed even a cancellation is refused.
  const Step steps[] = {
      {ReplyPhase::Paused, false, P::PreparingReply},  {ReplyPhase::Completed, false, P::PreparingReply},
      {ReplyPhase::Playing, true, P::Speaking},        {ReplyPhase::Paused, true, P::Paused},
      {ReplyPhase::Completed, false, P::Paused},       {ReplyPhase::Playing, true, P::Speaking},
      {ReplyPhase::Preparing, false, P::Speaking},     {ReplyPhase::Completed, true, P::Completed},
      {ReplyPhase::Cancelled, false, P::Completed},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(talk.state.ApplyPlayback(talk.reply, step.playback), step.accepted);
    EXPECT_EQ(s.Phase(), step.phase);
  }
  // The ended turn's token stays current, so its late reports are refused by phase.
  EXPECT_TRUE(s.IsCurrent(talk.token));
  EXPECT_FALSE(talk.state.Cancel(talk.token, C::Interrupted));
  // The finished turn is stored exactly once, with its transcript and answer id.
  ASSERT_EQ(s.GetHistory().size(), 1U);
  EXPECT_EQ(s.GetHistory()[0].Transcript(), "what time is it");
  EXPECT_EQ(s.GetHistory()[0].AnswerId(), "a1");

  // The next turn links to the newest one of the history.
  ASSERT_TRUE(talk.Record("r2"));
  EXPECT_EQ(talk.token.Generation, 2);
  EXPECT_EQ(s.ParentRequestId(), "r1");
  // Beginning a turn clears the texts and the reply token of the last one; what remains of it is
  // in the history.
  EXPECT_TRUE(s.Transcript().empty());
  EXPECT_EQ(s.Reply(), DialogueReplyToken{});
}

TEST(CharacterDialogueStateTest, RequestIdsServeOneTurnPerSession) {
  Conversation talk;
  OperationToken token;
  for (const char* blank : {"", "  ", "\t\n"}) EXPECT_FALSE(talk.state.TryBeginRecording(blank, token));
  ASSERT_TRUE(talk.Record("r1"));
  // Fail names the phase the caller believes it is in, here Recording, and is refused if the turn
  // has moved on.
  EXPECT_TRUE(talk.state.Fail(talk.token, P::Recording, F::RecordingFailed));
  // Refused also after that turn failed; the refusal gives the current token.
  EXPECT_FALSE(talk.state.TryBeginRecording("r1", token));
  EXPECT_EQ(token, (OperationToken{1, "r1"}));
  EXPECT_EQ(talk.state.Phase(), P::Failed);

  // Copied before the reset, since afterwards the state reports only the new id.
  const std::string oldSession = talk.state.SessionId();
  talk.state.ResetSession();
  EXPECT_NE(talk.state.SessionId(), oldSession);
  // The reset sets its own reason even though the turn had already ended as Failed.
  EXPECT_EQ(talk.state.Cancellation(), C::SessionReset);
  // The reset forgets the used ids, so "r1" is accepted again. Because the generation goes on to
  // 2, a token {1, "r1"} from the old session still cannot match.
  ASSERT_TRUE(talk.Record("r1"));
  EXPECT_EQ(talk.token, (OperationToken{2, "r1"}));  // generations never repeat
}

TEST(CharacterDialogueStateTest, RecordingEndsOnContentLimitsAndRelease) {
  struct Case {
    const char* name;
    double seconds;
    P phase;
    F failure;
    C cancellation;
  };
  // The limit itself is already too long: 60.0 cancels while 59.99 goes on to recognition. Too
  // long is a cancellation, whereas zero, negative or non-finite lengths are failures.
  const Case cases[] = {
      {"60 s: the default limit", 60.0, P::Cancelled, F::None, C::RecordingLimit},
      {"just under the limit", 59.99, P::Recognizing, F::None, C::None},
      {"0 s", 0.0, P::Failed, F::EmptyRecording, C::None},
      {"negative", -1.0, P::Failed, F::EmptyRecording, C::None},
      {"not finite", kNaN, P::Failed, F::EmptyRecording, C::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Conversation talk;
    ASSERT_TRUE(talk.Record("r"));
    // False does not mean that nothing happened: apart from the 59.99 s row, the submit is refused
    // and the turn ends with it.
    EXPECT_EQ(talk.state.SubmitRecording(talk.token, c.seconds), c.phase == P::Recognizing);
    EXPECT_EQ(talk.state.Phase(), c.phase);
    EXPECT_EQ(talk.state.Failure(), c.failure);
    EXPECT_EQ(talk.state.Cancellation(), c.cancellation);
  }

  // A recording that has lasted the limit is cancelled by the tick, and a late submit is refused.
  Conversation held;
  ASSERT_TRUE(held.Record("r"));
  // Tick returns true when it ends the phase. Both values are exact in binary, so 59.5 + 0.5 meets
  // the 60 s limit without rounding.
  EXPECT_FALSE(held.state.Tick(59.5));
  EXPECT_TRUE(held.state.Tick(0.5));
  EXPECT_EQ(held.state.Cancellation(), C::RecordingLimit);
  // The reported length of 1 s is fine in itself; the submit is refused because the turn is
  // already cancelled.
  EXPECT_FALSE(held.state.SubmitRecording(held.token, 1.0));

  Conversation released;
  ASSERT_TRUE(released.Record("r"));
  EXPECT_TRUE(released.state.CancelRecording(released.token));
  EXPECT_EQ(released.state.Cancellation(), C::RecordingReleased);
  // The second call finds no recording left to cancel.
  EXPECT_FALSE(released.state.CancelRecording(released.token));
}

TEST(CharacterDialogueStateTest, FailuresAreAllowedOnlyInTheirPhase) {
  struct Case {
    const char* name;
    P at;
    P expected;
    F reason;
    bool accepted;
  };
  // A failure needs the right expected phase and a reason that belongs to it. Timeout fits
  // Recognizing but not Recording, where reaching the limit is a cancellation. A playback failure
  // is refused here because it is reported with the reply token, through FailReply or
  // ApplyPlayback.
  const Case cases[] = {
      {"generation failure while recognising", P::Recognizing, P::Recognizing, F::GenerationFailed, false},
      {"time-out while recognising", P::Recognizing, P::Recognizing, F::Timeout, true},
      {"empty transcript while recognising", P::Recognizing, P::Recognizing, F::EmptyTranscript, true},
      {"wrong expected phase", P::Recognizing, P::Generating, F::Timeout, false},
      {"recording failure while recording", P::Recording, P::Recording, F::RecordingFailed, true},
      {"time-out while recording", P::Recording, P::Recording, F::Timeout, false},
      {"empty answer while generating", P::Generating, P::Generating, F::EmptyAnswer, true},
      {"synthesis failure while generating", P::Generating, P::Generating, F::SynthesisFailed, false},
      {"playback failure through Fail", P::PreparingReply, P::PreparingReply, F::PlaybackFailed, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Conversation talk;
    ASSERT_TRUE(talk.Record("r"));
    // These comparisons rely on the order of the enum: Recording, Recognizing, Generating,
    // PreparingReply. For a row at Generating the first two steps run and the third does not.
    if (c.at >= P::Recognizing) {
      ASSERT_TRUE(talk.state.SubmitRecording(talk.token, 1.0));
    }
    if (c.at >= P::Generating) {
      ASSERT_TRUE(talk.state.AcceptTranscript(talk.token, "t"));
    }
    if (c.at >= P::PreparingReply) {
      ASSERT_TRUE(talk.state.AcceptAnswer(talk.token, "a", "b", talk.reply));
    }
    EXPECT_EQ(talk.state.Fail(talk.token, c.expected, c.reason), c.accepted);
    EXPECT_EQ(talk.state.Phase(), c.accepted ? P::Failed : c.at);
    // A refused failure must leave no reason behind, otherwise a running turn would look failed.
    EXPECT_EQ(talk.state.Failure(), c.accepted ? c.reason : F::None);
  }

  Conversation blank;
  blank.Generate("r");
  // Unlike an answer in the wrong phase, a blank answer id ends the turn: it fails with
  // EmptyAnswer, gives no reply token and stores nothing in the history.
  EXPECT_FALSE(blank.state.AcceptAnswer(blank.token, " ", "text", blank.reply));
  EXPECT_EQ(blank.state.Failure(), F::EmptyAnswer);
  EXPECT_EQ(blank.reply, DialogueReplyToken{});
  EXPECT_TRUE(blank.state.GetHistory().empty());
}

TEST(CharacterDialogueStateTest, AFailedReplyIsRetriedWithTheNextAttempt) {
  Conversation talk;
  talk.Speak("r");
  EXPECT_FALSE(talk.state.FailReply(talk.reply, F::DecodeFailed));  // only playback fails while speaking
  ASSERT_TRUE(talk.state.FailReply(talk.reply, F::PlaybackFailed));
  EXPECT_EQ(talk.state.Phase(), P::Failed);
  DialogueReplyToken next;
  // Differs from the current reply in the attempt alone, 2 against 1. A retry has to name the
  // attempt that failed, not the one it hopes to get.
  const DialogueReplyToken stale{talk.reply.Request, 2, talk.reply.AnswerId};
  EXPECT_FALSE(talk.state.RetryReply(stale, next));
  // As with a refused recording, the output receives the current token.
  EXPECT_EQ(next, talk.reply);
  // The retry keeps the request and the answer, so only speech has to be made again. It clears the
  // failure and returns to PreparingReply.
  ASSERT_TRUE(talk.state.RetryReply(talk.reply, next));
  EXPECT_EQ(next.Attempt, 2);
  EXPECT_EQ(next.Request, talk.reply.Request);
  EXPECT_EQ(next.AnswerId, talk.reply.AnswerId);
  EXPECT_EQ(talk.state.Phase(), P::PreparingReply);
  EXPECT_EQ(talk.state.Failure(), F::None);
  // The first attempt is no longer current.
  EXPECT_FALSE(talk.state.ApplyPlayback(talk.reply, ReplyPhase::Playing));
  EXPECT_TRUE(talk.state.ApplyPlayback(next, ReplyPhase::Playing));
  // A Failed report from the player carries no reason of its own; the state records it as
  // PlaybackFailed.
  EXPECT_TRUE(talk.state.ApplyPlayback(next, ReplyPhase::Failed));
  EXPECT_EQ(talk.state.Failure(), F::PlaybackFailed);

  // A failure before the reply cannot be retried.
  Conversation early;
  early.Generate("r");
  ASSERT_TRUE(early.state.Fail(early.token, P::Generating, F::GenerationFailed));
  DialogueReplyToken none;
  // No answer was accepted, so Reply() has no attempt that could be repeated.
  EXPECT_FALSE(early.state.RetryReply(early.state.Reply(), none));

  // The reply player's cancellation interrupts the turn.
  Conversation cancelled;
  cancelled.Prepare("r");
  // Here the reply is cancelled before it has started to play.
  EXPECT_TRUE(cancelled.state.ApplyPlayback(cancelled.reply, ReplyPhase::Cancelled));
  EXPECT_EQ(cancelled.state.Cancellation(), C::Interrupted);
  EXPECT_EQ(cancelled.state.Answer(), "hi r");  // only a cancelled recording empties the texts
}

TEST(CharacterDialogueStateTest, TicksTimeEachWorkingPhaseOut) {
  // Left in Generating while the recognition checks run; its own clock only moves with the ticks
  // given to it further down.
  Conversation talk;
  talk.Generate("r0");
  Conversation recognising;
  ASSERT_TRUE(recognising.Record("r"));
  ASSERT_TRUE(recognising.state.SubmitRecording(recognising.token, 1.0));
  // Unusable steps must add nothing to the clock. Infinity would otherwise time the phase out at
  // once, and NaN would spoil the sum for the ticks that follow.
  for (double bad : {0.0, -1.0, kNaN, std::numeric_limits<double>::infinity()}) {
    EXPECT_FALSE(recognising.state.Tick(bad));
  }
  // 29 ticks of 1 s stay under the 30 s for recognition, and the thirtieth reaches it. This holds
  // only if the bad steps above left the clock at 0.
  for (int i = 0; i < 29; ++i) EXPECT_FALSE(recognising.state.Tick(1.0));
  EXPECT_TRUE(recognising.state.Tick(1.0));
  EXPECT_EQ(recognising.state.Failure(), F::Timeout);

  // Generation has 60 s: 59 pass, and one more ends it.
  EXPECT_FALSE(talk.state.Tick(59.0));
  EXPECT_TRUE(talk.state.Tick(1.0));
  EXPECT_EQ(talk.state.Failure(), F::Timeout);

  Conversation preparing;
  preparing.Prepare("r");
  // As doubles, 29.9 + 0.1 rounds to exactly 30, so the second tick reaches the limit.
  EXPECT_FALSE(preparing.state.Tick(29.9));
  EXPECT_TRUE(preparing.state.Tick(0.1));
  EXPECT_EQ(preparing.state.Failure(), F::Timeout);

  // Speaking never times out, and every transition restarts the phase's clock.
  Conversation speaking;
  speaking.Prepare("r");
  // Uses up 29 of the 30 s, so that the step into Speaking happens with an almost expired clock.
  EXPECT_FALSE(speaking.state.Tick(29.0));
  ASSERT_TRUE(speaking.state.ApplyPlayback(speaking.reply, ReplyPhase::Playing));
  EXPECT_FALSE(speaking.state.Tick(1000.0));
  EXPECT_EQ(speaking.state.Phase(), P::Speaking);
}

TEST(CharacterDialogueStateTest, HistoryKeepsTheNewestTurns) {
  Conversation talk;
  // One turn more than the default history of 20 holds, so "r1" has to drop out. The cancellation
  // ends each turn so that the next may begin, and shows that cancelled turns with an answer are
  // kept too.
  for (int i = 1; i <= 21; ++i) {
    talk.Prepare("r" + std::to_string(i));
    ASSERT_TRUE(talk.state.ApplyPlayback(talk.reply, ReplyPhase::Cancelled));
  }
  const auto history = talk.state.GetHistory();
  ASSERT_EQ(history.size(), 20U);
  EXPECT_EQ(history.front().Request().RequestId, "r2");
  EXPECT_EQ(history.back().Request().RequestId, "r21");
  ASSERT_TRUE(talk.Record("r22"));
  EXPECT_EQ(talk.state.ParentRequestId(), "r21");

  // The reset comes while "r22" is still recording. It ends in Idle, not in Cancelled, with the
  // reason telling what happened.
  talk.state.ResetSession();
  EXPECT_EQ(talk.state.Phase(), P::Idle);
  EXPECT_TRUE(talk.state.GetHistory().empty());
  EXPECT_TRUE(talk.state.ParentRequestId().empty());
  EXPECT_EQ(talk.state.Cancellation(), C::SessionReset);
}

}  // namespace
}  // namespace oxu
