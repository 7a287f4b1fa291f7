#pragma once
// What a host deployment configures for the voice stack: where the gateway is, the approved voice
// and the echo canceller's validation. The approved voice identifier comes with the deployment's
// voice enrolment; the loopback fixture's is "fixture-clone".
#include <optional>
#include <string>

#include "pet/realtime/records/aec_capability.h"
#include "pet/realtime/records/voice_binding.h"
#include "pet/realtime/transport/gateway_configuration.h"

namespace oxu::realtime {

struct RealtimeHostSettings {
  std::string Endpoint;
  std::string ApprovedVoiceId;
  std::string WorkspaceId;
  std::string Region = "cn-beijing";
  int OperationTimeoutMilliseconds = 5000;
  bool AllowSyntheticLoopback = false;
  // The device validation of the echo canceller; empty when the device has none.
  std::string AecValidationId;
  // Trusted roots for the gateway's TLS chain instead of the system store; empty: the system store.
  std::string CaFile;

  // The loopback fixture's settings for a gateway on 127.0.0.1:port.
  static RealtimeHostSettings Loopback(int port);

  [[nodiscard]] RealtimeVoiceBinding Voice() const;
  [[nodiscard]] RealtimeAecCapability Aec() const;
  [[nodiscard]] RealtimeGatewayConfiguration Gateway() const;
};

}  // namespace oxu::realtime
