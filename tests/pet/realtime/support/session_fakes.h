/*
 * Each recording fake refers to a log owned by the test, which must outlive it, and has public
 * flags that make chosen calls fail. The flags on transport, capture and playback stay set until
 * the test clears them, while the clock's applies to one reading. Nothing here takes a lock.
 */
#pragma once
// Recording stand-ins for the session core's collaborators, sharing one call log so that tests can
// check the order of calls across them.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "pet/realtime/host/clock.h"
#include "pet/realtime/session/collaborators.h"

namespace oxu::realtime::testing {

// Entries stay in call order across all fakes that share the log. Clear empties only this list;
// the messages and tokens kept by the fakes themselves remain.
struct CallLog {
  std::vector<std::string> calls;
  void Add(std::string call) { calls.push_back(std::move(call)); }
  void Clear() { calls.clear(); }
};

std::string Describe(RealtimeCaptureLease lease);

class RecordingTransport final : public IRealtimeTransport {
 public:
  explicit RecordingTransport(CallLog& log) : log_(log) {}
  void Open(std::int64_t sessionEpoch) override;
  void ApplyCaptureGate(RealtimeCaptureLease lease, bool enabled) override;
  bool TrySend(const RealtimeOutbound& message) override;
  void Close(std::int64_t sessionEpoch) override;

  bool throwOnOpen = false;
  bool throwOnGate = false;
  bool throwOnClose = false;
  bool refuseSends = false;
  struct Sent {
    RealtimeOutboundKind kind;
    std::int64_t epoch;
    std::int64_t sequence;
    RealtimeCaptureLease lease;
    Text json;
  };
  // Holds the messages in the order they were tried, and keeps growing when a test builds a new
  // core over the same transport.
  std::vector<Sent> sent;

 private:
  CallLog& log_;
};

class RecordingCapture final : public IRealtimeCaptureControl {
 public:
  explicit RecordingCapture(CallLog& log) : log_(log) {}
  void SetCaptureEnabled(bool enabled, RealtimeCaptureLease lease) override;
  bool throwOnEnable = false;
  bool throwAlways = false;

 private:
  CallLog& log_;
};

class RecordingPlayback final : public IRealtimePlaybackControl {
 public:
  explicit RecordingPlayback(CallLog& log) : log_(log) {}
  void StopAndClear(const RealtimePlaybackToken& invalidatedToken) override;
  bool throwOnStop = false;
  std::vector<RealtimePlaybackToken> invalidated;

 private:
  CallLog& log_;
};

// Time stands still until a test assigns now. The value is returned unchecked, so NaN, negative
// and infinite readings can be produced as easily as valid ones.
class ManualRealtimeClock final : public IRealtimeClock {
 public:
  double Seconds() override {
    if (throwNext) {
      // Cleared before the throw, so exactly one reading fails and the next one works again.
      throwNext = false;
      throw std::runtime_error("clock unavailable");
    }
    return now;
  }
  double now = 100.0;
  bool throwNext = false;
};

}  // namespace oxu::realtime::testing
