/*
 * Drives one session core through starting, resuming, muting, suspension, ending and failure, and
 * checks the lifecycle, diagnostic and epochs it reports. The transport, capture and playback
 * fakes write into one log, so comparing a single vector pins the order of calls across all three.
 * Service events are fed in as JSON through Receive, and time moves only when a test assigns
 * clock.now. Table tests build a new core for each row, but the fakes, clock and log outlive that
 * rebuild, so leftovers from the row before have to be undone by hand.
 */
#include <cmath>
#include <functional>

#include "platform/engine/base/errors.h"
#include "session_fixture.h"

namespace oxu::realtime::testing {
namespace {

using L = RealtimeLifecycle;
using D = RealtimeDiagnostic;

// The whole vector is compared because order is the point: playback is cleared and capture
// switched off under lease (1,1) before the transport opens, and the closed gate is applied only
// once Open has returned.
TEST_F(SessionCoreTest, FirstStartOpensEpochOneInOrder) {
  core->SetEnvironment(true, true);
  ASSERT_TRUE(core->Start());
  EXPECT_EQ(core->SessionEpoch(), 1);
  EXPECT_EQ(core->CaptureLease(), (RealtimeCaptureLease{1, 1}));
  EXPECT_EQ(core->Lifecycle(), L::Connecting);
  EXPECT_EQ(core->PlaybackPhase(), RealtimePlaybackPhase::Interrupted);
  EXPECT_EQ(log.calls, (std::vector<std::string>{"playback.StopAndClear", "capture.SetCaptureEnabled(false,(1,1))",
                                                 "transport.Open(1)", "transport.ApplyCaptureGate((1,1),false)"}));
  // Connecting already counts as started, so a second Start is refused, and Resume has no ended
  // session to pick up.
  EXPECT_FALSE(core->Start());
  EXPECT_FALSE(core->Resume());
}

// Each row breaks one precondition of Start. A refusal may set the diagnostic, but it must leave
// the epoch at 0 and reach no collaborator.
TEST_F(SessionCoreTest, StartRefusalsChangeNothing) {
  struct Case {
    const char* name;
    // Takes the fixture by reference because some rows call Build, which replaces core. Those rows
    // set the environment again on the new core.
    std::function<void(SessionCoreTest&)> arrange;
    D diagnostic;
  };
  const Case cases[] = {
      {"background", [](SessionCoreTest& t) { t.core->SetEnvironment(false, true); }, D::PrivacyGateClosed},
      {"no microphone permission", [](SessionCoreTest& t) { t.core->SetEnvironment(true, false); }, D::PrivacyGateClosed},
      {"4097-unit instructions", [](SessionCoreTest& t) { t.Build(ValidatedAec(), Text(4097, u'x')); t.core->SetEnvironment(true, true); }, D::InvalidConfiguration},
      {"blank instructions", [](SessionCoreTest& t) { t.Build(ValidatedAec(), u"   "); t.core->SetEnvironment(true, true); }, D::InvalidConfiguration},
      {"instructions with an unpaired surrogate",
       [](SessionCoreTest& t) { t.Build(ValidatedAec(), u"x\xD800"); t.core->SetEnvironment(true, true); }, D::InvalidConfiguration},
      {"simulated AEC in production",
       [](SessionCoreTest& t) { t.Build(RealtimeAecCapability{RealtimeAecKind::Simulated, true, true, u"v"}); t.core->SetEnvironment(true, true); },
       D::AecNotValidated},
      {"no AEC statement", [](SessionCoreTest& t) { t.Build(std::nullopt); t.core->SetEnvironment(true, true); }, D::AecNotValidated},
      {"clock NaN", [](SessionCoreTest& t) { t.clock.now = std::nan(""); }, D::ClockInvalid},
      {"clock -1", [](SessionCoreTest& t) { t.clock.now = -1; }, D::ClockInvalid},
      {"clock infinite", [](SessionCoreTest& t) { t.clock.now = INFINITY; }, D::ClockInvalid},
  };
  for (const auto& c : cases) {
    Build();
    core->SetEnvironment(true, true);
    // The clock rows leave NaN, -1 or infinity behind and Build does not touch the clock, so it is
    // put back to a valid reading here.
    clock.now = 100;
    // Cleared before arrange, so the emptiness check below covers the calls made by arrange as
    // well as those made by Start.
    log.Clear();
    c.arrange(*this);
    EXPECT_FALSE(core->Start()) << c.name;
    EXPECT_EQ(core->LastDiagnostic(), c.diagnostic) << c.name;
    EXPECT_EQ(core->Lifecycle(), L::Inactive) << c.name;
    EXPECT_EQ(core->SessionEpoch(), 0) << c.name;
    EXPECT_TRUE(log.calls.empty()) << c.name;
  }
}

TEST_F(SessionCoreTest, ResumeOnlyFromEndedStates) {
  core->SetEnvironment(true, true);
  EXPECT_FALSE(core->Resume());  // Inactive
  ASSERT_TRUE(core->Start());
  EXPECT_FALSE(core->Resume());  // Connecting
  Receive(SessionCreated("a"));
  // Voice and instructions repeat what the fixture built the core with. The steps of Activate are
  // written out here so that Resume can be tried between them.
  Receive(SessionUpdated("b", u"fixture-clone", RealtimeSessionCore::DefaultInstructions));
  ASSERT_EQ(core->Lifecycle(), L::Active);
  EXPECT_FALSE(core->Resume());
  // The three ends lead to Muted, Suspended and Faulted in turn. Only the first acts on an Active
  // session; the later two hit the Connecting session that the previous Resume left behind.
  for (auto end : {std::function<void()>([&] { core->Mute(RealtimeMutePolicy::StopPlayback); }),
                   std::function<void()>([&] { core->SetEnvironment(false, true); }),
                   std::function<void()>([&] { Receive(ServiceError("x" + NextId())); })}) {
    end();
    const auto ended = core->Lifecycle();
    EXPECT_TRUE(ended == L::Muted || ended == L::Suspended || ended == L::Faulted);
    // Needed after the second end, which withdrew the foreground; for the other two it repeats the
    // values already set.
    core->SetEnvironment(true, true);
    // Read after the end, not before it, because ending can move the epoch too, as End does on an
    // inactive core. Only the single step made by Resume is measured.
    const auto epoch = core->SessionEpoch();
    EXPECT_TRUE(core->Resume()) << static_cast<int>(ended);
    EXPECT_EQ(core->SessionEpoch(), epoch + 1);
    EXPECT_EQ(core->LastDiagnostic(), D::None);
    EXPECT_EQ(core->Lifecycle(), L::Connecting);
  }
}

// The calls carry lease (0,1): the capture epoch has already advanced while the session epoch is
// still 0. The session epoch then moves to 1, which gives the final lease (1,1). Unlike at Start,
// playback is cleared last.
TEST_F(SessionCoreTest, EndOnInactiveStillRevokesAndCloses) {
  core->End();
  EXPECT_EQ(core->SessionEpoch(), 1);
  EXPECT_EQ(core->CaptureLease(), (RealtimeCaptureLease{1, 1}));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"capture.SetCaptureEnabled(false,(0,1))",
                                                 "transport.ApplyCaptureGate((0,1),false)", "transport.Close(0)",
                                                 "playback.StopAndClear"}));
  EXPECT_EQ(core->Lifecycle(), L::Inactive);
  EXPECT_FALSE(core->CanCapture());
}

TEST_F(SessionCoreTest, ConnectTimeoutIsStrictlyAfterTenSeconds) {
  core->SetEnvironment(true, true);
  ASSERT_TRUE(core->Start());
  // Start read the clock at 100.0, so this is exactly ten seconds later and must not time out yet;
  // 110.5 is the first reading here beyond the limit.
  clock.now = 110.0;
  core->Tick();
  EXPECT_EQ(core->Lifecycle(), L::Connecting);
  clock.now = 110.5;
  core->Tick();
  EXPECT_EQ(core->Lifecycle(), L::Faulted);
  EXPECT_EQ(core->LastDiagnostic(), D::ConnectionTimeout);
}

TEST_F(SessionCoreTest, ClockGoingBackwardsOrInvalidFaults) {
  // 99.0 is a usable time in itself and fails only because it lies before the 100 seen while
  // activating. The other two are invalid whatever came before.
  for (double bad : {99.0, std::nan(""), double{INFINITY}}) {
    Build();
    // Must come before Activate: the previous round left a bad reading in the clock, and Start
    // refuses NaN and infinity.
    clock.now = 100;
    Activate();
    clock.now = bad;
    core->Tick();
    EXPECT_EQ(core->Lifecycle(), L::Faulted) << bad;
    EXPECT_EQ(core->LastDiagnostic(), D::ClockInvalid) << bad;
  }
}

// An exception from the clock is not turned into a diagnostic, unlike an invalid reading. It
// leaves Start and Tick unhandled, and the lifecycle stays as it was.
TEST_F(SessionCoreTest, ClockExceptionsPassToTheCallerAndChangeNothing) {
  core->SetEnvironment(true, true);
  clock.throwNext = true;
  EXPECT_THROW(core->Start(), std::runtime_error);
  EXPECT_EQ(core->Lifecycle(), L::Inactive);
  EXPECT_TRUE(log.calls.empty());
  // Succeeds without any reset because the clock drops throwNext as it throws, which also shows
  // that the failed Start left the core startable.
  ASSERT_TRUE(core->Start());
  clock.throwNext = true;
  EXPECT_THROW(core->Tick(), std::runtime_error);
  EXPECT_EQ(core->Lifecycle(), L::Connecting);
}

TEST_F(SessionCoreTest, CollaboratorFailuresDuringOpenAndStop) {
  struct Case {
    const char* name;
    std::function<void(SessionCoreTest&)> arrange;
    L lifecycle;
    D diagnostic;
  };
  // The capture row uses throwAlways because opening only ever switches capture off; throwOnEnable
  // would not fire on that call.
  const Case cases[] = {
      {"transport open throws", [](SessionCoreTest& t) { t.transport.throwOnOpen = true; }, L::Faulted, D::TransportFailure},
      {"capture throws during the open", [](SessionCoreTest& t) { t.capture.throwAlways = true; }, L::Faulted, D::CaptureFailure},
      {"playback stop fails at open", [](SessionCoreTest& t) { t.playback.throwOnStop = true; }, L::Faulted, D::PlaybackFailure},
  };
  // Build keeps the same fakes, so without this the throwOnOpen of the first row would still be
  // set in the second.
  const auto reset = [&] { transport.throwOnOpen = capture.throwAlways = playback.throwOnStop = false; };
  for (const auto& c : cases) {
    reset();
    Build();
    core->SetEnvironment(true, true);
    c.arrange(*this);
    EXPECT_FALSE(core->Start()) << c.name;
    EXPECT_EQ(core->Lifecycle(), c.lifecycle) << c.name;
    EXPECT_EQ(core->LastDiagnostic(), c.diagnostic) << c.name;
  }
  // A close that throws faults even an End.
  reset();
  Build();
  Activate();
  transport.throwOnClose = true;
  core->End();
  EXPECT_EQ(core->Lifecycle(), L::Faulted);
  EXPECT_EQ(core->LastDiagnostic(), D::TransportFailure);
}

// The two halves withdraw different flags: the Active session loses the second one, microphone
// permission, and the Muted session loses the first, the foreground. Mute is called straight after
// Resume, so it also works on a session that is still Connecting.
TEST_F(SessionCoreTest, LosingForegroundSuspendsStartedAndMutedSessions) {
  Activate();
  core->SetEnvironment(true, false);
  EXPECT_EQ(core->Lifecycle(), L::Suspended);
  EXPECT_EQ(core->LastDiagnostic(), D::PrivacyGateClosed);
  core->SetEnvironment(true, true);
  EXPECT_EQ(core->Lifecycle(), L::Suspended);  // restoring never reopens
  ASSERT_TRUE(core->Resume());
  core->Mute(RealtimeMutePolicy::StopPlayback);
  ASSERT_EQ(core->Lifecycle(), L::Muted);
  core->SetEnvironment(false, true);
  EXPECT_EQ(core->Lifecycle(), L::Suspended);
}

TEST_F(SessionCoreTest, DisconnectionOfTheCurrentEpochOnly) {
  Activate();
  // Activate leaves a new core at epoch 1, so this reports the loss of epoch 0, which must be
  // ignored as stale.
  core->Disconnected(core->SessionEpoch() - 1);
  EXPECT_EQ(core->Lifecycle(), L::Active);
  core->Disconnected(core->SessionEpoch());
  EXPECT_EQ(core->Lifecycle(), L::Faulted);
  EXPECT_EQ(core->LastDiagnostic(), D::TransportFailure);
}

TEST_F(SessionCoreTest, ConstructionChecksCollaboratorsInOrder) {
  // The core is destroyed as soon as the lambda returns; only whether its constructor throws, and
  // with what text, matters.
  const auto make = [&](IRealtimeTransport* t, IRealtimeCaptureControl* c, IRealtimePlaybackControl* p, IRealtimeClock* k,
                        int capacity = 48000) {
    RealtimeSessionCore made(t, c, p, k, FixtureVoice(), ValidatedAec(), RealtimeUsage::Production, u"x", capacity);
  };
  // Gives the text of an ArgumentException, or "none" when nothing is thrown, so a missing check
  // fails the search for the parameter name. Other exception types pass through and fail the test.
  const auto message = [&](auto call) {
    try {
      call();
    } catch (const engine::ArgumentException& e) {
      return std::string(e.what());
    }
    return std::string("none");
  };
  // With all four pointers null the message must name the transport, and with three null the
  // capture, which pins the order of those checks. The later calls have one bad argument each.
  EXPECT_NE(message([&] { make(nullptr, nullptr, nullptr, nullptr); }).find("'transport'"), std::string::npos);
  EXPECT_NE(message([&] { make(&transport, nullptr, nullptr, nullptr); }).find("'capture'"), std::string::npos);
  EXPECT_NE(message([&] { make(&transport, &capture, nullptr, &clock); }).find("'playback'"), std::string::npos);
  EXPECT_NE(message([&] { make(&transport, &capture, &playback, nullptr); }).find("'clock'"), std::string::npos);
  EXPECT_NE(message([&] { make(&transport, &capture, &playback, &clock, 0); }).find("'capacitySamples'"), std::string::npos);
  EXPECT_TRUE(core->HasHostAttestedDeviceAec());
  // The same device-validated capability is passed as in SetUp, yet it does not count as attested
  // under OfflineSimulation.
  Build(ValidatedAec(), u"x", RealtimeUsage::OfflineSimulation);
  EXPECT_FALSE(core->HasHostAttestedDeviceAec());
}

}  // namespace
}  // namespace oxu::realtime::testing
