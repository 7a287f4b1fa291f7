/*
 * Checks which endpoint, voice, timeout and loopback permission together make a valid gateway
 * configuration. Most cases are rows of one table, each building a configuration and comparing
 * both its validity and its loopback classification; voices that are absent or not ready follow
 * separately.
 */
#include <gtest/gtest.h>

#include "pet/realtime/transport/gateway_configuration.h"
#include "tests/pet/realtime/session/session_fixture.h"

namespace oxu::realtime::testing {
namespace {

// Starts from the fixture voice and changes its kind, ids and enrollment target, so that it no
// longer passes for the fixture. The table relies on this: the loopback address that works with
// the fixture voice is refused with this one.
RealtimeVoiceBinding SystemVoice() {
  RealtimeVoiceBinding voice = FixtureVoice();
  voice.Kind = RealtimeVoiceKind::System;
  voice.EnrollmentTargetModel.reset();
  voice.VoiceId = u"production-voice";
  voice.WorkspaceId = u"workspace-7";
  return voice;
}

TEST(RealtimeGatewayConfigurationTest, ValidityTable) {
  struct Case {
    const char* endpoint;
    bool fixtureVoice;
    int timeout;
    bool allowLoopback;
    bool valid;
    // Separate from valid: the last row is recognised as loopback although its timeout of 0 makes
    // it invalid.
    bool loopback;
  };
  // Timeouts 1 and 5000 pass while 0 and 5001 fail. The loopback form is matched far more strictly
  // than the wss one: upper-case WSS is accepted but upper-case WS is not, and localhost, port 0,
  // a port with a leading zero, a query or another path are all refused. A loopback address
  // without a port is accepted.
  const Case cases[] = {
      {"wss://gateway.example.com/v1/realtime", false, 3000, false, true, false},
      {"WSS://Gateway.Example.com:8443/", false, 1, false, true, false},
      {"wss://gateway.example.com/v1?token=x", false, 3000, false, false, false},
      {"wss://gateway.example.com/v1#frag", false, 3000, false, false, false},
      {"wss://user:pw@gateway.example.com/v1", false, 3000, false, false, false},
      {"wss://gateway.example.com/v1", false, 0, false, false, false},
      {"wss://gateway.example.com/v1", false, 5001, false, false, false},
      {"wss://gateway.example.com/v1", false, 5000, false, true, false},
      {"wss:///v1", false, 3000, false, false, false},
      {"wss://gate way/v1", false, 3000, false, false, false},
      {"/relative/path", false, 3000, false, false, false},
      {"", false, 3000, false, false, false},
      {"https://gateway.example.com/", false, 3000, false, false, false},
      {"ws://gateway.example.com/v1", false, 3000, true, false, false},
      {"ws://127.0.0.1:9000/jevo-loopback-v1", true, 3000, true, true, true},
      {"ws://127.0.0.1/jevo-loopback-v1", true, 3000, true, true, true},
      {"ws://127.0.0.1:9000/jevo-loopback-v1", true, 3000, false, false, false},
      {"ws://127.0.0.1:9000/jevo-loopback-v1", false, 3000, true, false, false},
      {"ws://127.0.0.1:9000/jevo-loopback-v1?x=1", true, 3000, true, false, false},
      {"ws://localhost:9000/jevo-loopback-v1", true, 3000, true, false, false},
      {"ws://127.0.0.2:9000/jevo-loopback-v1", true, 3000, true, false, false},
      {"ws://127.0.0.1:9000/other", true, 3000, true, false, false},
      {"ws://127.0.0.1:0/jevo-loopback-v1", true, 3000, true, false, false},
      {"ws://127.0.0.1:09000/jevo-loopback-v1", true, 3000, true, false, false},
      {"WS://127.0.0.1:9000/jevo-loopback-v1", true, 3000, true, false, false},
      {"ws://127.0.0.1:9000/jevo-loopback-v1", true, 0, true, false, true},
  };
  for (const auto& c : cases) {
    const RealtimeGatewayConfiguration configuration(c.endpoint, c.fixtureVoice ? FixtureVoice() : SystemVoice(), c.timeout,
                                                     c.allowLoopback);
    // The timeout is printed because several rows share one endpoint and differ only in that
    // value.
    EXPECT_EQ(configuration.IsValid(), c.valid) << c.endpoint << " timeout " << c.timeout;
    EXPECT_EQ(configuration.IsSyntheticLoopback(), c.loopback) << c.endpoint;
  }
  // The endpoint and timeout here are of a kind the table accepts, so the absent voice, and below
  // it the voice that is not ready, are what make the configuration invalid.
  EXPECT_FALSE(RealtimeGatewayConfiguration("wss://gateway.example.com/", std::nullopt, 3000, false).IsValid());
  auto notReady = SystemVoice();
  notReady.Ready = false;
  EXPECT_FALSE(RealtimeGatewayConfiguration("wss://gateway.example.com/", notReady, 3000, false).IsValid());
}

}  // namespace
}  // namespace oxu::realtime::testing
