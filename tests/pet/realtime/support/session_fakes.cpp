/*
 * Each fake records its call first and only then throws or refuses, so a failing call still
 * appears in the log. Arguments are written into the entry as text, which lets tests compare whole
 * call sequences as strings.
 */
#include "session_fakes.h"

#include <stdexcept>

namespace oxu::realtime::testing {

// Puts the session epoch first: session 1 with capture 2 reads "(1,2)". Expected logs in the tests
// depend on this exact form, without spaces.
std::string Describe(RealtimeCaptureLease lease) {
  return "(" + std::to_string(lease.SessionEpoch) + "," + std::to_string(lease.CaptureEpoch) + ")";
}

void RecordingTransport::Open(std::int64_t sessionEpoch) {
  log_.Add("transport.Open(" + std::to_string(sessionEpoch) + ")");
  if (throwOnOpen) throw std::runtime_error("open refused");
}

void RecordingTransport::ApplyCaptureGate(RealtimeCaptureLease lease, bool enabled) {
  log_.Add("transport.ApplyCaptureGate(" + Describe(lease) + "," + (enabled ? "true" : "false") + ")");
  if (throwOnGate) throw std::runtime_error("gate refused");
}

// Refusal is a return value, not an exception, and a refused message is still kept in sent. The
// log entry shows only the numeric kind.
bool RecordingTransport::TrySend(const RealtimeOutbound& message) {
  log_.Add("transport.TrySend(" + std::to_string(static_cast<int>(message.Kind())) + ")");
  sent.push_back({message.Kind(), message.SessionEpoch(), message.Sequence(), message.CaptureLease(), message.Json()});
  return !refuseSends;
}

void RecordingTransport::Close(std::int64_t sessionEpoch) {
  log_.Add("transport.Close(" + std::to_string(sessionEpoch) + ")");
  if (throwOnClose) throw std::runtime_error("close refused");
}

void RecordingCapture::SetCaptureEnabled(bool enabled, RealtimeCaptureLease lease) {
  log_.Add(std::string("capture.SetCaptureEnabled(") + (enabled ? "true" : "false") + "," + Describe(lease) + ")");
  // throwOnEnable lets calls that switch capture off succeed, while throwAlways fails both
  // directions.
  if (throwAlways || (enabled && throwOnEnable)) throw std::runtime_error("capture refused");
}

void RecordingPlayback::StopAndClear(const RealtimePlaybackToken& invalidatedToken) {
  log_.Add("playback.StopAndClear");
  // The log entry leaves the token out, so this list is where a test can see which playback was
  // invalidated.
  invalidated.push_back(invalidatedToken);
  if (throwOnStop) throw std::runtime_error("playback refused");
}

}  // namespace oxu::realtime::testing
