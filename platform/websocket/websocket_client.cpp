#include "platform/websocket/websocket_client.h"

#include <openssl/ssl.h>
#include <string.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

namespace oxu::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

void Wipe(std::string& text) noexcept {
  if (!text.empty()) explicit_bzero(text.data(), text.size());
  text.clear();
}

beast::tcp_stream& Lowest(PlainStream& ws) { return ws.next_layer(); }
beast::tcp_stream& Lowest(TlsStream& ws) { return beast::get_lowest_layer(ws); }

}  // namespace

class WebSocketClient::Impl {
 public:
  ~Impl() { Abort(); }

  bool Connect(const WebSocketOptions& options, MessageHandler onMessage, ClosedHandler onClosed) {
    Abort();
    options_ = options;
    onMessage_ = std::move(onMessage);
    onClosed_ = std::move(onClosed);
    io_.emplace();
    if (options.Tls) {
      tls_.emplace(ssl::context::tls_client);
      boost::system::error_code error;
      if (options.CaFile.empty()) {
        tls_->set_default_verify_paths(error);
      } else {
        tls_->load_verify_file(options.CaFile, error);
      }
      if (error) return Failed("trust store: " + error.message());
      tls_->set_verify_mode(ssl::verify_peer);
      stream_.emplace<TlsStream>(*io_, *tls_);
    } else {
      stream_.emplace<PlainStream>(*io_);
    }
    std::promise<std::string> connected;
    auto outcome = connected.get_future();
    std::visit([&](auto& ws) {
      if constexpr (!std::is_same_v<std::decay_t<decltype(ws)>, std::monostate>) StartConnect(ws, std::move(connected));
    }, stream_);
    finished_ = std::promise<void>();
    finishedFuture_ = finished_.get_future();
    thread_ = std::thread([this] {
      io_->run();
      finished_.set_value();
    });
    // The whole open, resolve to upgrade, must finish within the time-out; each step also carries
    // it as its own limit.
    if (outcome.wait_for(options.Timeout) != std::future_status::ready) {
      Abort();
      return Failed("connect timed out");
    }
    const std::string error = outcome.get();
    if (!error.empty()) {
      Abort();
      return Failed(error);
    }
    return true;
  }

  bool SendText(std::string text) {
    std::lock_guard lock(mutex_);
    if (!connected_ || queued_ >= options_.MaximumQueuedMessages) {
      Wipe(text);
      return false;
    }
    ++queued_;
    asio::post(*io_, [this, message = std::make_shared<std::string>(std::move(text))]() mutable {
      outbox_.push_back(std::move(*message));
      if (outbox_.size() == 1) WriteNext();
    });
    return true;
  }

  void Abort() {
    if (!io_) return;
    {
      std::lock_guard lock(mutex_);
      aborting_ = true;
      connected_ = false;
    }
    asio::post(*io_, [this] {
      std::visit([](auto& ws) {
        if constexpr (!std::is_same_v<std::decay_t<decltype(ws)>, std::monostate>) {
          boost::system::error_code ignored;
          Lowest(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
          Lowest(ws).socket().close(ignored);
        }
      }, stream_);
    });
    if (thread_.joinable()) {
      // Closing the socket completes the reads and writes; what still waits after that (the upgrade's
      // own timer after a refused upgrade) is cut off, its handlers destroyed unrun.
      if (finishedFuture_.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready) io_->stop();
      thread_.join();
    }
    for (auto& message : outbox_) Wipe(message);
    outbox_.clear();
    Wipe(incoming_);
    stream_.emplace<std::monostate>();
    io_.reset();
    tls_.reset();
    std::lock_guard lock(mutex_);
    queued_ = 0;
    aborting_ = false;
  }

  bool Connected() const {
    std::lock_guard lock(mutex_);
    return connected_;
  }
  std::string LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
  }
  std::string NegotiatedProtocol() const {
    std::lock_guard lock(mutex_);
    return protocol_;
  }

 private:
  bool Failed(std::string error) {
    std::lock_guard lock(mutex_);
    lastError_ = std::move(error);
    return false;
  }

  template <typename Ws>
  void StartConnect(Ws& ws, std::promise<std::string> done) {
    auto promise = std::make_shared<std::promise<std::string>>(std::move(done));
    auto resolver = std::make_shared<tcp::resolver>(*io_);
    resolver->async_resolve(options_.Host, std::to_string(options_.Port),
                            [this, &ws, promise, resolver](beast::error_code error, tcp::resolver::results_type results) {
                              if (error) return promise->set_value("resolve: " + error.message());
                              Lowest(ws).expires_after(options_.Timeout);
                              Lowest(ws).async_connect(results, [this, &ws, promise](beast::error_code e, const tcp::endpoint&) {
                                if (e) return promise->set_value("connect: " + e.message());
                                AfterConnect(ws, promise);
                              });
                            });
  }

  void AfterConnect(PlainStream& ws, const std::shared_ptr<std::promise<std::string>>& promise) { Upgrade(ws, promise); }

  void AfterConnect(TlsStream& ws, const std::shared_ptr<std::promise<std::string>>& promise) {
    SSL* native = ws.next_layer().native_handle();
    if (SSL_set_tlsext_host_name(native, options_.Host.c_str()) != 1) return promise->set_value("tls: SNI refused");
    ws.next_layer().set_verify_callback(ssl::host_name_verification(options_.Host));
    Lowest(ws).expires_after(options_.Timeout);
    ws.next_layer().async_handshake(ssl::stream_base::client, [this, &ws, promise](beast::error_code e) {
      if (e) return promise->set_value("tls: " + e.message());
      Upgrade(ws, promise);
    });
  }

  template <typename Ws>
  void Upgrade(Ws& ws, const std::shared_ptr<std::promise<std::string>>& promise) {
    Lowest(ws).expires_never();
    websocket::stream_base::timeout timeouts = websocket::stream_base::timeout::suggested(beast::role_type::client);
    timeouts.handshake_timeout = options_.Timeout;
    ws.set_option(timeouts);
    ws.read_message_max(options_.MaximumMessageBytes);
    const std::string subprotocol = options_.Subprotocol;
    ws.set_option(websocket::stream_base::decorator([subprotocol](websocket::request_type& request) {
      request.set(http::field::sec_websocket_protocol, subprotocol);
    }));
    auto response = std::make_shared<websocket::response_type>();
    std::string hostHeader = options_.Host;
    if (!((options_.Tls && options_.Port == 443) || (!options_.Tls && options_.Port == 80))) {
      hostHeader += ":" + std::to_string(options_.Port);
    }
    ws.async_handshake(*response, hostHeader, options_.Target, [this, &ws, promise, response](beast::error_code e) {
      if (e) return promise->set_value("upgrade: " + e.message());
      const std::string chosen(response->base()[http::field::sec_websocket_protocol]);
      if (chosen != options_.Subprotocol) return promise->set_value("sub-protocol refused: '" + chosen + "'");
      ws.text(true);
      {
        std::lock_guard lock(mutex_);
        protocol_ = chosen;
        connected_ = true;
      }
      promise->set_value("");
      Read(ws);
    });
  }

  template <typename Ws>
  void Read(Ws& ws) {
    ws.async_read(buffer_, [this, &ws](beast::error_code error, std::size_t) {
      if (error) return Closed();
      if (!ws.got_text()) {
        // Binary frames are not part of the protocol; drop them unread.
        buffer_.consume(buffer_.size());
        return Read(ws);
      }
      incoming_.assign(static_cast<const char*>(buffer_.data().data()), buffer_.size());
      explicit_bzero(buffer_.data().data(), buffer_.size());
      buffer_.consume(buffer_.size());
      std::string protocol;
      {
        std::lock_guard lock(mutex_);
        if (aborting_) return;
        protocol = protocol_;
      }
      if (onMessage_) onMessage_(protocol, incoming_);
      Wipe(incoming_);
      Read(ws);
    });
  }

  void WriteNext() {
    std::visit([this](auto& ws) {
      if constexpr (!std::is_same_v<std::decay_t<decltype(ws)>, std::monostate>) {
        ws.async_write(asio::buffer(outbox_.front()), [this](beast::error_code error, std::size_t) {
          Wipe(outbox_.front());
          outbox_.pop_front();
          {
            std::lock_guard lock(mutex_);
            if (queued_ > 0) --queued_;
          }
          if (error) {
            for (auto& message : outbox_) Wipe(message);
            outbox_.clear();
            return Closed();
          }
          if (!outbox_.empty()) WriteNext();
        });
      }
    }, stream_);
  }

  void Closed() {
    {
      std::lock_guard lock(mutex_);
      const bool report = connected_ && !aborting_;
      connected_ = false;
      if (!report) return;
    }
    if (onClosed_) onClosed_();
  }

  WebSocketOptions options_;
  MessageHandler onMessage_;
  ClosedHandler onClosed_;
  std::optional<asio::io_context> io_;
  std::optional<ssl::context> tls_;
  std::variant<std::monostate, PlainStream, TlsStream> stream_;
  std::thread thread_;
  std::promise<void> finished_;
  std::future<void> finishedFuture_;
  beast::flat_buffer buffer_;
  std::string incoming_;
  std::deque<std::string> outbox_;

  mutable std::mutex mutex_;
  bool connected_ = false;
  bool aborting_ = false;
  std::size_t queued_ = 0;
  std::string lastError_;
  std::string protocol_;
};

WebSocketClient::WebSocketClient() : impl_(std::make_unique<Impl>()) {}
WebSocketClient::~WebSocketClient() = default;
bool WebSocketClient::Connect(const WebSocketOptions& options, MessageHandler onMessage, ClosedHandler onClosed) {
  return impl_->Connect(options, std::move(onMessage), std::move(onClosed));
}
bool WebSocketClient::SendText(std::string text) { return impl_->SendText(std::move(text)); }
void WebSocketClient::Abort() { impl_->Abort(); }
bool WebSocketClient::Connected() const { return impl_->Connected(); }
std::string WebSocketClient::LastError() const { return impl_->LastError(); }
std::string WebSocketClient::NegotiatedProtocol() const { return impl_->NegotiatedProtocol(); }

}  // namespace oxu::net
