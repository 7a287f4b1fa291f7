/*
 * Holds the gateway address, voice and timeout, and decides whether they may be used. The address
 * is parsed once on construction, and a failed parse shows up later as an invalid configuration
 * rather than an exception. IsValid requires wss unless IsSyntheticLoopback recognises the exact
 * local fixture.
 */
#include "pet/realtime/transport/gateway_configuration.h"

namespace oxu::realtime {

// endpoint_ is parsed from endpointText_, not from the moved parameter, so endpointText_ must stay
// declared before it.
RealtimeGatewayConfiguration::RealtimeGatewayConfiguration(std::string endpoint,
                                                           std::optional<RealtimeVoiceBinding> voice,
                                                           int operationTimeoutMilliseconds, bool allowSyntheticLoopback)
    : endpointText_(std::move(endpoint)),
      endpoint_(endpointText_.empty() ? std::nullopt : GatewayEndpoint::Parse(endpointText_)),
      voice_(std::move(voice)),
      timeoutMs_(operationTimeoutMilliseconds),
      allowLoopback_(allowSyntheticLoopback) {}

bool RealtimeGatewayConfiguration::IsValid() const {
  if (!endpoint_) return false;
  if (endpoint_->Scheme != "wss" && !IsSyntheticLoopback()) return false;
  if (endpoint_->Host.empty() || endpoint_->HasUserInfo || endpoint_->HasQuery || endpoint_->HasFragment) return false;
  if (!voice_ || !voice_->IsValid()) return false;
  return timeoutMs_ >= 1 && timeoutMs_ <= 5000;
}

bool RealtimeGatewayConfiguration::IsSyntheticLoopback() const {
  if (!allowLoopback_ || !endpoint_) return false;
  const GatewayEndpoint& e = *endpoint_;
  if (e.Scheme != "ws" || e.Host != "127.0.0.1" || e.Port <= 0 || e.Path != LoopbackPath || e.HasUserInfo ||
      e.HasQuery || e.HasFragment) {
    return false;
  }
  if (!voice_ || !voice_->IsValid() || voice_->Kind != RealtimeVoiceKind::Clone ||
      voice_->WorkspaceId != LoopbackWorkspace || voice_->VoiceId != LoopbackVoice) {
    return false;
  }
  // The text is rebuilt from the parsed port and compared whole, so other spellings fail: port
  // "080" parses as 80 but does not match ":80".
  return endpointText_ == "ws://127.0.0.1:" + std::to_string(e.Port) + LoopbackPath ||
         endpointText_ == std::string("ws://127.0.0.1") + LoopbackPath;
}

}  // namespace oxu::realtime
