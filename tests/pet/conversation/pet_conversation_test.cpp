// The pet's conversation on the generated pet, over recording stand-ins for the gateway and the
// microphone: its configuration refusals, the mouth it takes from the character, the speech-mouth
// lease it holds while a reply is buffered or playing, what stops it, and a fresh session after a
// faulted one.
#include "pet/conversation/pet_conversation.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/audio/audio_output.h"
#include "tests/pet/realtime/session/session_fixture.h"
#include "tests/pet/support/pet_stage.h"

namespace oxu::pet {
namespace {

using realtime::RealtimeLifecycle;
using realtime::RealtimePlaybackPhase;
using realtime::testing::CallLog;
using realtime::testing::FixtureVoice;
using realtime::testing::ValidatedAec;

// Each Step() advances the engine by this fixed amount whatever the real time, so a limit such as
// StepUntil's 3.0 seconds means about 216 steps on a machine of any speed.
constexpr float kFrame = 1.0F / 72.0F;

// The defaults make a set that Configure accepts. A case overrides one member, so a refusal can be
// put down to that input alone; a false flag is passed on as a null reference or pointer.
struct Inputs {
  bool rig = true;
  bool transport = true;
  bool capture = true;
  bool clock = true;
  std::optional<realtime::RealtimeVoiceBinding> voice = FixtureVoice();
  std::optional<realtime::RealtimeAecCapability> aec = ValidatedAec();
};

// The tests play both sides by hand: Receive delivers the service's messages and Step runs the
// frames. A session needs Configure, then StartAuthorizedSession, then Confirm, in that order.
class PetConversationTest : public ::testing::Test {
 public:
  // The conversation sits on the rig's own game object, and one frame has already run before a
  // test body begins.
  PetConversationTest() {
    rig_ = engine::GameObject::Create("Oxu accepted runtime pet")->AddComponent<OxuPetRig>();
    rig_->Bind(stage_.resources.definition, stage_.resources.expressions, stage_.slot, testing::PetStage::kSide,
               testing::PetStage::kSide);
    conversation_ = rig_->gameObject()->AddComponent<OxuPetConversation>();
    Step();
  }

  // Returns the result instead of asserting it, because several tests expect a refusal. Repeated
  // calls hand over the same transport, capture and clock objects.
  bool Configure(const Inputs& in = {}) {
    return conversation_->ConfigureProduction(in.rig ? rig_ : engine::Ref<OxuPetRig>{},
                                              in.transport ? transport_ : nullptr, in.capture ? capture_ : nullptr,
                                              in.clock ? clock_ : nullptr, in.voice, in.aec);
  }
  // Dereferences the session without a check, so call it only after Configure has succeeded.
  realtime::RealtimeSessionCore& Core() { return *conversation_->Session(); }
  // The epoch is read at the moment of the call, so after a restart the messages belong to the new
  // session without any change in the test.
  void Receive(const realtime::Text& json) { Core().Receive(Core().SessionEpoch(), json); }
  // Counts on through the whole test, across sessions: evt-1, evt-2 and so on. Where one call uses
  // Id() twice, as with "resp-" + Id(), the order of evaluation is open, but the two values still
  // differ.
  std::string Id() { return "evt-" + std::to_string(++events_); }
  // The service opens the session and confirms its configuration exactly.
  void Confirm() {
    Receive(realtime::testing::SessionCreated(Id()));
    Receive(realtime::testing::SessionUpdated(Id(), u"fixture-clone", realtime::RealtimeSessionCore::DefaultInstructions));
  }
  // Configured, started and confirmed: the session is Active.
  void Activate() {
    // A failed ASSERT in this helper returns from the helper alone; the test that called it
    // carries on.
    ASSERT_TRUE(Configure());
    ASSERT_TRUE(conversation_->StartAuthorizedSession(true, true));
    Confirm();
    ASSERT_EQ(Core().Lifecycle(), RealtimeLifecycle::Active);
  }
  // A complete reply of `samples` samples at a speaking level.
  void Reply(const std::string& response, int samples) {
    // All four messages arrive before any frame runs, so the conversation first reacts to the
    // finished reply in the next Step().
    Receive(realtime::testing::ResponseCreated(Id(), response));
    Receive(realtime::testing::AudioDeltaOf(Id(), response, samples, 8000));
    Receive(realtime::testing::AudioDone(Id(), response));
    Receive(realtime::testing::ResponseDone(Id(), response));
  }
  void Step() { stage_.engine.Step(kFrame); }
  // The condition is tested before each step, so nothing runs if it already holds, and once more
  // for the return value. A condition with side effects must therefore tolerate an extra call.
  bool StepUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds && !done(); t += kFrame) Step();
    return done();
  }
  OxuCharacterRuntime& Actor() { return *rig_->Character(); }
  OxuExpressionPlayer& Face() { return *rig_->Face(); }

  // The fakes' log outlives the engine, whose shutdown still ends the session.
  CallLog log_;
  testing::PetStage stage_;
  // Must stay below stage_: members are initialised in order of declaration, and this one takes
  // the clock of the stage's engine.
  engine::AudioOutput audio_{stage_.engine.clock()};
  std::shared_ptr<realtime::testing::RecordingTransport> transport_ = std::make_shared<realtime::testing::RecordingTransport>(log_);
  std::shared_ptr<realtime::testing::RecordingCapture> capture_ = std::make_shared<realtime::testing::RecordingCapture>(log_);
  std::shared_ptr<realtime::testing::ManualRealtimeClock> clock_ = std::make_shared<realtime::testing::ManualRealtimeClock>();
  engine::Ref<OxuPetRig> rig_;
  engine::Ref<OxuPetConversation> conversation_;
  int events_ = 0;
};

TEST_F(PetConversationTest, ConfigurationRefusesAnythingButTheApprovedCloneOnAValidatedDevice) {
  // Checks the premise first: with another approved voice the fixture's own binding would not be
  // the accepted one, and the refusals below would prove nothing.
  ASSERT_EQ(OxuPetConversation::ApprovedVoice(), u"fixture-clone") << "the build's approved voice";
  auto system = FixtureVoice();
  system.Kind = realtime::RealtimeVoiceKind::System;
  system.EnrollmentTargetModel.reset();
  auto other = FixtureVoice();
  // Only the last character changes, "fixture-clone" to "fixture-clonf", so comparing the length
  // or a prefix would not be enough to refuse it.
  other.VoiceId.back() = u'f';
  auto simulated = ValidatedAec();
  simulated.Kind = realtime::RealtimeAecKind::Simulated;
  struct Case {
    const char* name;
    Inputs inputs;
  };
  const Case cases[] = {
      {"a system voice", {.voice = system}},
      {"a clone one character off the approved voice", {.voice = other}},
      {"a simulated echo canceller", {.aec = simulated}},
      {"no echo-canceller statement", {.aec = std::nullopt}},
      {"no voice binding", {.voice = std::nullopt}},
      {"no rig", {.rig = false}},
      {"no transport", {.transport = false}},
      {"no capture control", {.capture = false}},
      {"no clock", {.clock = false}},
  };
  EXPECT_EQ(conversation_->Diagnostic(), "UNCONFIGURED_DISABLED");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Configure(c.inputs));
    EXPECT_EQ(conversation_->Diagnostic(), "PRODUCTION_CONFIGURATION_OR_DEVICE_AEC_REQUIRED");
    EXPECT_FALSE(conversation_->Configured());
  }

  // The same conversation has just been refused nine times, so this also shows that a refusal
  // leaves nothing behind that blocks a later valid configuration.
  ASSERT_TRUE(Configure());
  EXPECT_EQ(conversation_->Diagnostic(), "CONFIGURED_STOPPED");
  ASSERT_TRUE(conversation_->Player());
  EXPECT_EQ(conversation_->Player()->gameObject(), Actor().gameObject()) << "the player sits on the character object";
  EXPECT_TRUE(Actor().IsHostMouthBoundTo(conversation_->Player().get()));
  // Kept to compare identity: the second configuration must be refused without replacing the core,
  // although it does overwrite the diagnostic.
  realtime::RealtimeSessionCore* core = conversation_->Session();
  EXPECT_FALSE(Configure()) << "a second configuration";
  EXPECT_EQ(conversation_->Diagnostic(), "PRODUCTION_CONFIGURATION_OR_DEVICE_AEC_REQUIRED");
  EXPECT_EQ(conversation_->Session(), core) << "the first core stays";
}

TEST_F(PetConversationTest, ARecordingDialogueKeepsTheMouthAndLeavesNoCore) {
  OperationToken recording;
  // The inputs are all valid here; what stands in the way is the recording, which keeps the
  // character's mouth from being bound. Hence a different diagnostic from the one for bad inputs.
  ASSERT_TRUE(Actor().BeginDialogueRecording("turn-1", recording));
  EXPECT_FALSE(Configure());
  EXPECT_EQ(conversation_->Diagnostic(), "MOUTH_OWNER_BUSY");
  EXPECT_FALSE(conversation_->Configured());
  EXPECT_FALSE(Actor().IsHostMouthBoundTo(conversation_->Player().get()));

  ASSERT_TRUE(Actor().CancelDialogueRecording(recording));
  EXPECT_TRUE(Configure()) << "once the character can take the mouth";
  EXPECT_EQ(conversation_->Diagnostic(), "CONFIGURED_STOPPED");
}

TEST_F(PetConversationTest, StartingNeedsBothPermissionsAndRebindsTheMouthAfterAnInterrupt) {
  ASSERT_TRUE(Configure());
  const std::pair<bool, bool> refused[] = {{true, false}, {false, true}, {false, false}};
  for (const auto& [user, microphone] : refused) {
    EXPECT_FALSE(conversation_->StartAuthorizedSession(user, microphone));
    EXPECT_EQ(conversation_->Diagnostic(), "CONFIGURED_STOPPED") << "unchanged";
    EXPECT_EQ(Core().Lifecycle(), RealtimeLifecycle::Inactive);
  }

  // What the pet host's interrupt does to the mouths.
  Actor().UnbindRealtimeMouth();
  // The character's binding to the player and the face's speech mouth are separate holds, so each
  // is dropped by its own call.
  Face().CancelSpeechMouth();
  // Makes sure that the binding is really gone, so that finding it again below can only be the
  // work of StartAuthorizedSession.
  ASSERT_FALSE(Actor().IsHostMouthBoundTo(conversation_->Player().get()));
  EXPECT_TRUE(conversation_->StartAuthorizedSession(true, true));
  EXPECT_EQ(conversation_->Diagnostic(), "SESSION_STARTING");
  EXPECT_TRUE(Actor().IsHostMouthBoundTo(conversation_->Player().get()));
  EXPECT_EQ(Core().Lifecycle(), RealtimeLifecycle::Connecting);

  EXPECT_FALSE(conversation_->StartAuthorizedSession(true, true)) << "a session is already open";
  EXPECT_EQ(conversation_->Diagnostic(), "SESSION_START_REJECTED");
}

TEST_F(PetConversationTest, AReplyHoldsTheSpeechMouthWhileItIsBufferedOrPlaying) {
  Activate();
  Receive(realtime::testing::ResponseCreated(Id(), "resp-1"));
  ASSERT_EQ(Core().PlaybackPhase(), RealtimePlaybackPhase::Buffering);
  // The phase changes inside Receive, but the lease is taken only when a frame runs.
  EXPECT_FALSE(conversation_->OwnsSpeechMouth());
  Step();
  EXPECT_TRUE(conversation_->OwnsSpeechMouth()) << "acquired in the frame step that saw Buffering";
  EXPECT_TRUE(Face().IsSpeechMouthOwner(conversation_.get()));

  Receive(realtime::testing::AudioDeltaOf(Id(), "resp-1", 4800, 8000));
  Receive(realtime::testing::AudioDone(Id(), "resp-1"));
  Receive(realtime::testing::ResponseDone(Id(), "resp-1"));
  float peak = 0.0F;
  ASSERT_TRUE(StepUntil(
      [&] {
        peak = std::max(peak, Face().SpeechMouthWeight());
        return Core().PlaybackPhase() == RealtimePlaybackPhase::Completed;
      },
      3.0))
      << realtime::DiagnosticName(Core().LastDiagnostic()) << " " << conversation_->Player()->Player()->LastError();
  EXPECT_GT(peak, 0.3F) << "the face's mouth followed the reply";
  // The loop ends as soon as Completed is seen; this further frame lets the conversation notice it
  // and release the lease.
  Step();
  EXPECT_FALSE(conversation_->OwnsSpeechMouth()) << "released once Completed";
  EXPECT_EQ(Face().SpeechMouthWeight(), 0.0F);
  EXPECT_EQ(Core().Lifecycle(), RealtimeLifecycle::Active) << "its own release does not end the session";
  // The diagnostic keeps the value set at the start even while the session is Active; Lifecycle()
  // tells the two apart.
  EXPECT_EQ(conversation_->Diagnostic(), "SESSION_STARTING");

  // Barge-in interrupts the next reply and gives the mouth back at once.
  Reply("resp-2", 2400);
  Step();
  ASSERT_TRUE(conversation_->OwnsSpeechMouth());
  // No frame runs between this call and the checks, so the lease must be given back within the
  // call itself.
  EXPECT_TRUE(conversation_->ProcessedSpeechStarted(Core().CaptureLease()));
  EXPECT_FALSE(conversation_->OwnsSpeechMouth());
  EXPECT_EQ(Core().PlaybackPhase(), RealtimePlaybackPhase::Interrupted);
  Step();
  EXPECT_FALSE(Face().SpeechMouthOwned());
  EXPECT_EQ(Core().Lifecycle(), RealtimeLifecycle::Active);
}

TEST_F(PetConversationTest, LosingTheSpeechMouthEndsTheSession) {
  struct Case {
    const char* name;
    std::function<void(PetConversationTest&)> take;  // after the reply began
    // Picks the moment of the take. False: before the reply is created, so the conversation's own
    // attempt in Step() is turned down. True: after that step, when it already holds the lease.
    bool acquiredFirst;
    // Only the rejected attempt writes a diagnostic of its own. A lease taken away later ends the
    // session but leaves SESSION_STARTING standing.
    const char* diagnostic;
  };
  // Only its address matters, as the identity of the rival owner; the value is never used.
  int other = 0;
  const Case cases[] = {
      {"someone else holds it when the reply begins",
       [&](PetConversationTest& t) { ASSERT_TRUE(t.Face().TryAcquireSpeechMouth(&other, [] { return 0.5F; })); }, false,
       "SPEECH_MOUTH_LEASE_REJECTED"},
      {"the expression player takes it away", [](PetConversationTest& t) { t.Face().CancelSpeechMouth(); }, true,
       "SESSION_STARTING"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case configures and starts; the next one only starts again, since a second
    // configuration would be refused.
    if (!conversation_->Configured()) {
      Activate();
    } else {
      ASSERT_TRUE(conversation_->StartAuthorizedSession(true, true));
      Confirm();
    }
    if (!c.acquiredFirst) c.take(*this);
    Receive(realtime::testing::ResponseCreated(Id(), "resp-" + Id()));
    Step();
    if (c.acquiredFirst) {
      ASSERT_TRUE(conversation_->OwnsSpeechMouth());
      c.take(*this);
    }
    // No frame has run since the second case's take, so losing the lease must end the session at
    // once.
    EXPECT_FALSE(conversation_->OwnsSpeechMouth());
    EXPECT_EQ(Core().Lifecycle(), RealtimeLifecycle::Inactive)
        << realtime::DiagnosticName(Core().LastDiagnostic());
    EXPECT_EQ(conversation_->Diagnostic(), c.diagnostic);
    // Frees the rival's hold from the first case; otherwise the next case could not acquire the
    // mouth.
    Face().ReleaseSpeechMouth(&other);
  }
}

TEST_F(PetConversationTest, PauseFocusLossAndDisablingStopTheSession) {
  struct Case {
    const char* name;
    std::function<void(PetConversationTest&)> leave;
    std::function<void(PetConversationTest&)> back;
  };
  const Case cases[] = {
      {"the application pauses", [](PetConversationTest& t) { t.stage_.engine.SetApplicationPause(true); },
       [](PetConversationTest& t) { t.stage_.engine.SetApplicationPause(false); }},
      {"the application loses focus", [](PetConversationTest& t) { t.stage_.engine.SetApplicationFocus(false); },
       [](PetConversationTest& t) { t.stage_.engine.SetApplicationFocus(true); }},
      {"the component is disabled", [](PetConversationTest& t) { t.conversation_->set_enabled(false); },
       [](PetConversationTest& t) { t.conversation_->set_enabled(true); }},
  };
  ASSERT_TRUE(Configure());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Succeeds on each pass without a new configuration. It would be rejected if the previous
    // return had reopened a session by itself.
    ASSERT_TRUE(conversation_->StartAuthorizedSession(true, true));
    Confirm();
    Receive(realtime::testing::ResponseCreated(Id(), "resp-" + Id()));
    Step();
    ASSERT_TRUE(conversation_->OwnsSpeechMouth());
    // The checks follow with no step between, so the stop must happen within the event, not in a
    // later frame.
    c.leave(*this);
    EXPECT_EQ(Core().Lifecycle(), RealtimeLifecycle::Inactive);
    EXPECT_EQ(conversation_->Diagnostic(), "CONFIGURED_STOPPED");
    EXPECT_FALSE(conversation_->OwnsSpeechMouth());
    EXPECT_FALSE(Face().SpeechMouthOwned());
    c.back(*this);
    Step();
  }
}

TEST_F(PetConversationTest, ANewAuthorisationAfterAFaultOpensAFreshSession) {
  Activate();
  const std::int64_t first = Core().SessionEpoch();
  struct Case {
    const char* name;
    std::function<void(PetConversationTest&)> fault;
    // The state the fault leaves behind. Both Faulted and Suspended must allow a new start without
    // configuring again.
    RealtimeLifecycle left;
  };
  const Case cases[] = {
      {"the gateway dropped the connection",
       [](PetConversationTest& t) { t.Core().Disconnected(t.Core().SessionEpoch()); }, RealtimeLifecycle::Faulted},
      {"the service reported an error",
       [](PetConversationTest& t) { t.Receive(realtime::testing::ServiceError(t.Id())); }, RealtimeLifecycle::Faulted},
      {"the listener paused the output",
       [](PetConversationTest& t) {
         // The pause is global to the engine's listener, so it is lifted in the same function; the
         // step before that is the frame in which the conversation meets the paused output.
         engine::AudioListener::set_pause(true);
         t.Receive(realtime::testing::ResponseCreated(t.Id(), "resp-paused"));
         t.Step();
         engine::AudioListener::set_pause(false);
       },
       RealtimeLifecycle::Suspended},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.fault(*this);
    ASSERT_EQ(Core().Lifecycle(), c.left) << realtime::DiagnosticName(Core().LastDiagnostic());
    EXPECT_TRUE(conversation_->StartAuthorizedSession(true, true));
    EXPECT_EQ(conversation_->Diagnostic(), "SESSION_STARTING");
    EXPECT_EQ(Core().Lifecycle(), RealtimeLifecycle::Connecting);
    // Compared with the first session's epoch, not with that of the previous case.
    EXPECT_GT(Core().SessionEpoch(), first);
    Confirm();
    ASSERT_EQ(Core().Lifecycle(), RealtimeLifecycle::Active);
  }
}

TEST_F(PetConversationTest, DestructionGivesTheMouthBackAndDropsTheSession) {
  Activate();
  Receive(realtime::testing::ResponseCreated(Id(), "resp-1"));
  Step();
  ASSERT_TRUE(conversation_->OwnsSpeechMouth());
  // Fetched beforehand, because the conversation can no longer be asked for its player once
  // destroyed.
  const auto player = conversation_->Player();
  engine::Object::DestroyImmediate(conversation_);
  EXPECT_FALSE(Face().SpeechMouthOwned());
  EXPECT_FALSE(Actor().IsHostMouthBoundTo(player.get()));
  EXPECT_EQ(Actor().Mouth(), 0.0F);
  // Drops whatever was sent up to and during the destruction, so that only a message from the
  // following frame could fail the check.
  transport_->sent.clear();
  Step();
  EXPECT_TRUE(transport_->sent.empty()) << "nothing runs once the conversation is gone";
}

}  // namespace
}  // namespace oxu::pet
