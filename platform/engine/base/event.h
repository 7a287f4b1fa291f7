#pragma once
// Multicast event: handlers run synchronously in subscription order. Raising takes a snapshot of
// the handler list first, so a handler may subscribe or unsubscribe (itself or others) while the
// event runs: the snapshot shares the handlers and lives in a buffer the event keeps, so raising
// allocates nothing once the buffer has grown (a raise from inside a handler snapshots into a
// buffer of its own). An event must outlive its own raise.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace oxu::engine {

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Token Subscribe(Handler handler) {
    const Token token = ++lastToken_;
    handlers_.push_back({token, std::make_shared<const Handler>(std::move(handler))});
    return token;
  }

  // Returns whether the token was subscribed.
  bool Unsubscribe(Token token) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->token == token) {
        handlers_.erase(it);
        return true;
      }
    }
    return false;
  }

  void Raise(Args... args) const {
    if (raising_) {
      std::vector<std::shared_ptr<const Handler>> nested;
      nested.reserve(handlers_.size());
      for (const auto& entry : handlers_) nested.push_back(entry.handler);
      for (const auto& handler : nested) (*handler)(args...);
      return;
    }
    struct Snapshot {
      const Event& event;
      explicit Snapshot(const Event& owner) : event(owner) {
        event.raising_ = true;
        for (const auto& entry : event.handlers_) event.snapshot_.push_back(entry.handler);
      }
      ~Snapshot() {
        event.snapshot_.clear();
        event.raising_ = false;
      }
      Snapshot(const Snapshot&) = delete;
      Snapshot& operator=(const Snapshot&) = delete;
    } snapshot(*this);
    // Indexed: the buffer does not change while this raise runs (a nested one uses its own).
    for (std::size_t i = 0; i < snapshot_.size(); ++i) (*snapshot_[i])(args...);
  }

  [[nodiscard]] bool Empty() const noexcept { return handlers_.empty(); }
  [[nodiscard]] std::size_t Count() const noexcept { return handlers_.size(); }
  void Clear() noexcept { handlers_.clear(); }

 private:
  struct Entry {
    Token token;
    std::shared_ptr<const Handler> handler;
  };
  std::vector<Entry> handlers_;
  mutable std::vector<std::shared_ptr<const Handler>> snapshot_;
  mutable bool raising_ = false;
  Token lastToken_ = 0;
};

}  // namespace oxu::engine
