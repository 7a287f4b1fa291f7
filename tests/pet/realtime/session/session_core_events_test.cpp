/*
 * Feeds service events to the session core and checks its lifecycle, diagnostics, playback token
 * and outgoing messages. A session goes from Start through session.created, which triggers the
 * configuration message, to a matching session.updated, which opens capture. After that, events
 * adopt, extend, interrupt or finish replies, with one current token deciding whose audio is
 * buffered. Some events are dropped with a diagnostic only, while others fault the session.
 */
#include "session_fixture.h"

namespace oxu::realtime::testing {
namespace {

using L = RealtimeLifecycle;
using D = RealtimeDiagnostic;
using P = RealtimePlaybackPhase;

TEST_F(SessionCoreTest, ConfigurationHandshake) {
  core->SetEnvironment(true, true);
  ASSERT_TRUE(core->Start());
  Receive(SessionUpdated("u0", u"fixture-clone", RealtimeSessionCore::DefaultInstructions));
  EXPECT_EQ(core->Lifecycle(), L::Connecting);  // before session.created: ignored
  EXPECT_TRUE(transport.sent.empty());
  Receive(SessionCreated("c1"));
  ASSERT_EQ(transport.sent.size(), 1u);
  EXPECT_EQ(transport.sent[0].kind, RealtimeOutboundKind::SessionUpdate);
  EXPECT_EQ(transport.sent[0].sequence, 0);
  // The configuration goes out under the first lease, (1,1), before capture is allowed, and takes
  // sequence 0; audio frames are numbered separately.
  EXPECT_EQ(transport.sent[0].lease, (RealtimeCaptureLease{1, 1}));
  Receive(SessionCreated("c2"));
  EXPECT_EQ(transport.sent.size(), 1u);  // a second creation sends nothing
  log.Clear();
  Receive(SessionUpdated("u1", u"fixture-clone", RealtimeSessionCore::DefaultInstructions));
  EXPECT_EQ(core->Lifecycle(), L::Active);
  EXPECT_TRUE(core->CanCapture());
  // The transport's gate opens before the microphone is enabled, so the first captured frame
  // already finds it open.
  EXPECT_EQ(log.calls, (std::vector<std::string>{"transport.ApplyCaptureGate((1,1),true)",
                                                 "capture.SetCaptureEnabled(true,(1,1))"}));
}

TEST_F(SessionCoreTest, ConfirmationMismatchesFault) {
  struct Case {
    const char* name;
    Text updated;
  };
  // Each case departs from the accepted confirmation in one respect, so each field is shown to be
  // compared on its own.
  const Case cases[] = {
      {"other session id", SessionUpdated("u", u"fixture-clone", RealtimeSessionCore::DefaultInstructions, u"sess-2")},
      {"other voice", SessionUpdated("u", u"other-voice", RealtimeSessionCore::DefaultInstructions)},
      {"other instructions", SessionUpdated("u", u"fixture-clone", u"hello")},
      {"other threshold", SessionUpdated("u", u"fixture-clone", RealtimeSessionCore::DefaultInstructions, FixtureSession, "0.6")},
  };
  for (const auto& c : cases) {
    Build();
    core->SetEnvironment(true, true);
    ASSERT_TRUE(core->Start());
    // Reusing the ids in each case is fine because Build gives every case a new core that has seen
    // none of them.
    Receive(SessionCreated("c"));
    Receive(c.updated);
    EXPECT_EQ(core->Lifecycle(), L::Faulted) << c.name;
    EXPECT_EQ(core->LastDiagnostic(), D::ConfigurationMismatch) << c.name;
  }
}

TEST_F(SessionCoreTest, MessageFaultsAndDrops) {
  struct Case {
    const char* name;
    Text json;
    L lifecycle;
    D diagnostic;
  };
  // The last case relies on activation having used evt-1. A duplicate and an unknown type leave
  // the session running; a malformed message and a service error do not.
  const Case cases[] = {
      {"invalid message", u"{", L::Faulted, D::InvalidMessage},
      {"unknown type", u"{\"type\":\"rate_limits.updated\"}", L::Active, D::UnexpectedEvent},
      {"service error", ServiceError("e-x"), L::Faulted, D::ServiceError},
      {"duplicate event id", SpeechStopped("evt-1"), L::Active, D::DuplicateEvent},
  };
  for (const auto& c : cases) {
    Build();
    Activate();
    Receive(c.json);
    EXPECT_EQ(core->Lifecycle(), c.lifecycle) << c.name;
    EXPECT_EQ(core->LastDiagnostic(), c.diagnostic) << c.name;
  }
  // The core of the last case is still active, so the wrong session epoch is the only reason this
  // fresh event is dropped.
  core->Receive(core->SessionEpoch() + 1, SpeechStopped("fresh"));
  EXPECT_EQ(core->LastDiagnostic(), D::StaleCallback);
}

TEST_F(SessionCoreTest, DuplicateEventHasNoOtherEffect) {
  Activate();
  Receive(ResponseCreated("dup", "resp-1"));
  const auto token = core->PlaybackToken();
  // The delta shares only its id with the event before it, not its type. The id alone marks it as
  // a duplicate, and its 100 samples never reach the buffer.
  Receive(AudioDeltaOf("dup", "resp-1", 100));
  EXPECT_EQ(core->LastDiagnostic(), D::DuplicateEvent);
  EXPECT_EQ(core->BufferedOutputSamples(), 0);
  EXPECT_EQ(core->PlaybackToken(), token);
}

TEST_F(SessionCoreTest, EventIdentifierCapacity) {
  Activate();  // two identifiers used
  // Ids 3 to 4096 add 4094 to the two already used, which fills the limit of 4096 exactly. The
  // next new id faults the session.
  for (int i = 3; i <= 4096; ++i) Receive(SpeechStopped("cap-" + std::to_string(i)));
  ASSERT_EQ(core->Lifecycle(), L::Active);
  Receive(SpeechStopped("cap-4097"));
  EXPECT_EQ(core->Lifecycle(), L::Faulted);
  EXPECT_EQ(core->LastDiagnostic(), D::CapacityReached);
}

TEST_F(SessionCoreTest, ResponseCapacity) {
  Activate();
  // Replies remain counted after a newer one replaces them, so the 257th distinct reply faults
  // although only one is current.
  for (int i = 1; i <= 256; ++i) Receive(ResponseCreated("rc-" + std::to_string(i), "resp-" + std::to_string(i)));
  ASSERT_EQ(core->Lifecycle(), L::Active);
  Receive(ResponseCreated("rc-257", "resp-257"));
  EXPECT_EQ(core->Lifecycle(), L::Faulted);
  EXPECT_EQ(core->LastDiagnostic(), D::CapacityReached);
}

TEST_F(SessionCoreTest, ReplyWhileUserSpeaksIsRecordedNotPlayed) {
  Activate();
  Receive(SpeechStarted("s1"));
  EXPECT_TRUE(core->UserSpeaking());
  Receive(ResponseCreated("r1", "resp-1"));
  // The audio of a reply that was not adopted is discarded, not kept for later.
  Receive(AudioDeltaOf("d1", "resp-1", 100));
  EXPECT_FALSE(core->PlaybackToken().NamesResponse());
  EXPECT_EQ(core->BufferedOutputSamples(), 0);
  Receive(SpeechStopped("s2"));
  // Being recorded blocks this reply for good: announcing it again after the user stops does not
  // adopt it, and only a new response id gets a token.
  Receive(ResponseCreated("r2", "resp-1"));  // already recorded: ignored
  EXPECT_FALSE(core->PlaybackToken().NamesResponse());
  Receive(ResponseCreated("r3", "resp-2"));
  EXPECT_EQ(core->PlaybackToken().ResponseId, u"resp-2");
  EXPECT_EQ(core->PlaybackPhase(), P::Buffering);
}

TEST_F(SessionCoreTest, RingOverflowAndForeignDeltas) {
  Activate();
  Reply("resp-1", 24000);
  // Audio for a reply other than the current one is ignored without a fault.
  Receive(AudioDeltaOf(NextId(), "resp-other", 100));
  EXPECT_EQ(core->BufferedOutputSamples(), 24000);
  EXPECT_EQ(core->Lifecycle(), L::Active);
  Receive(AudioDeltaOf(NextId(), "resp-1", 24000));
  EXPECT_EQ(core->BufferedOutputSamples(), 48000);
  // Two deltas of 24000 samples fill the 48000 sample buffer exactly, so one more sample overflows
  // it. The fault also discards what was buffered.
  Receive(AudioDeltaOf(NextId(), "resp-1", 1));
  EXPECT_EQ(core->Lifecycle(), L::Faulted);
  EXPECT_EQ(core->LastDiagnostic(), D::QueueOverflow);
  EXPECT_EQ(core->BufferedOutputSamples(), 0);
}

TEST_F(SessionCoreTest, BargeInStopsPlaybackAndNewReplyReplacesOld) {
  Activate();
  Reply("resp-1", 2400);
  const auto first = core->PlaybackToken();
  // Adopting a second reply, even before it has audio, invalidates the first token and drops its
  // 2400 unread samples.
  Reply("resp-2", 0);
  EXPECT_EQ(playback.invalidated.back(), first);
  EXPECT_EQ(core->BufferedOutputSamples(), 0);
  Receive(AudioDeltaOf(NextId(), "resp-2", 10));
  Receive(SpeechStarted(NextId()));
  EXPECT_EQ(core->PlaybackPhase(), P::Interrupted);
  EXPECT_FALSE(core->PlaybackToken().NamesResponse());
  EXPECT_EQ(core->BufferedOutputSamples(), 0);
}

TEST_F(SessionCoreTest, LocalSpeechNeedsGateLeaseAndCapability) {
  Activate();
  Reply("resp-1", 100);
  // An outdated lease is refused and the reply keeps playing. The same call with the current lease
  // interrupts it, as a speech event from the service does.
  EXPECT_FALSE(core->ProcessedLocalSpeechStarted({core->SessionEpoch(), core->CaptureLease().CaptureEpoch - 1}));
  EXPECT_TRUE(core->PlaybackToken().NamesResponse());
  EXPECT_TRUE(core->ProcessedLocalSpeechStarted(core->CaptureLease()));
  EXPECT_TRUE(core->UserSpeaking());
  EXPECT_FALSE(core->PlaybackToken().NamesResponse());
}

TEST_F(SessionCoreTest, CancelRules) {
  Activate();
  Reply("resp-1", 100);
  const auto token = core->PlaybackToken();
  // Both epochs match here, so the response id must be part of the comparison.
  EXPECT_FALSE(core->TryCancelResponse({token.SessionEpoch, token.PlaybackEpoch, u"resp-x"}));
  EXPECT_TRUE(core->TryCancelResponse(token));
  EXPECT_EQ(transport.sent.back().kind, RealtimeOutboundKind::ResponseCancel);
  EXPECT_EQ(transport.sent.back().json, u"{\"type\":\"response.cancel\"}");
  EXPECT_EQ(core->PlaybackPhase(), P::Interrupted);
  EXPECT_FALSE(core->TryCancelResponse(token));  // second cancel for the same reply

  Reply("resp-2", 100);
  const auto second = core->PlaybackToken();
  Receive(ResponseDone(NextId(), "resp-2", "completed"));
  // The reply's audio has not been read, but with generation finished there is nothing left for
  // the service to cancel.
  EXPECT_FALSE(core->TryCancelResponse(second));  // generation already complete
}

TEST_F(SessionCoreTest, ResponseEndingOtherThanCompletedStopsPlayback) {
  Activate();
  Reply("resp-1", 100);
  // Any buffered audio is dropped at once here, while a completed reply may still play out. The
  // session itself carries on.
  Receive(ResponseDone(NextId(), "resp-1", "cancelled"));
  EXPECT_EQ(core->PlaybackPhase(), P::Interrupted);
  EXPECT_EQ(core->BufferedOutputSamples(), 0);
  EXPECT_EQ(core->Lifecycle(), L::Active);
}

TEST_F(SessionCoreTest, PlaybackFailureDuringAdoptionFaults) {
  Activate();
  // Set only after activation, so that the exception comes from the stop made while adopting the
  // reply.
  playback.throwOnStop = true;
  Receive(ResponseCreated(NextId(), "resp-1"));
  EXPECT_EQ(core->Lifecycle(), L::Faulted);
  EXPECT_EQ(core->LastDiagnostic(), D::PlaybackFailure);
}

TEST_F(SessionCoreTest, CaptureFailureWhenConfirmationEnablesTheMicrophone) {
  core->SetEnvironment(true, true);
  ASSERT_TRUE(core->Start());
  // The failure is raised inside Receive when the confirmation enables capture; the core turns it
  // into a fault instead of passing it on.
  capture.throwOnEnable = true;
  Receive(SessionCreated("c"));
  Receive(SessionUpdated("u", u"fixture-clone", RealtimeSessionCore::DefaultInstructions));
  EXPECT_EQ(core->Lifecycle(), L::Faulted);
  EXPECT_EQ(core->LastDiagnostic(), D::CaptureFailure);
}

TEST_F(SessionCoreTest, RefusedConfigurationSendFaults) {
  core->SetEnvironment(true, true);
  ASSERT_TRUE(core->Start());
  // Start has sent nothing through this path yet, so the configuration message that answers
  // session.created is the one refused.
  transport.refuseSends = true;
  Receive(SessionCreated("c"));
  EXPECT_EQ(core->Lifecycle(), L::Faulted);
  EXPECT_EQ(core->LastDiagnostic(), D::TransportFailure);
}

}  // namespace
}  // namespace oxu::realtime::testing
