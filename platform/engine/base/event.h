#pragma once
// Multicast event: handlers run synchronously in subscription order. Raising calls copies of the
// handlers present when it starts, so a handler may subscribe or unsubscribe (itself or others)
// while the event runs.
#include <cstdint>
#include <functional>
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
    handlers_.push_back({token, std::move(handler)});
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
    if (handlers_.size() == 1) {
      // The common single subscriber: a copy of its handler, without copying the list.
      const Handler handler = handlers_.front().handler;
      handler(args...);
      return;
    }
    const auto snapshot = handlers_;
    for (const auto& entry : snapshot) entry.handler(args...);
  }

  [[nodiscard]] bool Empty() const noexcept { return handlers_.empty(); }
  [[nodiscard]] std::size_t Count() const noexcept { return handlers_.size(); }
  void Clear() noexcept { handlers_.clear(); }

 private:
  struct Entry {
    Token token;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  Token lastToken_ = 0;
};

}  // namespace oxu::engine
