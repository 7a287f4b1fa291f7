#pragma once
// A speech gateway of our own for tests and demos: a WebSocket server on 127.0.0.1 that answers the
// realtime protocol's sub-protocol and events like the real service does (session created and
// updated, speech started and stopped, a reply as audio deltas, response done, errors), and that
// misbehaves on request in the ways a real gateway can.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace oxu::loopback {

enum class GatewayFault {
  None,
  Delay,              // every event waits DelayMs before it is written
  DropConfirmation,   // session.update is never confirmed
  MalformedEvent,     // the first audio delta is cut short (not JSON)
  OversizedEvent,     // an event larger than any message may be, before the reply
  DuplicateEventIds,  // the first audio delta repeats the event id of response.created
  EarlyClose,         // the connection drops right after session.created
  ServiceError,       // session.update is answered with an "error" event
  WrongProtocol,      // the upgrade answers another sub-protocol
};

struct GatewayOptions {
  // The reply: 24000 Hz mono PCM16 little-endian.
  std::vector<std::uint8_t> ReplyPcm;
  // Input audio (16000 Hz PCM16) of one turn before the speaker is taken to have stopped.
  int TurnMilliseconds = 600;
  int MaximumReplies = 1;
  int DeltaSamples = 2400;
  // Audio deltas go out paced at this many times real time, as a streaming service sends them.
  double Pace = 1.5;
  GatewayFault Fault = GatewayFault::None;
  int DelayMs = 0;
  std::string Path = "/jevo-loopback-v1";
  std::string Protocol = "jevo.realtime.v1";
  std::string Model = "qwen-audio-3.1-realtime-plus";
  // Serve "wss" with this certificate chain and key (PEM); empty: plain "ws".
  std::string TlsCertificateFile;
  std::string TlsPrivateKeyFile;
};

struct GatewayStats {
  int AcceptedConnections = 0;
  int OpenConnections = 0;
  int SessionUpdates = 0;
  int Appends = 0;
  std::int64_t AppendedBytes = 0;
  int Cancels = 0;
  int RepliesSent = 0;
  int RefusedUpgrades = 0;
};

// `milliseconds` of a voiced, rising and falling tone at 24000 Hz, for when no recording is at hand.
std::vector<std::uint8_t> SynthesizeReply(int milliseconds);
// Reads a whole file (raw PCM16); empty when it cannot be read.
std::vector<std::uint8_t> ReadPcmFile(const std::string& path);

class LoopbackSpeechGateway {
 public:
  explicit LoopbackSpeechGateway(GatewayOptions options);
  ~LoopbackSpeechGateway();  // Stops.
  LoopbackSpeechGateway(const LoopbackSpeechGateway&) = delete;
  LoopbackSpeechGateway& operator=(const LoopbackSpeechGateway&) = delete;

  // Listens on 127.0.0.1 (port 0: any free port) on a thread of its own; returns the port.
  int Start(int port = 0);
  // Closes every connection and the listener and joins the thread.
  void Stop();

  [[nodiscard]] int Port() const noexcept { return port_; }
  // "ws://127.0.0.1:<port>/jevo-loopback-v1" ("wss://" when serving TLS).
  [[nodiscard]] std::string Endpoint() const;
  [[nodiscard]] GatewayStats Stats() const;

 private:
  class Server;
  std::unique_ptr<Server> server_;
  GatewayOptions options_;
  int port_ = 0;
};

}  // namespace oxu::loopback
