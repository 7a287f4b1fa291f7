/*
 * Runs whole voice conversations against a loopback gateway on a real socket, with faults and TLS
 * set through the gateway's options. A test starts the gateway, builds a rig on its port and steps
 * frames until a condition holds or the time is up. The thread baseline must be taken after the
 * gateway starts and before the rig exists, so that the final count shows just what the rig left
 * behind. The address checks at the end drive the transport and wire directly, without a rig.
 */
#include <gtest/gtest.h>

#include "live_voice_rig.h"
#include "pet/realtime/records/diagnostic.h"

namespace oxu::realtime::testing {
namespace {

using loopback::GatewayFault;
using L = RealtimeLifecycle;
using D = RealtimeDiagnostic;
using P = RealtimePlaybackPhase;

// The size check is there for a missing or cut-off recording, which would otherwise appear much
// later as a conversation that doesn't finish. It records a failure but still returns the data.
std::vector<std::uint8_t> Speech(const char* path) {
  auto pcm = capture::PcmFileCapture::ReadFile(path);
  EXPECT_GT(pcm.size(), 16000u) << path;
  return pcm;
}

loopback::GatewayOptions Options(GatewayFault fault = GatewayFault::None, int delayMs = 0) {
  loopback::GatewayOptions options;
  options.ReplyPcm = Speech(OXU_REPLY_PCM);
  // The conversation test relies on this length when it works out how much audio must have been
  // sent.
  options.TurnMilliseconds = 600;
  options.Fault = fault;
  options.DelayMs = delayMs;
  return options;
}

// A gateway serving wss with the build's test certificate for "localhost".
loopback::GatewayOptions TlsOptions() {
  loopback::GatewayOptions options = Options();
  options.TlsCertificateFile = OXU_TEST_CERT;
  options.TlsPrivateKeyFile = OXU_TEST_KEY;
  return options;
}

// Everything a session holds is gone: connection, its thread, queued and buffered audio, clips.
void ExpectNothingLeft(LiveVoiceRig& rig, loopback::LoopbackSpeechGateway& gateway, std::size_t baselineThreads,
                       const std::string& name) {
  // Ending the session comes first, while the rig is still alive, so the counts show what End()
  // releases and not what the destructors clean up.
  rig.core.End();
  EXPECT_FALSE(rig.wire.HasSession()) << name;
  EXPECT_FALSE(rig.transport.Connected()) << name;
  EXPECT_EQ(rig.transport.PendingInboundCount(), 0u) << name;
  EXPECT_EQ(rig.core.PendingInputBytes(), 0u) << name;
  EXPECT_EQ(rig.core.BufferedOutputSamples(), 0) << name;
  EXPECT_EQ(rig.player.ScheduledChunks(), 0u) << name;
  EXPECT_EQ(rig.output.SourceCount(), 0u) << name;
  EXPECT_EQ(rig.output.ClipCount(), 0u) << name;
  EXPECT_EQ(rig.player.Mouth(), 0.0f) << name;
  // The gateway learns of the close a little later than the client, so this waits up to 200 times
  // 10 ms, or 2 seconds, before the count is checked.
  for (int i = 0; i < 200 && gateway.Stats().OpenConnections > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(gateway.Stats().OpenConnections, 0) << name;
  // Compared last, after the connection is gone; a thread still winding down would make the count
  // too high.
  EXPECT_EQ(ThreadCount(), baselineThreads) << name;
}

TEST(LiveVoiceTest, ConversationOverARealSocket) {
  loopback::LoopbackSpeechGateway gateway(Options());
  const int port = gateway.Start();
  const std::size_t baseline = ThreadCount();
  LiveVoiceRig rig(port, Speech(OXU_CAPTURE_PCM));
  ASSERT_TRUE(rig.Start());
  // Start() only begins the session. It takes frames to carry the confirmation from the gateway to
  // the core, so the state can't be Active yet.
  EXPECT_EQ(rig.core.Lifecycle(), L::Connecting);
  EXPECT_EQ(rig.wire.LastError(), "");

  ASSERT_TRUE(rig.RunUntil([&] { return rig.core.Lifecycle() == L::Active; }, 5.0)) << DiagnosticName(rig.core.LastDiagnostic());
  EXPECT_EQ(gateway.Stats().SessionUpdates, 1);
  EXPECT_TRUE(rig.transport.CaptureEnabled());

  // The condition runs before each frame and once more at the end, so the list begins with the
  // mouth before the reply and ends with it after the last frame.
  std::vector<float> mouth;
  bool replied = rig.RunUntil(
      [&] {
        mouth.push_back(rig.player.Mouth());
        // sawPlaying stays set once playback has been seen, so both parts together mean that a
        // reply started and then finished.
        return rig.sawPlaying && rig.core.PlaybackPhase() == P::Completed;
      },
      20.0);
  ASSERT_TRUE(replied) << DiagnosticName(rig.core.LastDiagnostic()) << " " << rig.player.LastError();
  EXPECT_EQ(rig.core.Lifecycle(), L::Active);
  EXPECT_EQ(rig.core.LastDiagnostic(), D::None);
  EXPECT_EQ(rig.player.LastError(), "");
  const auto stats = gateway.Stats();
  EXPECT_EQ(stats.RepliesSent, 1);
  // 600 ms at 32 bytes per millisecond is 19,200 bytes, the least that a full turn needs. The next
  // check makes sure no 16-bit sample was cut in half.
  EXPECT_GE(stats.AppendedBytes, 600 * 32);
  EXPECT_EQ(stats.AppendedBytes % 2, 0);
  // The mouth opened with the reply and closed again once it had played.
  EXPECT_GT(rig.peakMouth, 0.3f);
  EXPECT_EQ(mouth.front(), 0.0f);
  EXPECT_EQ(mouth.back(), 0.0f);
  // Searching from the loudest point onwards leaves out the closed mouth before the reply, which
  // would meet the limit by itself.
  const auto peak = std::max_element(mouth.begin(), mouth.end());
  EXPECT_LT(*std::min_element(peak, mouth.end()), 0.01f);

  ExpectNothingLeft(rig, gateway, baseline, "conversation");
}

// The core and the transport keep separate diagnostics, and the rows say which layer noticed the
// fault. A malformed event gets through the transport and is refused by the core; an oversized one
// is stopped in the transport, and the core just sees a failed connection. A duplicate event id is
// noted, but the session carries on.
TEST(LiveVoiceTest, InjectedFaultsEndWithTheirCodes) {
  struct Case {
    const char* name;
    GatewayFault fault;
    // Real milliseconds, not host clock time: a delay of 1500 at ten times the speed is 15 seconds
    // to the core, past its 10-second wait.
    int delayMs;
    std::optional<bool> startOpens;  // nothing: either (the close may land while the wire opens)
    L lifecycle;
    D coreDiagnostic;
    D transportDiagnostic;
  };
  // The host clock runs ten times faster here, so that the 10 s confirmation wait takes one second.
  const Case cases[] = {
      {"confirmation dropped", GatewayFault::DropConfirmation, 0, true, L::Faulted, D::ConnectionTimeout, D::None},
      {"events delayed past the wait", GatewayFault::Delay, 1500, true, L::Faulted, D::ConnectionTimeout, D::None},
      {"malformed event", GatewayFault::MalformedEvent, 0, true, L::Faulted, D::InvalidMessage, D::None},
      {"oversized event", GatewayFault::OversizedEvent, 0, true, L::Faulted, D::TransportFailure, D::InvalidMessage},
      {"duplicate event id", GatewayFault::DuplicateEventIds, 0, true, L::Active, D::DuplicateEvent, D::None},
      {"early close", GatewayFault::EarlyClose, 0, std::nullopt, L::Faulted, D::TransportFailure, D::TransportFailure},
      {"service error", GatewayFault::ServiceError, 0, true, L::Faulted, D::ServiceError, D::None},
      {"another sub-protocol", GatewayFault::WrongProtocol, 0, false, L::Faulted, D::TransportFailure, D::TransportFailure},
  };
  for (const auto& c : cases) {
    loopback::LoopbackSpeechGateway gateway(Options(c.fault, c.delayMs));
    const int port = gateway.Start();
    const std::size_t baseline = ThreadCount();
    {
      LiveVoiceRig rig(port, Speech(OXU_CAPTURE_PCM), 10.0);
      const bool opened = rig.Start();
      if (c.startOpens) {
        EXPECT_EQ(opened, *c.startOpens) << c.name;
      }
      const bool settled = rig.RunUntil(
          [&] {
            // A session that survives its fault is Active long before the reply is over, so the
            // lifecycle alone would end the wait too early.
            if (c.lifecycle == L::Active) return rig.core.PlaybackPhase() == P::Completed && rig.sawPlaying;
            return rig.core.Lifecycle() == c.lifecycle;
          },
          8.0);
      EXPECT_TRUE(settled) << c.name << ": " << DiagnosticName(rig.core.LastDiagnostic());
      EXPECT_EQ(rig.core.Lifecycle(), c.lifecycle) << c.name;
      EXPECT_EQ(rig.core.LastDiagnostic(), c.coreDiagnostic)
          << c.name << ": " << DiagnosticName(rig.core.LastDiagnostic());
      EXPECT_EQ(rig.transport.LastDiagnostic(), c.transportDiagnostic)
          << c.name << ": " << DiagnosticName(rig.transport.LastDiagnostic());
      ExpectNothingLeft(rig, gateway, baseline, c.name);
    }
  }
}

// At normal clock speed 30 ms is far below the confirmation wait, so the same kind of fault that
// ends a session above must leave no diagnostic here.
TEST(LiveVoiceTest, ShortDelaysOnlySlowTheConversation) {
  loopback::LoopbackSpeechGateway gateway(Options(GatewayFault::Delay, 30));
  const int port = gateway.Start();
  LiveVoiceRig rig(port, Speech(OXU_CAPTURE_PCM));
  ASSERT_TRUE(rig.Start());
  EXPECT_TRUE(rig.RunUntil([&] { return rig.sawPlaying && rig.core.PlaybackPhase() == P::Completed; }, 25.0))
      << DiagnosticName(rig.core.LastDiagnostic()) << " " << rig.player.LastError();
  EXPECT_EQ(rig.core.LastDiagnostic(), D::None);
}

TEST(LiveVoiceTest, ConversationOverVerifiedTls) {
  loopback::LoopbackSpeechGateway gateway(TlsOptions());
  const int port = gateway.Start();
  RealtimeHostSettings settings = RealtimeHostSettings::Loopback(port);
  // The host has to be the name "localhost", since the certificate is issued for it; the numeric
  // address is one of the refused cases in the next test.
  settings.Endpoint = "wss://localhost:" + std::to_string(port) + "/jevo-loopback-v1";
  settings.AllowSyntheticLoopback = false;
  // The rig hands this file to the wire, which needs it to verify the test certificate.
  settings.CaFile = OXU_TEST_CA;
  LiveVoiceRig rig(settings, Speech(OXU_CAPTURE_PCM));
  ASSERT_TRUE(rig.Start()) << rig.wire.LastError();
  EXPECT_TRUE(rig.RunUntil([&] { return rig.sawPlaying && rig.core.PlaybackPhase() == P::Completed; }, 20.0))
      << DiagnosticName(rig.core.LastDiagnostic());
  EXPECT_EQ(gateway.Stats().RepliesSent, 1);
}

TEST(LiveVoiceTest, SecureAddressesNeedTheChainAndTheNameAndNeverFallBack) {
  loopback::LoopbackSpeechGateway tlsGateway(TlsOptions());
  const int tlsPort = tlsGateway.Start();
  loopback::LoopbackSpeechGateway plainGateway(Options());
  const int plainPort = plainGateway.Start();
  struct Case {
    const char* name;
    std::string endpoint;
    std::string caFile;
  };
  const Case cases[] = {
      {"untrusted chain (system store)", "wss://localhost:" + std::to_string(tlsPort) + "/jevo-loopback-v1", ""},
      {"name not in the certificate", "wss://127.0.0.1:" + std::to_string(tlsPort) + "/jevo-loopback-v1", OXU_TEST_CA},
      {"plain server behind a wss address", "wss://localhost:" + std::to_string(plainPort) + "/jevo-loopback-v1", OXU_TEST_CA},
  };
  for (const auto& c : cases) {
    RealtimeHostSettings settings = RealtimeHostSettings::Loopback(tlsPort);
    settings.Endpoint = c.endpoint;
    settings.AllowSyntheticLoopback = false;
    RealtimeWebSocketWire wire(c.caFile);
    RealtimeGatewayTransport transport(settings.Gateway(), &wire);
    // Open() must throw and also leave a diagnostic, and the wire must hold no half-open session
    // afterwards.
    EXPECT_THROW(transport.Open(1), std::exception) << c.name;
    EXPECT_EQ(transport.LastDiagnostic(), D::TransportFailure) << c.name;
    // The word shows that the attempt failed in the TLS step and not, for example, because nothing
    // was listening on the port.
    EXPECT_NE(wire.LastError().find("tls"), std::string::npos) << c.name << ": " << wire.LastError();
    EXPECT_FALSE(wire.HasSession()) << c.name;
  }
  // Neither gateway received a session update, so no settings went out over an unverified or plain
  // connection.
  EXPECT_EQ(tlsGateway.Stats().SessionUpdates + plainGateway.Stats().SessionUpdates, 0);

  // Plain ws to any other address is refused before a socket is opened.
  RealtimeHostSettings other = RealtimeHostSettings::Loopback(plainPort);
  other.Endpoint = "ws://localhost:" + std::to_string(plainPort) + "/jevo-loopback-v1";
  RealtimeWebSocketWire refused;
  RealtimeGatewayTransport unconfigured(other.Gateway(), &refused);
  EXPECT_THROW(unconfigured.Open(1), std::exception);
  // InvalidConfiguration, and not TransportFailure as above, shows that the address itself was
  // turned down.
  EXPECT_EQ(unconfigured.LastDiagnostic(), D::InvalidConfiguration);
  // The one connection comes from the wss attempt on the plain port, which was accepted as a
  // socket before TLS failed. The refused address adds none.
  EXPECT_EQ(plainGateway.Stats().AcceptedConnections, 1);
}

}  // namespace
}  // namespace oxu::realtime::testing
