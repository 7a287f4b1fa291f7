/*
 * Provides a preset for a loopback gateway and turns the plain UTF-8 settings into the voice,
 * echo-cancellation and gateway records, with Gateway building its voice through Voice.
 */
#include "pet/realtime/live_host/host_settings.h"

namespace oxu::realtime {

RealtimeHostSettings RealtimeHostSettings::Loopback(int port) {
  RealtimeHostSettings settings;
  // The port is inserted as given, without a range check here.
  settings.Endpoint = "ws://127.0.0.1:" + std::to_string(port) + RealtimeGatewayConfiguration::LoopbackPath;
  settings.ApprovedVoiceId = "fixture-clone";
  settings.WorkspaceId = "fixture-workspace";
  settings.OperationTimeoutMilliseconds = 2000;
  settings.AllowSyntheticLoopback = true;
  settings.AecValidationId = "loopback-fixture";
  return settings;
}

RealtimeVoiceBinding RealtimeHostSettings::Voice() const {
  RealtimeVoiceBinding voice;
  voice.Kind = RealtimeVoiceKind::Clone;
  voice.Region = TextFromUtf8(Region);
  voice.WorkspaceId = TextFromUtf8(WorkspaceId);
  voice.Model = RealtimeVoiceBinding::SupportedModel;
  voice.VoiceId = TextFromUtf8(ApprovedVoiceId);
  // Copied from Model so that the two always agree; Ready depends only on a voice ID being set.
  voice.EnrollmentTargetModel = voice.Model;
  voice.Ready = !ApprovedVoiceId.empty();
  return voice;
}

RealtimeAecCapability RealtimeHostSettings::Aec() const {
  // Only an empty ID selects Unsupported; any other value sets both flags and travels along in the
  // record.
  if (AecValidationId.empty()) return RealtimeAecCapability{RealtimeAecKind::Unsupported, false, false, std::nullopt};
  return RealtimeAecCapability{RealtimeAecKind::DeviceValidated, true, true, TextFromUtf8(AecValidationId)};
}

RealtimeGatewayConfiguration RealtimeHostSettings::Gateway() const {
  return RealtimeGatewayConfiguration(Endpoint, Voice(), OperationTimeoutMilliseconds, AllowSyntheticLoopback);
}

}  // namespace oxu::realtime
