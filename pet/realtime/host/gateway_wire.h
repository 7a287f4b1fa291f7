#pragma once
// Host-supplied WebSocket wire to the speech gateway, and the ingress it reports through.
#include <cstdint>
#include <memory>

#include "pet/realtime/records/capture_lease.h"
#include "pet/realtime/records/outbound.h"
#include "pet/realtime/records/text.h"

namespace oxu::realtime {

class RealtimeGatewayConfiguration;

// Called by the wire from any thread at any time; calls for an aborted or older epoch are dropped.
class IRealtimeGatewayIngress {
 public:
  virtual ~IRealtimeGatewayIngress() = default;
  // One text message, with the sub-protocol the connection negotiated and the epoch the wire
  // session was opened with.
  virtual void OnEvent(TextView protocol, std::int64_t sessionEpoch, TextView providerEventJson) = 0;
  // The remote side or the network ended the wire session.
  virtual void OnClosed() = 0;
};

// Called only from the transport's owner thread, one call at a time. Any call may throw; a throw
// counts as a false result.
class IRealtimeGatewayWire {
 public:
  virtual ~IRealtimeGatewayWire() = default;
  // Starts one WebSocket session for the epoch with the sub-protocol "jevo.realtime.v1" within the
  // configuration's operation time-out. True: the wire session exists (the service may not have
  // answered yet). The ingress stays valid until Abort of that epoch returns.
  virtual bool TryOpen(const RealtimeGatewayConfiguration& configuration, std::int64_t sessionEpoch,
                       std::shared_ptr<IRealtimeGatewayIngress> ingress) = 0;
  // True: in force. After a disable no audio append leaves the wire until a later enable.
  virtual bool TryApplyCaptureGate(RealtimeCaptureLease lease, bool enabled) = 0;
  // True: accepted for sending as one text message.
  virtual bool TrySend(const RealtimeOutbound& message) = 0;
  // Ends the epoch's wire session at once and drops whatever it still holds.
  virtual void Abort(std::int64_t sessionEpoch) = 0;
};

}  // namespace oxu::realtime
