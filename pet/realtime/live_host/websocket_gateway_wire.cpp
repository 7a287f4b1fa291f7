/*
 * Carries outbound messages over one WebSocket connection at a time and hands what arrives to an
 * ingress. TryOpen drops the earlier connection, checks the configuration and records the session
 * epoch; later gate changes, sends and aborts take effect only when they name that epoch. Audio
 * also needs the capture gate, which is closed on each new connection and opened for one lease.
 */
#include "pet/realtime/live_host/websocket_gateway_wire.h"

#include "pet/realtime/transport/gateway_configuration.h"
#include "pet/realtime/transport/gateway_transport.h"

namespace oxu::realtime {

RealtimeWebSocketWire::RealtimeWebSocketWire(std::string caFile) : caFile_(std::move(caFile)) {}

RealtimeWebSocketWire::~RealtimeWebSocketWire() { Drop(); }

void RealtimeWebSocketWire::Drop() {
  if (client_) client_->Abort();
  client_.reset();
  gateOpen_ = false;
}

bool RealtimeWebSocketWire::TryOpen(const RealtimeGatewayConfiguration& configuration, std::int64_t sessionEpoch,
                                    std::shared_ptr<IRealtimeGatewayIngress> ingress) {
  // Dropping comes before the checks, so a refused open also leaves no session and a closed gate.
  Drop();
  const auto& endpoint = configuration.Endpoint();
  if (!configuration.IsValid() || !endpoint || ingress == nullptr) {
    lastError_ = "invalid configuration";
    return false;
  }
  const bool tls = endpoint->Scheme == "wss";
  // Plain WebSocket only ever for the loopback fixture on 127.0.0.1.
  if (!tls && !configuration.IsSyntheticLoopback()) {
    lastError_ = "plain ws refused";
    return false;
  }
  net::WebSocketOptions options;
  options.Host = endpoint->Host;
  options.Port = endpoint->Port;
  options.Target = endpoint->Path;
  options.Tls = tls;
  options.Subprotocol = Utf8FromText(RealtimeGatewayTransport::Protocol);
  options.Timeout = std::chrono::milliseconds(configuration.OperationTimeoutMilliseconds());
  options.CaFile = caFile_;
  client_ = std::make_unique<net::WebSocketClient>();
  epoch_ = sessionEpoch;
  // The handlers hold the ingress and the epoch by value: the ingress lives as long as they do,
  // and each event carries the epoch of its own connection.
  const bool connected = client_->Connect(
      options,
      [ingress, sessionEpoch](const std::string& protocol, std::string& text) {
        Text json = DecodeUtf8Escaping(text);
        ingress->OnEvent(TextFromUtf8(protocol), sessionEpoch, json);
        ZeroBytes({reinterpret_cast<std::uint8_t*>(json.data()), json.size() * sizeof(char16_t)});
      },
      [ingress] { ingress->OnClosed(); });
  if (!connected) {
    // The error text has to be fetched before Drop destroys the client.
    lastError_ = client_->LastError();
    Drop();
    return false;
  }
  return true;
}

bool RealtimeWebSocketWire::TryApplyCaptureGate(RealtimeCaptureLease lease, bool enabled) {
  if (!client_ || !client_->Connected() || lease.SessionEpoch != epoch_) return false;
  gateLease_ = lease;
  gateOpen_ = enabled;
  return true;
}

bool RealtimeWebSocketWire::TrySend(const RealtimeOutbound& message) {
  if (!client_ || !client_->Connected() || message.SessionEpoch() != epoch_) return false;
  // Control messages pass without the gate. With the gate open for capture epoch 4, an append
  // stamped with capture epoch 3 is refused.
  if (message.Kind() == RealtimeOutboundKind::AudioAppend && (!gateOpen_ || message.CaptureLease() != gateLease_)) {
    return false;
  }
  auto utf8 = EncodeUtf8Strict(message.Json());
  if (!utf8) return false;
  return client_->SendText(std::move(*utf8));
}

void RealtimeWebSocketWire::Abort(std::int64_t sessionEpoch) {
  if (sessionEpoch == epoch_) Drop();
}

bool RealtimeWebSocketWire::HasSession() const { return client_ != nullptr; }

std::string RealtimeWebSocketWire::LastError() const { return lastError_; }

}  // namespace oxu::realtime
