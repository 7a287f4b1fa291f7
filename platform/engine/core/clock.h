#pragma once
// The live clock behind real time and high-resolution timestamps. The engine reads time only
// through this interface, so tests and scripted replays install a ManualClock and stay
// deterministic. Reads are safe from any thread.
#include <atomic>
#include <chrono>
#include <cstdint>

namespace oxu::engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since the clock's start (the app's start-up).
  [[nodiscard]] virtual double RealtimeSeconds() const = 0;
  // Monotonic ticks and ticks per second, like a stopwatch's timestamp and frequency.
  [[nodiscard]] virtual std::int64_t Timestamp() const = 0;
  [[nodiscard]] virtual std::int64_t Frequency() const = 0;
  // Called by the player loop at the start of every frame with the frame's unscaled time.
  virtual void OnFrame(double /*deltaSeconds*/) {}
};

// The machine's monotonic clock.
class SystemClock final : public Clock {
 public:
  SystemClock() noexcept : start_(std::chrono::steady_clock::now()) {}
  [[nodiscard]] double RealtimeSeconds() const override;
  [[nodiscard]] std::int64_t Timestamp() const override;
  [[nodiscard]] std::int64_t Frequency() const override;

 private:
  std::chrono::steady_clock::time_point start_;
};

// A clock that moves only when told: by Advance/Set, and by each frame's time when it follows
// frames (the default), so real time equals the sum of the stepped frame times.
class ManualClock final : public Clock {
 public:
  static constexpr std::int64_t TicksPerSecond = 1'000'000'000;

  explicit ManualClock(bool followFrames = true) noexcept : followFrames_(followFrames) {}

  [[nodiscard]] double RealtimeSeconds() const override {
    return static_cast<double>(ticks_.load()) / static_cast<double>(TicksPerSecond);
  }
  [[nodiscard]] std::int64_t Timestamp() const override { return ticks_.load(); }
  [[nodiscard]] std::int64_t Frequency() const override { return TicksPerSecond; }
  void OnFrame(double deltaSeconds) override {
    if (followFrames_) Advance(deltaSeconds);
  }

  // Moves the clock forwards; negative or non-finite amounts are ignored (the clock is monotonic).
  void Advance(double seconds) noexcept;
  // Sets the clock; a value behind the current one is ignored.
  void Set(double seconds) noexcept;

 private:
  bool followFrames_;
  std::atomic<std::int64_t> ticks_{0};
};

}  // namespace oxu::engine
