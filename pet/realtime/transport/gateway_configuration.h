#pragma once
// Where and how the host's wire reaches the speech gateway. Plain "ws" is admitted only for the local
// loopback fixture: the fixture voice, 127.0.0.1 and the fixture path, when explicitly allowed.
#include <optional>
#include <string>

#include "pet/realtime/records/voice_binding.h"
#include "pet/realtime/transport/gateway_endpoint.h"

namespace oxu::realtime {

class RealtimeGatewayConfiguration {
 public:
  static constexpr char LoopbackPath[] = "/jevo-loopback-v1";
  static constexpr char16_t LoopbackWorkspace[] = u"fixture-workspace";
  static constexpr char16_t LoopbackVoice[] = u"fixture-clone";

  // `endpoint` is the configured address text; empty means absent.
  RealtimeGatewayConfiguration(std::string endpoint, std::optional<RealtimeVoiceBinding> voice,
                               int operationTimeoutMilliseconds, bool allowSyntheticLoopback);

  [[nodiscard]] const std::string& EndpointText() const noexcept { return endpointText_; }
  [[nodiscard]] const std::optional<GatewayEndpoint>& Endpoint() const noexcept { return endpoint_; }
  [[nodiscard]] const std::optional<RealtimeVoiceBinding>& Voice() const noexcept { return voice_; }
  [[nodiscard]] int OperationTimeoutMilliseconds() const noexcept { return timeoutMs_; }
  [[nodiscard]] bool AllowSyntheticLoopback() const noexcept { return allowLoopback_; }

  [[nodiscard]] bool IsValid() const;
  [[nodiscard]] bool IsSyntheticLoopback() const;

 private:
  std::string endpointText_;
  std::optional<GatewayEndpoint> endpoint_;
  std::optional<RealtimeVoiceBinding> voice_;
  int timeoutMs_;
  bool allowLoopback_;
};

}  // namespace oxu::realtime
