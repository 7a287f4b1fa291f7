// The task phases and the press-to-talk gate.
#include "pet/dialogue/character_business_state.h"

#include <gtest/gtest.h>

#include "pet/dialogue/character_recording_gate.h"

namespace oxu {
namespace {

using B = BusinessPhase;
using D = RecordingDirective;

// A business state walked to `phase` along the shortest accepted road.
CharacterBusinessState At(B phase, OperationToken& token) {
  // Returns as soon as the wanted phase is reached. `token` is filled by TryBeginListening, so for
  // Idle it stays as the caller passed it. Succeeded and Failed have no branch: asking for one
  // would return a state still in Processing.
  CharacterBusinessState state;
  if (phase == B::Idle) return state;
  EXPECT_TRUE(state.TryBeginListening("task", token));
  if (phase == B::Listening) return state;
  EXPECT_TRUE(state.Advance(token, B::Processing));
  // Both phases are entered straight from Processing, so the road to Verifying leaves Executing
  // out.
  if (phase == B::Executing || phase == B::Verifying) {
    EXPECT_TRUE(state.Advance(token, phase));
  }
  // Unknown is a result, so it is entered with evidence instead of through Advance. "ev-0" differs
  // from the id used in the tests, which lets them see that a later result replaces it.
  if (phase == B::Unknown) {
    EXPECT_TRUE(state.ApplyVerifiedResult(token, B::Unknown, "ev-0"));
  }
  return state;
}

TEST(CharacterBusinessStateTest, AdvancesOnlyAlongItsRoad) {
  struct Case {
    B from;
    B next;
    bool accepted;
  };
  // Executing may be skipped but not returned to: Processing to Verifying is accepted, Verifying
  // to Executing is not. Succeeded is refused here because results go through ApplyVerifiedResult.
  // The Idle row runs with a default token, as no listening has begun.
  const Case cases[] = {
      {B::Listening, B::Processing, true},  {B::Listening, B::Executing, false}, {B::Processing, B::Executing, true},
      {B::Processing, B::Verifying, true},  {B::Executing, B::Verifying, true},  {B::Verifying, B::Executing, false},
      {B::Executing, B::Processing, false}, {B::Processing, B::Succeeded, false}, {B::Idle, B::Listening, false},
  };
  for (const Case& c : cases) {
    // The trace joins both phases into one number, from times ten plus next, which reads as two
    // digits while the enum values stay below ten.
    SCOPED_TRACE(static_cast<int>(c.from) * 10 + static_cast<int>(c.next));
    OperationToken token;
    CharacterBusinessState state = At(c.from, token);
    EXPECT_EQ(state.Advance(token, c.next), c.accepted);
    // A refusal must also leave the phase where it was, not merely return false.
    EXPECT_EQ(state.Phase(), c.accepted ? c.next : c.from);
  }
}

TEST(CharacterBusinessStateTest, VerifiedResultsNeedTheirPhaseAndEvidence) {
  struct Case {
    B from;
    B result;
    bool accepted;
  };
  // Success needs Verifying or Unknown before it, while Failed is already accepted from
  // Processing. Unknown can be settled either way or reported again. Idle and Verifying are
  // refused because they are not results, whatever the phase.
  const Case cases[] = {
      {B::Executing, B::Succeeded, false}, {B::Verifying, B::Succeeded, true}, {B::Processing, B::Failed, true},
      {B::Executing, B::Unknown, true},    {B::Listening, B::Failed, false},   {B::Unknown, B::Succeeded, true},
      {B::Unknown, B::Failed, true},       {B::Unknown, B::Unknown, true},     {B::Verifying, B::Idle, false},
      {B::Verifying, B::Verifying, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.from) * 10 + static_cast<int>(c.result));
    OperationToken token;
    CharacterBusinessState state = At(c.from, token);
    EXPECT_EQ(state.ApplyVerifiedResult(token, c.result, "ev-1"), c.accepted);
    EXPECT_EQ(state.Phase(), c.accepted ? c.result : c.from);
    // For the rows starting in Unknown this also proves replacement: the state arrives with "ev-0"
    // and must leave with "ev-1".
    if (c.accepted) {
      EXPECT_EQ(state.EvidenceId(), "ev-1");
    }
  }
  OperationToken token;
  CharacterBusinessState verifying = At(B::Verifying, token);
  // Both refusals use one state on purpose: neither a blank evidence id nor a token with the right
  // generation but another id may move it out of Verifying.
  EXPECT_FALSE(verifying.ApplyVerifiedResult(token, B::Succeeded, " "));
  EXPECT_FALSE(verifying.ApplyVerifiedResult({token.Generation, "other"}, B::Succeeded, "ev"));
  EXPECT_EQ(verifying.Phase(), B::Verifying);
}

TEST(CharacterBusinessStateTest, ListeningBeginsOutsideBusyPhasesAndCanBeCancelled) {
  CharacterBusinessState state;
  OperationToken token;
  EXPECT_FALSE(state.TryBeginListening("  ", token));
  ASSERT_TRUE(state.TryBeginListening("task", token));
  // Generation 1 shows that the blank attempt before it used up no number.
  EXPECT_EQ(token, (OperationToken{1, "task"}));
  OperationToken again;
  EXPECT_FALSE(state.TryBeginListening("task-2", again));  // already listening
  // A refused begin still writes its output: the caller receives the token of the listening that
  // holds the state.
  EXPECT_EQ(again, token);
  EXPECT_FALSE(state.CancelRecording({1, "other"}));
  ASSERT_TRUE(state.CancelRecording(token));
  EXPECT_EQ(state.Phase(), B::Idle);
  ASSERT_TRUE(state.TryBeginListening("task", again));  // ids may repeat
  // With the same id used twice, only the generation tells the two listenings apart.
  EXPECT_EQ(again.Generation, 2);
  ASSERT_TRUE(state.Advance(again, B::Processing));
  EXPECT_TRUE(state.Busy());
  // The copy has to be taken here, because the refused begin on the next line overwrites `token`
  // with the current one.
  const OperationToken first = token;
  EXPECT_FALSE(state.TryBeginListening("task-3", token));
  EXPECT_EQ(token, again);
  EXPECT_FALSE(state.Advance(first, B::Executing));  // the first listening's token is stale
}

TEST(CharacterRecordingGateTest, BeginsOncePerPressAndCancelsWhenTheFingerIsLost) {
  // The flags are positional, and neighbouring frames differ in one of them: region from outside
  // in the fifth, button from region in the fourth, submit from button in the sixth. `unreliable`
  // and `ungranted` are the button frame with the second or the third flag cleared.
  const VoiceContactFrame outside{true, true, true, false, false, false};
  const VoiceContactFrame region{true, true, true, false, true, false};
  const VoiceContactFrame button{true, true, true, true, true, false};
  const VoiceContactFrame submit{true, true, true, true, true, true};
  const VoiceContactFrame unreliable{true, false, true, true, true, false};
  const VoiceContactFrame ungranted{true, true, false, true, true, false};
  struct Step {
    VoiceContactFrame frame;
    bool canBegin;
    D directive;
  };
  // All rows feed one gate, so their order matters. Sliding from button to region keeps the
  // recording, and outside cancels it. After a submit or a cancel, the button begins again only
  // once an outside frame has come. A press made while canBegin is false is used up too: the next
  // button frame gives None although canBegin is true by then.
  const Step steps[] = {
      {button, true, D::Begin},     {button, true, D::None},      {region, true, D::None},
      {submit, true, D::Submit},    {submit, true, D::None},      {outside, true, D::None},
      {button, true, D::Begin},     {region, true, D::None},      {outside, true, D::Cancel},
      {button, false, D::None},     {button, true, D::None},      {outside, true, D::None},
      {button, true, D::Begin},     {unreliable, true, D::Cancel}, {button, true, D::None},
      {region, true, D::None},      {outside, true, D::None},     {button, true, D::Begin},
      {ungranted, true, D::Cancel}, {button, true, D::None},
  };
  CharacterRecordingGate gate;
  // The zero-based index names the failing row, for example step 8 for the first Cancel.
  int index = 0;
  for (const Step& step : steps) {
    EXPECT_EQ(gate.Update(step.frame, step.canBegin), step.directive) << "step " << index;
    ++index;
  }
  // No recording is running at this point, so None is expected from both frames, including the one
  // whose first flag is cleared: there is nothing left to cancel.
  gate.RequireRelease();
  EXPECT_EQ(gate.Update(button, true), D::None);
  EXPECT_EQ(gate.Update({false, true, true, true, true, false}, true), D::None);
}

}  // namespace
}  // namespace oxu
