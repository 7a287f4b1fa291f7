#pragma once
// Ring of received reply samples. Slots are zeroed as they are read, so audio that has gone to the
// device does not linger in memory.
#include <cstdint>
#include <span>
#include <vector>

namespace oxu::realtime {

class RealtimePcmQueue {
 public:
  static constexpr int MaximumCapacity = 240000;

  // Throws an out-of-range error naming "capacitySamples" outside 1..240000.
  explicit RealtimePcmQueue(int capacitySamples);
  ~RealtimePcmQueue();
  RealtimePcmQueue(const RealtimePcmQueue&) = delete;
  RealtimePcmQueue& operator=(const RealtimePcmQueue&) = delete;

  [[nodiscard]] int Capacity() const noexcept { return static_cast<int>(samples_.size()); }
  [[nodiscard]] int Count() const noexcept { return count_; }

  // Appends whole little-endian samples, all or nothing.
  bool TryWritePcm16(std::span<const std::uint8_t> pcm);
  // Zeroes destination[offset, offset + length), then moves up to `length` of the oldest samples
  // into it as floats (sample / 32768). Throws an out-of-range error for a bad range.
  int Read(std::span<float> destination, int offset, int length);
  void Clear() noexcept;

 private:
  std::vector<std::int16_t> samples_;
  int head_ = 0;
  int count_ = 0;
};

}  // namespace oxu::realtime
