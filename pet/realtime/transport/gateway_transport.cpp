/*
 * Enforces the session rules between the owner thread and the wire. Open creates an Ingress bound
 * to one epoch, through which the wire queues messages into Shared, and Pump hands them to the
 * owner. Each wire operation checks and updates Shared under the lock, calls the wire without it,
 * then locks again to judge the result. A fault marks the state and drops the queue at once, while
 * the wire itself is aborted later on the owner thread by Pump, Close or the next Open.
 */
#include "pet/realtime/transport/gateway_transport.h"

#include <algorithm>

#include "pet/realtime/codec/qwen_realtime_codec.h"
#include "pet/realtime/records/argument_error.h"
#include "platform/engine/base/errors.h"

namespace oxu::realtime {
namespace {

// Overwrites the characters first, because clear alone would leave them in the buffer.
void Wipe(Text& text) noexcept {
  ZeroBytes({reinterpret_cast<std::uint8_t*>(text.data()), text.size() * sizeof(char16_t)});
  text.clear();
}

[[noreturn]] void Refuse(const char* code) { throw engine::InvalidOperationException(code); }

}  // namespace

// Everything the wire's threads may touch lives here, so that a late ingress call outlives nothing.
struct RealtimeGatewayTransport::Shared {
  mutable std::mutex sync;
  std::deque<PendingEvent> pending;
  std::int64_t epoch = 0;
  // Outlives Close, so an epoch cannot be opened twice.
  std::int64_t lastOpenedEpoch = 0;
  std::int64_t lastSequence = 0;
  // The highest capture epoch the wire has confirmed as enabled in this session.
  std::int64_t highestEnabledCaptureEpoch = 0;
  // Leases at or below this epoch can no longer enable capture.
  std::int64_t revokedCaptureEpoch = 0;
  RealtimeCaptureLease lease;
  // The sum of Bytes over pending; it must change together with the queue.
  std::size_t pendingBytes = 0;
  int wireCallDepth = 0;
  bool connected = false;
  bool captureEnabled = false;
  // The wire was asked to open and has not been aborted since. It is set before TryOpen, so a
  // failed open is aborted too.
  bool wireStarted = false;
  // One disconnect report is owed to the owner; Pump or Close clears it, and so does a new Open.
  bool faultPending = false;
  bool pumping = false;
  bool disposed = false;
  RealtimeDiagnostic diagnostic = RealtimeDiagnostic::None;

  ~Shared() { ClearPending(); }

  void ClearPending() noexcept {
    for (auto& event : pending) Wipe(event.Json);
    pending.clear();
    pendingBytes = 0;
  }
  // The caller holds the lock. The wire is not called from here because this may run on one of its
  // threads. Clearing the queue means messages received before the fault are lost as well.
  void Fault(RealtimeDiagnostic reason) noexcept {
    connected = false;
    captureEnabled = false;
    faultPending = true;
    diagnostic = reason;
    ClearPending();
  }
};

// Shares ownership of the state and holds no pointer to the transport, so the wire may keep it and
// call it after the transport is gone. Calls for an epoch that has passed are ignored.
class RealtimeGatewayTransport::Ingress final : public IRealtimeGatewayIngress {
 public:
  Ingress(std::shared_ptr<Shared> shared, std::int64_t epoch) : shared_(std::move(shared)), epoch_(epoch) {}

  void OnEvent(TextView protocol, std::int64_t sessionEpoch, TextView providerEventJson) override {
    std::lock_guard lock(shared_->sync);
    Shared& s = *shared_;
    if (!s.connected || epoch_ != s.epoch || sessionEpoch != s.epoch) return;
    if (protocol != Protocol) {
      s.Fault(RealtimeDiagnostic::InvalidMessage);
      return;
    }
    const auto bytes = MeasureText(providerEventJson);
    if (!bytes) {
      s.Fault(RealtimeDiagnostic::InvalidMessage);
      return;
    }
    // Both limits hold at once. Two messages of 262144 bytes fill the byte limit exactly, and a
    // third faults the session although only two are queued.
    if (s.pending.size() >= MaximumInboundMessages || s.pendingBytes + *bytes > MaximumInboundBytes) {
      s.Fault(RealtimeDiagnostic::QueueOverflow);
      return;
    }
    s.pending.push_back(PendingEvent{s.epoch, Text(providerEventJson), *bytes});
    s.pendingBytes += *bytes;
  }

  void OnClosed() override {
    std::lock_guard lock(shared_->sync);
    // Does nothing once disconnected, so a close after a fault or after Close adds no second
    // report.
    if (shared_->connected && epoch_ == shared_->epoch) shared_->Fault(RealtimeDiagnostic::TransportFailure);
  }

 private:
  std::shared_ptr<Shared> shared_;
  const std::int64_t epoch_;
};

RealtimeGatewayTransport::RealtimeGatewayTransport(std::optional<RealtimeGatewayConfiguration> configuration,
                                                   IRealtimeGatewayWire* wire)
    : configuration_(std::move(configuration)),
      wire_(wire),
      ownerThread_(std::this_thread::get_id()),
      shared_(std::make_shared<Shared>()) {}

RealtimeGatewayTransport::~RealtimeGatewayTransport() {
  if (std::this_thread::get_id() != ownerThread_) return;
  try {
    Dispose();
  } catch (...) {
    // Destroyed from inside a wire call: the wire still ends its session when it is destroyed.
  }
}

std::optional<std::size_t> RealtimeGatewayTransport::MeasureText(TextView text) {
  if (text.empty() || text.size() > QwenRealtimeCodec::MaxJsonCharacters) return std::nullopt;
  const auto bytes = Utf8LengthStrict(text, QwenRealtimeCodec::MaxJsonUtf8Bytes);
  if (!bytes || *bytes > QwenRealtimeCodec::MaxJsonUtf8Bytes) return std::nullopt;
  return bytes;
}

bool RealtimeGatewayTransport::Connected() const { std::lock_guard l(shared_->sync); return shared_->connected; }
bool RealtimeGatewayTransport::CaptureEnabled() const { std::lock_guard l(shared_->sync); return shared_->captureEnabled; }
std::size_t RealtimeGatewayTransport::PendingInboundCount() const { std::lock_guard l(shared_->sync); return shared_->pending.size(); }
std::size_t RealtimeGatewayTransport::PendingInboundBytes() const { std::lock_guard l(shared_->sync); return shared_->pendingBytes; }
RealtimeDiagnostic RealtimeGatewayTransport::LastDiagnostic() const { std::lock_guard l(shared_->sync); return shared_->diagnostic; }

void RealtimeGatewayTransport::RequireOwner() const {
  if (std::this_thread::get_id() != ownerThread_) Refuse("GATEWAY_OWNER_THREAD_REQUIRED");
  std::lock_guard lock(shared_->sync);
  // On the owner thread a non-zero depth means the wire has called back into the transport.
  if (shared_->wireCallDepth > 0) Refuse("GATEWAY_REENTRANT_OPERATION");
}

// The lock must be free during the call, because the wire may report through Ingress on this same
// thread and the mutex is not recursive. The catch makes sure the depth is lowered again;
// otherwise RequireOwner would refuse every later operation.
bool RealtimeGatewayTransport::CallWire(const std::function<bool()>& call) {
  {
    std::lock_guard lock(shared_->sync);
    ++shared_->wireCallDepth;
  }
  bool result = false;
  try {
    result = call();
  } catch (...) {
    result = false;
  }
  std::lock_guard lock(shared_->sync);
  --shared_->wireCallDepth;
  return result;
}

void RealtimeGatewayTransport::AbortWire() {
  std::int64_t epoch = 0;
  {
    std::lock_guard lock(shared_->sync);
    if (!shared_->wireStarted) return;
    // Cleared before the call, so each open gets at most one abort even when the abort throws.
    shared_->wireStarted = false;
    epoch = shared_->epoch;
  }
  const bool aborted = CallWire([&] {
    wire_->Abort(epoch);
    return true;
  });
  if (!aborted) {
    std::lock_guard lock(shared_->sync);
    shared_->diagnostic = RealtimeDiagnostic::TransportFailure;
  }
}

void RealtimeGatewayTransport::Open(std::int64_t sessionEpoch) {
  RequireOwner();
  Shared& s = *shared_;
  {
    std::lock_guard lock(s.sync);
    if (s.disposed) throw engine::ObjectDisposedException("Cannot access a disposed object. Object name: 'RealtimeGatewayTransport'.");
  }
  if (!configuration_ || !configuration_->IsValid() || wire_ == nullptr) {
    std::lock_guard lock(s.sync);
    s.diagnostic = RealtimeDiagnostic::InvalidConfiguration;
    Refuse("GATEWAY_NOT_CONFIGURED");
  }
  {
    std::lock_guard lock(s.sync);
    // Epochs must rise: after epoch 5 was opened and closed, 5 is refused again and 6 is accepted.
    if (s.connected || sessionEpoch <= 0 || sessionEpoch <= s.lastOpenedEpoch) Refuse("GATEWAY_EXPLICIT_NEW_SESSION_REQUIRED");
  }
  // Ends a faulted session that Pump has not yet cleaned up. It must run before the epoch is
  // replaced below, because AbortWire reads the epoch to abort from there.
  AbortWire();
  {
    std::lock_guard lock(s.sync);
    s.lastSequence = 0;
    s.highestEnabledCaptureEpoch = -1;
    s.revokedCaptureEpoch = -1;
    s.lease = RealtimeCaptureLease{sessionEpoch, 0};
    s.epoch = s.lastOpenedEpoch = sessionEpoch;
    s.ClearPending();
    s.diagnostic = RealtimeDiagnostic::None;
    // Connected before the wire opens, so that what it reports during TryOpen is kept.
    s.connected = true;
    s.captureEnabled = false;
    s.wireStarted = true;
    s.faultPending = false;
  }
  auto ingress = std::make_shared<Ingress>(shared_, sessionEpoch);
  const bool opened = CallWire([&] { return wire_->TryOpen(*configuration_, sessionEpoch, ingress); });
  bool failed = false;
  {
    std::lock_guard lock(s.sync);
    // The wire may report a close or a bad message during TryOpen, so its success alone is not
    // enough. The fault stays pending after the throw, and Pump reports it unless Close or another
    // Open comes first.
    if (!opened || !s.connected) {
      s.Fault(RealtimeDiagnostic::TransportFailure);
      failed = true;
    }
  }
  if (failed) {
    AbortWire();
    Refuse("GATEWAY_OPEN_FAILED");
  }
}

void RealtimeGatewayTransport::ApplyCaptureGate(RealtimeCaptureLease next, bool enabled) {
  RequireOwner();
  Shared& s = *shared_;
  {
    std::lock_guard lock(s.sync);
    // A lease from another session, or older than the current one, is ignored without an error,
    // even when it asks to disable.
    if (next.SessionEpoch != s.epoch || next.CaptureEpoch < s.lease.CaptureEpoch) return;
    if (!s.connected) {
      if (enabled) Refuse("GATEWAY_NOT_CONNECTED");
      return;
    }
    if (next.CaptureEpoch <= 0 || (enabled && next.CaptureEpoch <= s.revokedCaptureEpoch)) {
      s.Fault(RealtimeDiagnostic::PrivacyGateClosed);
      Refuse("GATEWAY_REVOKED_CAPTURE_LEASE");
    }
    // Closed here before the wire is asked; opened only once the wire confirmed.
    s.captureEnabled = false;
    s.lease = next;
    // Turning capture off uses up the enabled epoch. After enabling 3 and disabling with 3,
    // enabling 3 again faults the session, and 4 is needed.
    if (!enabled) s.revokedCaptureEpoch = std::max(s.revokedCaptureEpoch, s.highestEnabledCaptureEpoch);
  }
  const bool applied = CallWire([&] { return wire_->TryApplyCaptureGate(next, enabled); });
  std::lock_guard lock(s.sync);
  // The connection may have faulted while the lock was free, so it is tested again.
  if (!applied || !s.connected) {
    s.Fault(RealtimeDiagnostic::TransportFailure);
    Refuse("GATEWAY_CAPTURE_BARRIER_FAILED");
  }
  s.captureEnabled = enabled;
  if (enabled) s.highestEnabledCaptureEpoch = std::max(s.highestEnabledCaptureEpoch, next.CaptureEpoch);
}

bool RealtimeGatewayTransport::TrySend(const RealtimeOutbound& message) {
  RequireOwner();
  Shared& s = *shared_;
  {
    std::lock_guard lock(s.sync);
    if (!s.connected || message.SessionEpoch() != s.epoch || message.CaptureLease() != s.lease) return false;
    switch (message.Kind()) {
      case RealtimeOutboundKind::SessionUpdate:
      case RealtimeOutboundKind::ResponseCancel:
        // Control messages carry sequence 0. Audio must rise above the last sequence sent, though
        // gaps are allowed.
        if (message.Sequence() != 0) return false;
        break;
      case RealtimeOutboundKind::AudioAppend:
        if (!s.captureEnabled || message.Sequence() <= 0 || message.Sequence() <= s.lastSequence) return false;
        break;
      default:
        return false;
    }
    if (!MeasureText(message.Json())) return false;
    // Advanced before the wire call; a failed send does not give the sequence back.
    if (message.Kind() == RealtimeOutboundKind::AudioAppend) s.lastSequence = message.Sequence();
  }
  const bool sent = CallWire([&] { return wire_->TrySend(message); });
  std::lock_guard lock(s.sync);
  if (!sent || !s.connected) {
    // A false from the checks above leaves the session open, but a failed wire send ends it.
    s.Fault(RealtimeDiagnostic::TransportFailure);
    return false;
  }
  return true;
}

void RealtimeGatewayTransport::Close(std::int64_t sessionEpoch) {
  RequireOwner();
  {
    std::lock_guard lock(shared_->sync);
    if (sessionEpoch != shared_->epoch) return;
    // A fault not yet reported is dropped, so an epoch the owner closed is not announced as
    // disconnected.
    shared_->faultPending = false;
    shared_->connected = false;
    shared_->captureEnabled = false;
    shared_->ClearPending();
  }
  // Runs even if the session was already faulted, since its wire may still need the abort.
  AbortWire();
}

int RealtimeGatewayTransport::Pump(const ReceiveCallback& receive, const DisconnectedCallback& disconnected,
                                   int maximumMessages) {
  RequireOwner();
  if (!receive) ThrowNull("receive");
  if (!disconnected) ThrowNull("disconnected");
  if (maximumMessages < 1 || maximumMessages > 128) ThrowOutOfRange("maximumMessages");
  Shared& s = *shared_;
  {
    std::lock_guard lock(s.sync);
    if (s.pumping) Refuse("GATEWAY_REENTRANT_PUMP");
    s.pumping = true;
  }
  // Resets the flag when a callback throws too; otherwise every later Pump would be refused.
  struct PumpingGuard {
    Shared& s;
    ~PumpingGuard() {
      std::lock_guard lock(s.sync);
      s.pumping = false;
    }
  } guard{s};

  int delivered = 0;
  while (delivered < maximumMessages) {
    std::optional<std::int64_t> faultEpoch;
    std::optional<PendingEvent> event;
    {
      std::lock_guard lock(s.sync);
      // A fault comes before messages and counts towards the maximum like one of them.
      if (s.faultPending) {
        s.faultPending = false;
        faultEpoch = s.epoch;
      } else if (s.connected && !s.pending.empty()) {
        event = std::move(s.pending.front());
        s.pending.pop_front();
        s.pendingBytes -= event->Bytes;
      } else {
        break;
      }
    }
    ++delivered;
    if (faultEpoch) {
      // The abort comes before the callback. In the other order, a session that the callback opens
      // would be the one aborted.
      AbortWire();
      disconnected(*faultEpoch);
      continue;
    }
    struct WipeGuard {
      Text& text;
      ~WipeGuard() { Wipe(text); }
    } wipe{event->Json};
    // The text is wiped as soon as the callback returns or throws, so a receiver that needs it
    // longer must copy it.
    receive(event->Epoch, event->Json);
  }
  return delivered;
}

void RealtimeGatewayTransport::Dispose() {
  RequireOwner();
  std::int64_t epoch = 0;
  {
    std::lock_guard lock(shared_->sync);
    if (shared_->disposed) return;
    epoch = shared_->epoch;
  }
  // Close gets the current epoch so that it is not ignored, and disposed is set after the wire has
  // ended.
  Close(epoch);
  std::lock_guard lock(shared_->sync);
  shared_->disposed = true;
}

}  // namespace oxu::realtime
