/*
 * Logs the transport's wire calls as text and answers them from preset results. The log entry
 * comes before any hook or throw, so a call that is refused or fails is still in the list the
 * tests compare. Hooks run inside the transport's own call, which is how a test gets a message in
 * during an open or tries a nested call.
 */
#pragma once
// A wire whose answers the test sets, keeping the ingress of every open so the test can play the
// gateway's side (from any thread).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pet/realtime/host/gateway_wire.h"

namespace oxu::realtime::testing {

class ScriptedWire final : public IRealtimeGatewayWire {
 public:
  bool TryOpen(const RealtimeGatewayConfiguration&, std::int64_t sessionEpoch,
               std::shared_ptr<IRealtimeGatewayIngress> ingress) override {
    calls.push_back("TryOpen(" + std::to_string(sessionEpoch) + ")");
    // Stored before the hook runs, and shared, so a test can still call it after its session has
    // closed. Opening the same epoch again replaces the entry.
    ingresses[sessionEpoch] = ingress;
    if (duringOpen) duringOpen(*ingress);
    return openResult;
  }
  bool TryApplyCaptureGate(RealtimeCaptureLease lease, bool enabled) override {
    calls.push_back("Gate(" + std::to_string(lease.SessionEpoch) + "," + std::to_string(lease.CaptureEpoch) + "," +
                    (enabled ? "on" : "off") + ")");
    if (insideCall) insideCall();
    return gateResult;
  }
  bool TrySend(const RealtimeOutbound& message) override {
    calls.push_back("Send(" + std::to_string(message.Sequence()) + ")");
    if (insideCall) insideCall();
    return sendResult;
  }
  void Abort(std::int64_t sessionEpoch) override {
    calls.push_back("Abort(" + std::to_string(sessionEpoch) + ")");
    if (throwOnAbort) throw std::runtime_error("abort failed");
  }

  bool openResult = true;
  bool gateResult = true;
  bool sendResult = true;
  bool throwOnAbort = false;
  std::function<void(IRealtimeGatewayIngress&)> duringOpen;
  std::function<void()> insideCall;
  std::vector<std::string> calls;
  std::map<std::int64_t, std::shared_ptr<IRealtimeGatewayIngress>> ingresses;
};

}  // namespace oxu::realtime::testing
