#pragma once
// The session core's transport for the real gateway. It owns no socket: it puts rules around the
// host's wire. One wire session per session epoch; calls only from the owner thread and never from
// inside a wire call; the capture gate as a barrier the wire must confirm; outbound messages only
// under the current epoch and lease; inbound messages from any thread into a bounded queue that the
// owner drains with Pump. The lock is never held across a wire call or a pump callback.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "pet/realtime/host/gateway_wire.h"
#include "pet/realtime/records/diagnostic.h"
#include "pet/realtime/session/collaborators.h"
#include "pet/realtime/transport/gateway_configuration.h"

namespace oxu::realtime {

class RealtimeGatewayTransport final : public IRealtimeTransport {
 public:
  static constexpr char16_t Protocol[] = u"jevo.realtime.v1";
  static constexpr std::size_t MaximumInboundMessages = 32;
  static constexpr std::size_t MaximumInboundBytes = 524288;

  using ReceiveCallback = std::function<void(std::int64_t epoch, TextView json)>;
  using DisconnectedCallback = std::function<void(std::int64_t epoch)>;

  // Records both unchecked; the creating thread becomes the owner. The wire is not owned.
  RealtimeGatewayTransport(std::optional<RealtimeGatewayConfiguration> configuration, IRealtimeGatewayWire* wire);
  // Disposes when still open and destroyed on the owner thread.
  ~RealtimeGatewayTransport() override;
  RealtimeGatewayTransport(const RealtimeGatewayTransport&) = delete;
  RealtimeGatewayTransport& operator=(const RealtimeGatewayTransport&) = delete;

  [[nodiscard]] bool Connected() const;
  [[nodiscard]] bool CaptureEnabled() const;
  [[nodiscard]] std::size_t PendingInboundCount() const;
  [[nodiscard]] std::size_t PendingInboundBytes() const;
  [[nodiscard]] RealtimeDiagnostic LastDiagnostic() const;

  void Open(std::int64_t sessionEpoch) override;
  void ApplyCaptureGate(RealtimeCaptureLease next, bool enabled) override;
  bool TrySend(const RealtimeOutbound& message) override;
  void Close(std::int64_t sessionEpoch) override;
  // Delivers up to `maximumMessages` (1..128) queued messages and fault reports on the owner thread.
  int Pump(const ReceiveCallback& receive, const DisconnectedCallback& disconnected, int maximumMessages);
  void Dispose();

  // The size rule of one message text: 1..131072 UTF-16 units and at most 262144 strict UTF-8 bytes.
  // Returns the byte count, or nothing when refused.
  [[nodiscard]] static std::optional<std::size_t> MeasureText(TextView text);

 private:
  struct PendingEvent {
    std::int64_t Epoch = 0;
    Text Json;
    std::size_t Bytes = 0;
  };
  struct Shared;
  class Ingress;

  void RequireOwner() const;
  void AbortWire();
  // Runs one wire call outside the lock, counted so that re-entry from inside it is refused. A throw
  // counts as false.
  bool CallWire(const std::function<bool()>& call);

  const std::optional<RealtimeGatewayConfiguration> configuration_;
  IRealtimeGatewayWire* const wire_;
  const std::thread::id ownerThread_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace oxu::realtime
