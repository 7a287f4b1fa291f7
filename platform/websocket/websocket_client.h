#pragma once
// A WebSocket client connection (Boost.Beast) with a thread of its own. Over TLS it verifies the
// server's chain against the system's CA store (or a given CA file) and its host name, and sends SNI.
// It offers one sub-protocol and refuses a server that chooses any other. Received text messages and
// the end of the connection are reported from the connection's thread.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace oxu::net {

struct WebSocketOptions {
  std::string Host;
  int Port = 0;
  std::string Target = "/";
  bool Tls = true;
  std::string Subprotocol;
  std::chrono::milliseconds Timeout{5000};
  // Trusted roots instead of the system store (a test's own CA); empty: the system store.
  std::string CaFile;
  // Messages above this are a protocol error that ends the connection.
  std::size_t MaximumMessageBytes = 1 << 20;
  // Outgoing messages waiting to be written; a send beyond it is refused.
  std::size_t MaximumQueuedMessages = 256;
};

class WebSocketClient {
 public:
  // `text` may be overwritten by the handler; it is wiped after the call.
  using MessageHandler = std::function<void(const std::string& protocol, std::string& text)>;
  using ClosedHandler = std::function<void()>;

  WebSocketClient();
  ~WebSocketClient();  // Aborts.
  WebSocketClient(const WebSocketClient&) = delete;
  WebSocketClient& operator=(const WebSocketClient&) = delete;

  // Resolves, connects, (TLS) handshakes and upgrades within the time-out, then starts reading.
  // False with LastError() set on any failure, including a server that chose another sub-protocol.
  // Handlers run on the connection's thread, never after Abort returns.
  bool Connect(const WebSocketOptions& options, MessageHandler onMessage, ClosedHandler onClosed);
  // Queues one text message. False when not connected or the queue is full. The text is wiped once
  // written.
  bool SendText(std::string text);
  // Ends the connection at once (no closing handshake), drops what is queued and joins the thread.
  // Not to be called from inside a handler.
  void Abort();

  [[nodiscard]] bool Connected() const;
  [[nodiscard]] std::string LastError() const;
  [[nodiscard]] std::string NegotiatedProtocol() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace oxu::net
