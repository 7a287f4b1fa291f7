/*
 * Keeps 16-bit samples in a fixed ring and hands them out as floats, oldest first. Writes begin at
 * head_ + count_ and reads at head_, both wrapping at the capacity. Nothing here locks, so callers
 * must serialise access.
 */
#include "pet/realtime/records/pcm_queue.h"

#include "pet/realtime/records/argument_error.h"
#include "pet/realtime/records/text.h"

namespace oxu::realtime {

RealtimePcmQueue::RealtimePcmQueue(int capacitySamples) {
  if (capacitySamples < 1 || capacitySamples > MaximumCapacity) ThrowOutOfRange("capacitySamples");
  samples_.assign(static_cast<std::size_t>(capacitySamples), 0);
}

RealtimePcmQueue::~RealtimePcmQueue() { Clear(); }

bool RealtimePcmQueue::TryWritePcm16(std::span<const std::uint8_t> pcm) {
  if (pcm.empty() || pcm.size() % 2 != 0) return false;
  const std::size_t incoming = pcm.size() / 2;
  if (incoming > static_cast<std::size_t>(Capacity() - count_)) return false;
  const int capacity = Capacity();
  // With capacity 5, head_ 3 and count_ 1, writing starts at slot 4 and the second sample wraps to
  // slot 0.
  int slot = (head_ + count_) % capacity;
  for (std::size_t i = 0; i < incoming; ++i) {
    const auto lo = static_cast<std::uint16_t>(pcm[2 * i]);
    const auto hi = static_cast<std::uint16_t>(pcm[2 * i + 1]);
    // Bytes 00 80 combine to 0x8000, which is -32768 and reads back as -1.0.
    samples_[static_cast<std::size_t>(slot)] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    slot = slot + 1 == capacity ? 0 : slot + 1;
  }
  count_ += static_cast<int>(incoming);
  return true;
}

int RealtimePcmQueue::Read(std::span<float> destination, int offset, int length) {
  if (destination.data() == nullptr || offset < 0 || length < 0 ||
      static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) > destination.size()) {
    ThrowOutOfRange(destination.data() == nullptr ? "destination" : (offset < 0 ? "offset" : "length"));
  }
  auto range = destination.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
  ZeroFloats(range);
  // Asking for 10 samples with 4 queued returns 4; the other 6 places keep the zeros written
  // above.
  const int moved = length < count_ ? length : count_;
  const int capacity = Capacity();
  for (int i = 0; i < moved; ++i) {
    auto& sample = samples_[static_cast<std::size_t>(head_)];
    range[static_cast<std::size_t>(i)] = static_cast<float>(sample) / 32768.0f;
    sample = 0;
    head_ = head_ + 1 == capacity ? 0 : head_ + 1;
  }
  count_ -= moved;
  return moved;
}

void RealtimePcmQueue::Clear() noexcept {
  // Wipes the whole ring, not just the queued part; the destructor relies on this too.
  ZeroBytes({reinterpret_cast<std::uint8_t*>(samples_.data()), samples_.size() * sizeof(std::int16_t)});
  head_ = 0;
  count_ = 0;
}

}  // namespace oxu::realtime
