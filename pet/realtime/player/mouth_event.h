#pragma once
// An event with a float whose listeners may be added and removed from any thread. Raising copies the
// listener list under the lock and calls outside it.
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace oxu::realtime {

class MouthEvent {
 public:
  using Handler = std::function<void(float)>;

  std::uint64_t Subscribe(Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_.push_back({++last_, std::move(handler)});
    return last_;
  }
  void Unsubscribe(std::uint64_t token) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [&](const Entry& e) { return e.token == token; });
  }
  void Raise(float value) const {
    std::vector<Entry> snapshot;
    {
      std::lock_guard lock(mutex_);
      snapshot = handlers_;
    }
    for (const auto& entry : snapshot) entry.handler(value);
  }

 private:
  struct Entry {
    std::uint64_t token;
    Handler handler;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> handlers_;
  std::uint64_t last_ = 0;
};

}  // namespace oxu::realtime
