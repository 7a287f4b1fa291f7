/*
 * Drives a RealtimeGatewayTransport against a scripted wire and checks what opening, gating,
 * sending, pumping and closing do to its state and to the wire. The test thread owns the
 * transport, while messages and closures come in through the ingress the wire kept for each epoch,
 * as a gateway would send them. Inbound messages wait in the transport until a pump hands them to
 * the callbacks, which the fixture records. Capture audio needs an open session and then an
 * enabled lease before it is sent. A refusal shows as an error text or as false, and
 * LastDiagnostic tells whether it also counted as a fault.
 */
#include <gtest/gtest.h>

#include <thread>

#include "pet/realtime/transport/gateway_transport.h"
#include "platform/engine/base/errors.h"
#include "tests/pet/realtime/support/error_of.h"
#include "scripted_wire.h"
#include "tests/pet/realtime/session/session_fixture.h"
#include "tests/pet/realtime/support/service_events.h"

namespace oxu::realtime::testing {
namespace {

using D = RealtimeDiagnostic;
using Kind = RealtimeOutboundKind;

// The members are public because the lambdas in InboundFaults reach them through a
// GatewayTransportTest&, which protected access would refuse even inside a derived test.
class GatewayTransportTest : public ::testing::Test {
 public:
  RealtimeGatewayConfiguration Loopback() { return {"ws://127.0.0.1:9000/jevo-loopback-v1", FixtureVoice(), 2000, true}; }
  void SetUp() override { transport = std::make_unique<RealtimeGatewayTransport>(Loopback(), &wire); }

  // Pumps everything, recording what arrives.
  int PumpAll() {
    // 128 is the largest count Pump accepts (129 is refused in OwnerThreadAndReentry) and four
    // times the 32 messages the queue holds, so one call empties it. The returned count includes a
    // disconnect report as well as messages.
    return transport->Pump([&](std::int64_t e, TextView json) { received.emplace_back(e, Text(json)); },
                           [&](std::int64_t e) { disconnects.push_back(e); }, 128);
  }
  // Delivers a message from the gateway's side. at() throws for an epoch that was not opened, so a
  // mistaken test fails there, and it only reads the map, which lets several threads call this at
  // once.
  void Event(std::int64_t epoch, const Text& json, TextView protocol = RealtimeGatewayTransport::Protocol) {
    wire.ingresses.at(epoch)->OnEvent(protocol, epoch, json);
  }
  // The kind and the text stay fixed, so when an append is refused the cause lies in the epoch,
  // the lease, the sequence or the transport's state.
  RealtimeOutbound Append(std::int64_t epoch, RealtimeCaptureLease lease, std::int64_t sequence) {
    return RealtimeOutbound(Kind::AudioAppend, epoch, sequence, lease, u"{\"type\":\"input_audio_buffer.append\",\"audio\":\"AAAA\"}");
  }

  // Declared before the transport, which is given a raw pointer to it: members are destroyed in
  // reverse order, so the wire is still there when the transport goes.
  ScriptedWire wire;
  std::unique_ptr<RealtimeGatewayTransport> transport;
  std::vector<std::pair<std::int64_t, Text>> received;
  std::vector<std::int64_t> disconnects;
};

// While 1 is open, 2 is refused; once 1 is closed it cannot be opened again, and 0 is refused as
// well. The call list holds the two accepted opens and the abort, so a refusal comes before the
// wire is asked.
TEST_F(GatewayTransportTest, EpochsOpenOnceEach) {
  transport->Open(1);
  EXPECT_EQ(ErrorOf([&] { transport->Open(2); }), "GATEWAY_EXPLICIT_NEW_SESSION_REQUIRED");
  transport->Close(1);
  EXPECT_EQ(ErrorOf([&] { transport->Open(1); }), "GATEWAY_EXPLICIT_NEW_SESSION_REQUIRED");
  EXPECT_EQ(ErrorOf([&] { transport->Open(0); }), "GATEWAY_EXPLICIT_NEW_SESSION_REQUIRED");
  transport->Open(2);
  EXPECT_EQ(wire.calls, (std::vector<std::string>{"TryOpen(1)", "Abort(1)", "TryOpen(2)"}));
  transport->Close(1);  // another epoch: nothing
  EXPECT_TRUE(transport->Connected());
}

// Each refusal comes before the wire is touched, so its call list is still empty at the end.
TEST_F(GatewayTransportTest, OpenRefusesMissingOrInvalidConfiguration) {
  RealtimeGatewayTransport unconfigured(std::nullopt, &wire);
  EXPECT_EQ(ErrorOf([&] { unconfigured.Open(1); }), "GATEWAY_NOT_CONFIGURED");
  EXPECT_EQ(unconfigured.LastDiagnostic(), D::InvalidConfiguration);
  RealtimeGatewayTransport noWire(Loopback(), nullptr);
  EXPECT_EQ(ErrorOf([&] { noWire.Open(1); }), "GATEWAY_NOT_CONFIGURED");
  RealtimeGatewayTransport plainWs(RealtimeGatewayConfiguration("ws://example.com/jevo-loopback-v1", FixtureVoice(), 2000, true), &wire);
  EXPECT_EQ(ErrorOf([&] { plainWs.Open(1); }), "GATEWAY_NOT_CONFIGURED");
  EXPECT_TRUE(wire.calls.empty());
  transport->Dispose();
  // After Dispose an open still throws; the class name is looked for in the text here, not a whole
  // code.
  EXPECT_NE(ErrorOf([&] { transport->Open(1); }).find("RealtimeGatewayTransport"), std::string::npos);
}

// The failed open aborts its own epoch before it throws, so the wire sees both calls by the time
// the caller gets the error.
TEST_F(GatewayTransportTest, FailedOpenIsReportedOnceByTheNextPump) {
  wire.openResult = false;
  EXPECT_EQ(ErrorOf([&] { transport->Open(1); }), "GATEWAY_OPEN_FAILED");
  EXPECT_EQ(transport->LastDiagnostic(), D::TransportFailure);
  EXPECT_EQ(wire.calls, (std::vector<std::string>{"TryOpen(1)", "Abort(1)"}));
  // The caller already has the error, yet the epoch still owes one disconnect: this pump counts it
  // as 1 and the next one finds nothing.
  EXPECT_EQ(PumpAll(), 1);
  EXPECT_EQ(disconnects, (std::vector<std::int64_t>{1}));
  EXPECT_EQ(PumpAll(), 0);
  EXPECT_EQ(wire.calls.size(), 2u);  // the report aborts nothing twice

  // A closure reported while the wire opens fails the open too.
  wire.openResult = true;
  // TryOpen answers true this time, so the closure alone makes the open fail.
  wire.duringOpen = [](IRealtimeGatewayIngress& ingress) { ingress.OnClosed(); };
  EXPECT_EQ(ErrorOf([&] { transport->Open(2); }), "GATEWAY_OPEN_FAILED");
}

TEST_F(GatewayTransportTest, MessagesDuringOpenAreKeptAndOldEpochsDropped) {
  // The wire may call the ingress before TryOpen returns. A transport that took messages only once
  // the open had finished would lose c1.
  wire.duringOpen = [](IRealtimeGatewayIngress& ingress) {
    ingress.OnEvent(RealtimeGatewayTransport::Protocol, 1, SessionCreated("c1"));
  };
  transport->Open(1);
  EXPECT_EQ(transport->PendingInboundCount(), 1u);
  // c1 was not pumped, and closing drops it with its epoch: the count is 0 further down.
  transport->Close(1);
  wire.duringOpen = nullptr;
  transport->Open(2);
  // Three stale deliveries: the old ingress with its own epoch, the new ingress with the old
  // epoch, and a closure from the old ingress. None may queue a message, end session 2 or set a
  // diagnostic, since late callbacks of a finished session are not a fault of the current one.
  wire.ingresses.at(1)->OnEvent(RealtimeGatewayTransport::Protocol, 1, SessionCreated("late"));
  wire.ingresses.at(2)->OnEvent(RealtimeGatewayTransport::Protocol, 1, SessionCreated("wrong-epoch"));
  wire.ingresses.at(1)->OnClosed();
  EXPECT_TRUE(transport->Connected());
  EXPECT_EQ(transport->PendingInboundCount(), 0u);
  EXPECT_EQ(transport->LastDiagnostic(), D::None);
  Event(2, SessionCreated("c2"));
  EXPECT_EQ(PumpAll(), 1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, 2);
}

// Whatever the cause, a fault disconnects, empties the queue and leaves one disconnect for the
// next pump; the cases differ in the diagnostic.
TEST_F(GatewayTransportTest, InboundFaults) {
  struct Case {
    const char* name;
    std::function<void(GatewayTransportTest&)> deliver;
    D diagnostic;
  };
  const Case cases[] = {
      {"another protocol", [](GatewayTransportTest& t) { t.Event(1, SessionCreated("c"), u"jevo.realtime.v2"); }, D::InvalidMessage},
      {"unmeasurable text", [](GatewayTransportTest& t) { t.Event(1, u"{\"x\":\"\xD800\"}"); }, D::InvalidMessage},
      {"empty text", [](GatewayTransportTest& t) { t.Event(1, u""); }, D::InvalidMessage},
      {"oversized text", [](GatewayTransportTest& t) { t.Event(1, Text(131073, u' ')); }, D::InvalidMessage},
      {"33rd message",
       [](GatewayTransportTest& t) {
         // The first 32 fit; the 33rd overflows and takes the queued ones with it.
         for (int i = 0; i < 33; ++i) t.Event(1, SpeechStopped("e" + std::to_string(i)));
       },
       D::QueueOverflow},
      {"over 512 KiB",
       [](GatewayTransportTest& t) {
         // Two make 524288 bytes, which is 512 KiB exactly, so the third goes over. Each has
         // 131072 characters, one fewer than the text refused as oversized, and three messages are
         // far below the count limit, so it is the total size that overflows.
         for (int i = 0; i < 3; ++i) t.Event(1, Text(131072, u'\u00e9'));  // 262144 bytes each
       },
       D::QueueOverflow},
      {"remote closure", [](GatewayTransportTest& t) { t.wire.ingresses.at(1)->OnClosed(); }, D::TransportFailure},
  };
  for (const auto& c : cases) {
    received.clear();
    disconnects.clear();
    // A new transport for each case, as epoch 1 cannot be opened twice on the same one. The wire
    // stays, and the open replaces its stored ingress for epoch 1.
    transport = std::make_unique<RealtimeGatewayTransport>(Loopback(), &wire);
    transport->Open(1);
    c.deliver(*this);
    EXPECT_FALSE(transport->Connected()) << c.name;
    EXPECT_EQ(transport->LastDiagnostic(), c.diagnostic) << c.name;
    EXPECT_EQ(transport->PendingInboundCount(), 0u) << c.name;  // nothing queued survives a fault
    // The one item pumped is the disconnect.
    EXPECT_EQ(PumpAll(), 1) << c.name;
    EXPECT_TRUE(received.empty()) << c.name;
    EXPECT_EQ(disconnects, (std::vector<std::int64_t>{1})) << c.name;
  }
  // 32 messages fit.
  transport = std::make_unique<RealtimeGatewayTransport>(Loopback(), &wire);
  transport->Open(1);
  for (int i = 0; i < 32; ++i) Event(1, SpeechStopped("e" + std::to_string(i)));
  EXPECT_TRUE(transport->Connected());
  EXPECT_EQ(transport->PendingInboundCount(), 32u);
}

// A lease is {session epoch, capture epoch}. Within a session the capture epoch moves forward, and
// one that was enabled and then disabled cannot be enabled again.
TEST_F(GatewayTransportTest, CaptureLeaseSequence) {
  transport->Open(5);
  // Disabling a lease that was never enabled still reaches the wire: the four calls counted below
  // are the open and these three gate changes.
  transport->ApplyCaptureGate({5, 1}, false);
  transport->ApplyCaptureGate({5, 2}, true);
  EXPECT_TRUE(transport->CaptureEnabled());
  transport->ApplyCaptureGate({5, 2}, false);
  EXPECT_FALSE(transport->CaptureEnabled());
  transport->ApplyCaptureGate({5, 1}, true);  // older than the lease in force: ignored
  transport->ApplyCaptureGate({4, 9}, true);  // another session: ignored
  EXPECT_EQ(wire.calls.size(), 4u);
  // Capture epoch 2 was switched off above. Enabling it again not only throws but also drops the
  // connection, which is why even the new epoch 3 then fails as not connected.
  EXPECT_EQ(ErrorOf([&] { transport->ApplyCaptureGate({5, 2}, true); }), "GATEWAY_REVOKED_CAPTURE_LEASE");
  EXPECT_EQ(transport->LastDiagnostic(), D::PrivacyGateClosed);
  EXPECT_FALSE(transport->Connected());
  EXPECT_EQ(ErrorOf([&] { transport->ApplyCaptureGate({5, 3}, true); }), "GATEWAY_NOT_CONNECTED");
  transport->ApplyCaptureGate({5, 3}, false);  // disabling while disconnected: ignored

  transport->Close(5);
  transport->Open(6);
  transport->ApplyCaptureGate({6, 2}, true);
  transport->ApplyCaptureGate({6, 2}, false);
  transport->ApplyCaptureGate({6, 3}, true);  // a new capture epoch may be enabled
  EXPECT_TRUE(transport->CaptureEnabled());
  EXPECT_EQ(ErrorOf([&] { transport->ApplyCaptureGate({6, 0}, false); }), "none");  // below the lease: ignored

  // A wire that refuses makes even a disable throw, so the owner is not left believing that
  // capture is off when the wire has not confirmed it.
  wire.gateResult = false;
  EXPECT_EQ(ErrorOf([&] { transport->ApplyCaptureGate({6, 4}, false); }), "GATEWAY_CAPTURE_BARRIER_FAILED");
  EXPECT_EQ(transport->LastDiagnostic(), D::TransportFailure);
}

// A message refused by the rules returns false and leaves the connection and the diagnostic alone;
// a failed send by the wire, at the end, disconnects.
TEST_F(GatewayTransportTest, OutboundRules) {
  transport->Open(1);
  const RealtimeCaptureLease lease{1, 1};
  EXPECT_FALSE(transport->TrySend(Append(1, {1, 0}, 1)));  // capture gate closed
  transport->ApplyCaptureGate(lease, true);
  // The first accepted sequence may be 5, but the next must be higher: 5 again and 4 are refused.
  EXPECT_TRUE(transport->TrySend(Append(1, lease, 5)));
  EXPECT_FALSE(transport->TrySend(Append(1, lease, 5)));
  EXPECT_FALSE(transport->TrySend(Append(1, lease, 4)));
  EXPECT_FALSE(transport->TrySend(Append(1, {1, 2}, 6)));  // not the lease in force
  EXPECT_FALSE(transport->TrySend(Append(2, lease, 6)));   // not the epoch
  EXPECT_FALSE(transport->TrySend(RealtimeOutbound(Kind::SessionUpdate, 1, 1, lease, u"{}")));
  EXPECT_FALSE(transport->TrySend(RealtimeOutbound(Kind::ResponseCancel, 1, 0, lease, u"")));
  // Sequence 0 goes out although audio has reached 5, so the rising order does not bind a cancel.
  // The same message with empty text was refused just before.
  EXPECT_TRUE(transport->TrySend(RealtimeOutbound(Kind::ResponseCancel, 1, 0, lease, u"{\"type\":\"response.cancel\"}")));
  EXPECT_TRUE(transport->Connected());
  EXPECT_EQ(transport->LastDiagnostic(), D::None);
  // One append and one cancel: the refused messages never got as far as the wire.
  EXPECT_EQ(std::count_if(wire.calls.begin(), wire.calls.end(), [](const auto& c) { return c.starts_with("Send"); }), 2);

  wire.sendResult = false;
  // Epoch, lease and sequence 6 are all acceptable here, so the false comes from the wire.
  EXPECT_FALSE(transport->TrySend(Append(1, lease, 6)));
  EXPECT_EQ(transport->LastDiagnostic(), D::TransportFailure);
  EXPECT_FALSE(transport->Connected());
}

TEST_F(GatewayTransportTest, OwnerThreadAndReentry) {
  std::string offThread;
  // These are the first calls the transport gets, so its owner is already settled by SetUp and not
  // by whichever thread opens first. The join makes offThread readable here.
  std::thread([&] {
    offThread = ErrorOf([&] { transport->Open(1); }) + "|" + ErrorOf([&] { PumpAll(); });
  }).join();
  EXPECT_EQ(offThread, "GATEWAY_OWNER_THREAD_REQUIRED|GATEWAY_OWNER_THREAD_REQUIRED");

  transport->Open(1);
  transport->ApplyCaptureGate({1, 1}, true);
  std::string inside;
  // Runs while the transport is still inside the wire's TrySend. The nested Close is refused, but
  // the send it interrupts still succeeds.
  wire.insideCall = [&] { inside = ErrorOf([&] { transport->Close(1); }); };
  EXPECT_TRUE(transport->TrySend(Append(1, {1, 1}, 1)));
  EXPECT_EQ(inside, "GATEWAY_REENTRANT_OPERATION");
  wire.insideCall = nullptr;

  Event(1, SpeechStopped("a"));
  Event(1, SpeechStopped("b"));
  std::string nested;
  bool sentFromCallback = false;
  // With a maximum of 1, the first message is handed over and the second stays queued, as the
  // count below shows. The callback may not pump again, but it may send, so a handler can answer a
  // message at once.
  transport->Pump(
      [&](std::int64_t, TextView) {
        nested = ErrorOf([&] { PumpAll(); });
        sentFromCallback = transport->TrySend(Append(1, {1, 1}, 2));
      },
      [](std::int64_t) {}, 1);
  EXPECT_EQ(nested, "GATEWAY_REENTRANT_PUMP");
  EXPECT_TRUE(sentFromCallback);
  EXPECT_EQ(transport->PendingInboundCount(), 1u);
  EXPECT_THROW(transport->Pump(nullptr, [](std::int64_t) {}, 1), engine::ArgumentNullException);
  EXPECT_NE(ErrorOf([&] { transport->Pump([](std::int64_t, TextView) {}, [](std::int64_t) {}, 129); }).find("maximumMessages"),
            std::string::npos);
}

// Unlike the transport's own methods, the ingress takes calls from other threads. 4 threads with 8
// messages each make 32, exactly what the queue holds, so a lost message gives a lower count and
// one counted twice would overflow and empty the queue.
TEST_F(GatewayTransportTest, WireThreadsEnqueueConcurrently) {
  transport->Open(1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 8; ++i) Event(1, SpeechStopped("t" + std::to_string(t) + "-" + std::to_string(i)));
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(transport->PendingInboundCount(), 32u);
  EXPECT_EQ(PumpAll(), 32);
  EXPECT_EQ(received.size(), 32u);
}

// The wire logs the abort before it throws, so the failed one is counted. One Close and two
// Disposes still give a single abort: a failed abort is not tried again.
TEST_F(GatewayTransportTest, AbortFailureIsRecordedNotThrown) {
  transport->Open(1);
  wire.throwOnAbort = true;
  EXPECT_NO_THROW(transport->Close(1));
  EXPECT_EQ(transport->LastDiagnostic(), D::TransportFailure);
  wire.throwOnAbort = false;
  transport->Dispose();
  transport->Dispose();
  EXPECT_EQ(std::count(wire.calls.begin(), wire.calls.end(), "Abort(1)"), 1);
}

}  // namespace
}  // namespace oxu::realtime::testing
