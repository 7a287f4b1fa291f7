#pragma once
// The gateway wire over a real WebSocket client: one connection per session epoch, "wss" with a
// verified chain and host name, plain "ws" only for a configuration that is the loopback fixture.
// Received messages and the end of the connection go to the ingress from the connection's thread.
#include <memory>
#include <mutex>
#include <string>

#include "pet/realtime/host/gateway_wire.h"
#include "platform/websocket/websocket_client.h"

namespace oxu::realtime {

class RealtimeWebSocketWire final : public IRealtimeGatewayWire {
 public:
  // `caFile`: trusted roots instead of the system store (empty: the system store).
  explicit RealtimeWebSocketWire(std::string caFile = {});
  ~RealtimeWebSocketWire() override;

  bool TryOpen(const RealtimeGatewayConfiguration& configuration, std::int64_t sessionEpoch,
               std::shared_ptr<IRealtimeGatewayIngress> ingress) override;
  bool TryApplyCaptureGate(RealtimeCaptureLease lease, bool enabled) override;
  bool TrySend(const RealtimeOutbound& message) override;
  void Abort(std::int64_t sessionEpoch) override;

  // A connection (and its thread) is alive.
  [[nodiscard]] bool HasSession() const;
  [[nodiscard]] std::string LastError() const;

 private:
  void Drop();

  std::string caFile_;
  std::unique_ptr<net::WebSocketClient> client_;
  std::int64_t epoch_ = 0;
  RealtimeCaptureLease gateLease_;
  bool gateOpen_ = false;
  std::string lastError_;
};

}  // namespace oxu::realtime
