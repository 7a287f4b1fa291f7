#include "platform/realtime_loopback/loopback_speech_gateway.h"

#include <utility>  // Boost 1.74 Asio uses std::exchange without including it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <cmath>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

namespace oxu::loopback {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using json = nlohmann::json;
using TlsSocket = beast::ssl_stream<tcp::socket>;

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Takes three bytes at a time as one 24-bit number and cuts it into four 6-bit indexes. Missing
// bytes count as zero and their characters become '=': the single byte 0x4D gives indexes 19 and
// 16, so "TQ==".
std::string Base64(const std::uint8_t* data, std::size_t size) {
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    const std::uint32_t b0 = data[i];
    const std::uint32_t b1 = i + 1 < size ? data[i + 1] : 0;
    const std::uint32_t b2 = i + 2 < size ? data[i + 2] : 0;
    const std::uint32_t v = (b0 << 16) | (b1 << 8) | b2;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(i + 1 < size ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back(i + 2 < size ? kAlphabet[v & 63] : '=');
  }
  return out;
}

// Works from the length and the padding alone, without decoding: "TQ==" is 4 / 4 * 3 - 2 = 1 byte.
std::int64_t DecodedLength(const std::string& base64) {
  std::int64_t padding = 0;
  if (base64.size() >= 1 && base64.back() == '=') ++padding;
  if (base64.size() >= 2 && base64[base64.size() - 2] == '=') ++padding;
  return static_cast<std::int64_t>(base64.size() / 4 * 3) - padding;
}

// Compares whole comma-separated items after trimming spaces, so a name that merely starts with
// the protocol does not match.
bool Offers(std::string_view header, std::string_view protocol) {
  std::size_t start = 0;
  while (start <= header.size()) {
    std::size_t end = header.find(',', start);
    if (end == std::string_view::npos) end = header.size();
    std::string_view item = header.substr(start, end - start);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (item == protocol) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

// Yields 16-bit little-endian samples at 24 kHz, so 100 ms is 2400 samples or 4800 bytes. The
// three tone weights add up to 1 and the envelope stays within 1, which keeps samples within 12000
// and inside the int16 range.
std::vector<std::uint8_t> SynthesizeReply(int milliseconds) {
  const int samples = 24 * milliseconds;
  std::vector<std::uint8_t> pcm;
  pcm.reserve(static_cast<std::size_t>(samples) * 2);
  for (int i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i) / 24000.0;
    const double envelope = std::sin(M_PI * static_cast<double>(i) / samples);  // rises and falls
    const double voice = 0.6 * std::sin(2 * M_PI * 180 * t) + 0.3 * std::sin(2 * M_PI * 360 * t) + 0.1 * std::sin(2 * M_PI * 720 * t);
    const auto sample = static_cast<std::int16_t>(std::lround(12000.0 * envelope * voice));
    pcm.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) & 0xFF));
    pcm.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8));
  }
  return pcm;
}

std::vector<std::uint8_t> ReadPcmFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened gives the same empty result as an empty file.
  if (!file) return {};
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class LoopbackSpeechGateway::Server {
 public:
  // Keeps a reference to the options, which must outlive the server. tls_ is filled only when a
  // certificate is named, and Accept goes by that to choose the session type; a certificate or key
  // that fails to load throws from here.
  explicit Server(const GatewayOptions& options) : options_(options), acceptor_(io_) {
    if (!options.TlsCertificateFile.empty()) {
      tls_.emplace(ssl::context::tls_server);
      tls_->use_certificate_chain_file(options.TlsCertificateFile);
      tls_->use_private_key_file(options.TlsPrivateKeyFile, ssl::context::pem);
    }
  }
  ~Server() { Stop(); }

  int Listen(int port) {
    const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen();
    // Queued before the thread starts, because run() returns at once when it has no work.
    Accept();
    thread_ = std::thread([this] { io_.run(); });
    // With port 0 the system picks a free one, so the bound port is read back for the caller.
    return acceptor_.local_endpoint().port();
  }

  // Closing is posted to the I/O thread, which owns the acceptor and the sockets. Their pending
  // operations then end with errors, run() is left without work, and the thread can be joined. A
  // second call, as from the destructor, finds nothing to join.
  void Stop() {
    asio::post(io_, [this] {
      boost::system::error_code ignored;
      acceptor_.close(ignored);
      for (auto& weak : sessions_) {
        if (auto session = weak.lock()) session->Close();
      }
    });
    if (thread_.joinable()) thread_.join();
  }

  GatewayStats Stats() const {
    std::lock_guard lock(statsMutex_);
    return stats_;
  }

 private:
  // Lets sessions_ hold plain and TLS sessions in one list.
  class SessionBase {
   public:
    virtual ~SessionBase() = default;
    virtual void Run() = 0;
    virtual void Close() = 0;
  };

  // Next is the layer beneath the WebSocket: a bare TCP socket or a TLS stream over one. A session
  // has no fixed owner: each pending handler holds a shared_ptr to it, so it is destroyed once no
  // operation is left.
  template <typename Next>
  class Session final : public SessionBase, public std::enable_shared_from_this<Session<Next>> {
   public:
    Session(Server& server, tcp::socket socket) : server_(server), ws_(std::move(socket)), timer_(ws_.get_executor()) {}
    Session(Server& server, tcp::socket socket, ssl::context& tls)
        : server_(server), ws_(std::move(socket), tls), timer_(ws_.get_executor()) {}
    // Balances the increment in Accept, however the connection ended.
    ~Session() override {
      std::lock_guard lock(server_.statsMutex_);
      --server_.stats_.OpenConnections;
    }

    void Run() override {
      // Chosen at compile time, as a plain socket has no handshake to call. If the handshake
      // fails, nothing new is started and the session goes away with its handler.
      if constexpr (std::is_same_v<Next, TlsSocket>) {
        ws_.next_layer().async_handshake(ssl::stream_base::server, [self = this->shared_from_this()](beast::error_code e) {
          if (!e) self->ReadRequest();
        });
      } else {
        ReadRequest();
      }
    }

    // Cuts the TCP connection without a WebSocket closing handshake. Cancelling the timer matters
    // too: a paused write would otherwise keep the session alive until its pause ran out.
    void Close() override {
      boost::system::error_code ignored;
      timer_.cancel();
      beast::get_lowest_layer(ws_).shutdown(tcp::socket::shutdown_both, ignored);
      beast::get_lowest_layer(ws_).close(ignored);
    }

   private:
    // The base class depends on a template parameter, so the unqualified calls in this class would
    // not find its member without this forwarder.
    auto shared_from_this() { return std::enable_shared_from_this<Session<Next>>::shared_from_this(); }

    // The request is read separately from the WebSocket accept so that Upgrade can check path and
    // protocol and still answer in plain HTTP.
    void ReadRequest() {
      http::async_read(ws_.next_layer(), buffer_, request_, [self = shared_from_this()](beast::error_code e, std::size_t) {
        if (!e) self->Upgrade();
      });
    }

    const GatewayOptions& Options() const { return server_.options_; }

    void Upgrade() {
      const std::string offered(request_[http::field::sec_websocket_protocol]);
      // The target must equal Path exactly, so a query string is refused as well.
      if (!websocket::is_upgrade(request_) || request_.target() != Options().Path || !Offers(offered, "jevo.realtime.v1")) {
        {
          std::lock_guard lock(server_.statsMutex_);
          ++server_.stats_.RefusedUpgrades;
        }
        // async_write does not copy the message, so the handler shares ownership until the write
        // is done.
        auto response = std::make_shared<http::response<http::string_body>>(http::status::not_found, request_.version());
        response->set(http::field::content_type, "text/plain");
        response->body() = "not a realtime endpoint";
        response->prepare_payload();
        http::async_write(ws_.next_layer(), *response, [self = shared_from_this(), response](beast::error_code, std::size_t) {
          self->Close();
        });
        return;
      }
      const std::string chosen = Options().Fault == GatewayFault::WrongProtocol ? "jevo.realtime.v0" : Options().Protocol;
      // The decorator runs later, while the accept response is built, so it captures the protocol
      // name by value.
      ws_.set_option(websocket::stream_base::decorator(
          [chosen](websocket::response_type& response) { response.set(http::field::sec_websocket_protocol, chosen); }));
      // A message over 1 MiB fails the read, which closes the session.
      ws_.read_message_max(1 << 20);
      ws_.async_accept(request_, [self = shared_from_this()](beast::error_code e) {
        if (e) return;
        self->ws_.text(true);
        self->sessionId_ = "sess_" + std::to_string(++self->server_.sessionCounter_);
        self->Emit({{"type", "session.created"},
                    {"session", {{"id", self->sessionId_}, {"object", "realtime.session"}, {"model", self->Options().Model}}}});
        // Setting this after Emit is early enough: the write completes in a later handler on this
        // same thread, and WriteNow closes once the outbox is empty.
        if (self->Options().Fault == GatewayFault::EarlyClose) self->closeAfterWrites_ = true;
        self->Read();
      });
    }

    // Starts the next read only after the message is handled, so messages are processed in order.
    // The buffer is emptied each time because async_read appends to it.
    void Read() {
      ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code e, std::size_t) {
        if (e) return self->Close();
        std::string text = beast::buffers_to_string(self->buffer_.data());
        self->buffer_.consume(self->buffer_.size());
        self->Handle(text);
        self->Read();
      });
    }

    std::string NextEventId() { return "evt_" + std::to_string(++eventCounter_); }

    // Stamps the event with an id and remembers it in lastEventId_. An id passed in is used as it
    // is and does not advance the counter, which is how Reply makes a duplicate.
    void Emit(json event, std::string eventId = {}, int pauseMs = 0) {
      if (eventId.empty()) eventId = NextEventId();
      event["event_id"] = eventId;
      lastEventId_ = eventId;
      Write(event.dump(), pauseMs);
    }

    void Handle(const std::string& text) {
      // With exceptions turned off, bad JSON comes back as a discarded value and is answered with
      // an error event. The session stays open.
      const json message = json::parse(text, nullptr, false);
      if (message.is_discarded() || !message.is_object() || !message.contains("type")) {
        Emit({{"type", "error"}, {"error", {{"type", "invalid_request_error"}, {"message", "unreadable message"}}}});
        return;
      }
      const std::string type = message["type"].is_string() ? message["type"].get<std::string>() : "";
      if (type == "session.update") {
        OnSessionUpdate(message);
      } else if (type == "input_audio_buffer.append") {
        OnAppend(message);
      } else if (type == "response.cancel") {
        std::lock_guard lock(server_.statsMutex_);
        ++server_.stats_.Cancels;
      }
    }

    void OnSessionUpdate(const json& message) {
      {
        std::lock_guard lock(server_.statsMutex_);
        ++server_.stats_.SessionUpdates;
      }
      // The update has been counted by now, so the statistics show it even when no confirmation
      // follows.
      if (Options().Fault == GatewayFault::DropConfirmation) return;
      if (Options().Fault == GatewayFault::ServiceError) {
        Emit({{"type", "error"},
              {"error", {{"type", "server_error"}, {"code", "overloaded"}, {"message", "the service is overloaded"}}}});
        return;
      }
      // Echoes the client's settings back, with id, object and model overwritten by the server's
      // own and the tool list emptied.
      json session = message.value("session", json::object());
      session["id"] = sessionId_;
      session["object"] = "realtime.session";
      session["model"] = Options().Model;
      session["tools"] = json::array();
      Emit({{"type", "session.updated"}, {"session", session}});
    }

    // Turns end by amount of audio, not by detecting speech. Input counts as 32 bytes per
    // millisecond, which is 16-bit mono at 16 kHz, so a 640-byte append lasts 20 ms and a turn of
    // 500 ms ends at 16000 bytes. Once MaximumReplies is reached, audio still enters the
    // statistics but causes no more events.
    void OnAppend(const json& message) {
      const std::string audio = message.value("audio", "");
      const std::int64_t bytes = DecodedLength(audio);
      {
        std::lock_guard lock(server_.statsMutex_);
        ++server_.stats_.Appends;
        server_.stats_.AppendedBytes += bytes;
      }
      if (replies_ >= Options().MaximumReplies) return;
      if (turnBytes_ == 0) {
        ++itemCounter_;
        Emit({{"type", "input_audio_buffer.speech_started"}, {"item_id", InputItem()}, {"audio_start_ms", inputMs_}});
      }
      turnBytes_ += bytes;
      inputMs_ += bytes / 32;
      if (turnBytes_ < static_cast<std::int64_t>(Options().TurnMilliseconds) * 32) return;
      // Bytes beyond the turn's length are not carried over; the next append opens a new turn with
      // a new item id.
      turnBytes_ = 0;
      Emit({{"type", "input_audio_buffer.speech_stopped"}, {"item_id", InputItem()}, {"audio_end_ms", inputMs_}});
      Reply();
    }

    std::string InputItem() const { return "item_in_" + std::to_string(itemCounter_); }

    // Queues the whole reply in one go; the pauses stored with the deltas spread it over time when
    // the outbox is sent.
    void Reply() {
      ++replies_;
      const std::string response = "resp_" + std::to_string(replies_);
      const std::string item = "item_out_" + std::to_string(replies_);
      if (Options().Fault == GatewayFault::OversizedEvent) {
        Write(json({{"type", "response.text.delta"}, {"event_id", NextEventId()}, {"delta", std::string(300000, 'x')}}).dump());
      }
      Emit({{"type", "response.created"}, {"response", {{"id", response}, {"object", "realtime.response"}, {"status", "in_progress"}}}});
      // Must be read before the next Emit, which overwrites lastEventId_.
      const std::string createdId = lastEventId_;
      const auto& pcm = Options().ReplyPcm;
      // Two bytes per sample: 2400 samples make a step of 4800 bytes, which lasts 100 ms at 48
      // bytes per millisecond. A Pace of 2 halves the pause to 50 ms, and the floor of 0.1 keeps a
      // zero Pace from dividing by zero.
      const std::size_t step = static_cast<std::size_t>(Options().DeltaSamples) * 2;
      bool first = true;
      for (std::size_t offset = 0; offset < pcm.size(); offset += step) {
        // Clearing the lowest bit keeps samples whole; a lone last byte gives size 0 and ends the
        // loop.
        const std::size_t size = std::min(step, pcm.size() - offset) & ~std::size_t{1};
        if (size == 0) break;
        // Each delta waits for the one before it to have been spoken, at the pace asked for.
        const int pauseMs = first ? 0 : static_cast<int>(static_cast<double>(step) / 48.0 / std::max(0.1, Options().Pace));
        json delta = {{"type", "response.audio.delta"}, {"response_id", response}, {"item_id", item},
                      {"output_index", 0},          {"content_index", 0},      {"delta", Base64(pcm.data() + offset, size)}};
        if (first && Options().Fault == GatewayFault::MalformedEvent) {
          // Half of the serialized text can no longer be parsed as JSON. Only the first delta is
          // spoiled, and the later ones follow intact.
          const std::string text = delta.dump();
          Write(text.substr(0, text.size() / 2), pauseMs);
        } else if (first && Options().Fault == GatewayFault::DuplicateEventIds) {
          Emit(std::move(delta), createdId, pauseMs);
        } else {
          Emit(std::move(delta), {}, pauseMs);
        }
        first = false;
      }
      Emit({{"type", "response.audio.done"}, {"response_id", response}, {"item_id", item}, {"output_index", 0}, {"content_index", 0}});
      Emit({{"type", "response.done"}, {"response", {{"id", response}, {"object", "realtime.response"}, {"status", "completed"}}}});
      // Counted when the events are queued, which can be well before the last delta is sent.
      std::lock_guard lock(server_.statsMutex_);
      ++server_.stats_.RepliesSent;
    }

    // The front entry is the message being sent or waiting out its pause. A size of 1 therefore
    // means nothing was under way and sending has to be started; otherwise the completion handler
    // in WriteNow gets to the new entry.
    void Write(std::string text, int pauseMs = 0) {
      outbox_.push_back(Outgoing{std::move(text), pauseMs});
      if (outbox_.size() == 1) WriteNext();
    }

    void WriteNext() {
      int pauseMs = outbox_.front().PauseMs;
      // The fault lengthens the wait before every message, on top of the pacing.
      if (Options().Fault == GatewayFault::Delay) pauseMs += Options().DelayMs;
      if (pauseMs > 0) {
        timer_.expires_after(std::chrono::milliseconds(pauseMs));
        timer_.async_wait([self = shared_from_this()](beast::error_code e) {
          if (!e) self->WriteNow();
        });
        return;
      }
      WriteNow();
    }

    void WriteNow() {
      // The write refers to the text inside the outbox, so the entry is removed only on
      // completion; adding to the back of a deque leaves it in place.
      ws_.async_write(asio::buffer(outbox_.front().Text), [self = shared_from_this()](beast::error_code e, std::size_t) {
        self->outbox_.pop_front();
        if (e) return self->Close();
        if (self->closeAfterWrites_ && self->outbox_.empty()) return self->Close();
        if (!self->outbox_.empty()) self->WriteNext();
      });
    }

    Server& server_;
    websocket::stream<Next> ws_;
    // Declared after ws_ because it is built from that stream's executor.
    asio::steady_timer timer_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> request_;
    struct Outgoing {
      std::string Text;
      int PauseMs = 0;
    };
    std::deque<Outgoing> outbox_;
    std::string sessionId_;
    std::string lastEventId_;
    int eventCounter_ = 0;
    int itemCounter_ = 0;
    int replies_ = 0;
    std::int64_t turnBytes_ = 0;
    // Position in the input audio, counted over the whole session and not reset between turns.
    std::int64_t inputMs_ = 0;
    bool closeAfterWrites_ = false;
  };

  void Accept() {
    acceptor_.async_accept([this](beast::error_code e, tcp::socket socket) {
      // Closing the acceptor arrives here as an error and ends the accept loop.
      if (e) return;
      {
        std::lock_guard lock(statsMutex_);
        ++stats_.AcceptedConnections;
        // Raised before the session exists, since its destructor lowers it.
        ++stats_.OpenConnections;
      }
      std::shared_ptr<SessionBase> session;
      if (tls_) {
        session = std::make_shared<Session<TlsSocket>>(*this, std::move(socket), *tls_);
      } else {
        session = std::make_shared<Session<tcp::socket>>(*this, std::move(socket));
      }
      // Expired entries are dropped at each new connection, so the list does not grow with every
      // past one. It holds weak pointers so as not to keep finished sessions alive.
      std::erase_if(sessions_, [](const auto& weak) { return weak.expired(); });
      sessions_.push_back(session);
      session->Run();
      Accept();
    });
  }

  // Sessions report into the statistics as they are destroyed, which may be while the I/O context
  // is torn down: the statistics are declared first so that they outlive it.
  const GatewayOptions& options_;
  mutable std::mutex statsMutex_;
  GatewayStats stats_;
  int sessionCounter_ = 0;
  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::thread thread_;
  std::optional<ssl::context> tls_;
  std::vector<std::weak_ptr<SessionBase>> sessions_;
};

LoopbackSpeechGateway::LoopbackSpeechGateway(GatewayOptions options) : options_(std::move(options)) {}

LoopbackSpeechGateway::~LoopbackSpeechGateway() { Stop(); }

// Stops a running server first, so it also serves as a restart. The new Server begins with fresh
// statistics and session numbers.
int LoopbackSpeechGateway::Start(int port) {
  Stop();
  server_ = std::make_unique<Server>(options_);
  port_ = server_->Listen(port);
  return port_;
}

// Does nothing when no server is running. The statistics go with the server, so they have to be
// read before this call.
void LoopbackSpeechGateway::Stop() {
  if (!server_) return;
  server_->Stop();
  server_.reset();
}

// Uses the port from the latest Start, so the address is meaningful only after one.
std::string LoopbackSpeechGateway::Endpoint() const {
  return (options_.TlsCertificateFile.empty() ? "ws://127.0.0.1:" : "wss://127.0.0.1:") + std::to_string(port_) + options_.Path;
}

GatewayStats LoopbackSpeechGateway::Stats() const { return server_ ? server_->Stats() : GatewayStats{}; }

}  // namespace oxu::loopback
