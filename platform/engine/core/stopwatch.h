#pragma once
// Elapsed-time measurement on the engine clock's high-resolution timestamps (the system clock
// when no engine runs), so measurements are deterministic under a manual clock.
#include <cstdint>

namespace oxu::engine {

class Stopwatch {
 public:
  [[nodiscard]] static std::int64_t GetTimestamp();
  [[nodiscard]] static std::int64_t Frequency();
  [[nodiscard]] static Stopwatch StartNew();

  void Start();
  void Stop();
  void Reset();
  void Restart();
  [[nodiscard]] bool IsRunning() const noexcept { return running_; }
  [[nodiscard]] std::int64_t ElapsedTicks() const;
  [[nodiscard]] double ElapsedSeconds() const;
  [[nodiscard]] std::int64_t ElapsedMilliseconds() const;

 private:
  std::int64_t startedAt_ = 0;
  std::int64_t accumulated_ = 0;
  bool running_ = false;
};

}  // namespace oxu::engine
