#pragma once
// Keeps one dropped object for the next one to take, so that its memory (already touched) serves
// again. Readers parse, read and drop their tree in turn, so one spare serves most reuse; the
// spare belongs to nobody until taken, and an object larger than the bound is freed instead, so
// an outsized text does not keep its memory alive.
// T needs Rewind() (forget its contents, keep its memory) and KeptBytes() (the memory it has
// touched and keeps).
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>

namespace oxu::json {

template <class T>
class Recycler {
 public:
  explicit constexpr Recycler(std::size_t mostBytes) noexcept : mostBytes_(mostBytes) {}

  // The spare, rewound, or a new object.
  [[nodiscard]] std::unique_ptr<T> Take() {
    std::unique_ptr<T> taken;
    {
      const std::lock_guard lock(mutex_);
      taken = std::move(spare_);
    }
    if (!taken) return std::make_unique<T>();
    taken->Rewind();
    return taken;
  }

  // Keeps `dropped` as the spare when there is none and it is small enough; frees it otherwise.
  void Give(std::unique_ptr<T> dropped) noexcept {
    if (!dropped || dropped->KeptBytes() > mostBytes_) return;
    const std::lock_guard lock(mutex_);
    if (!spare_) spare_ = std::move(dropped);
  }

 private:
  const std::size_t mostBytes_;
  std::mutex mutex_;
  std::unique_ptr<T> spare_;
};

}  // namespace oxu::json
