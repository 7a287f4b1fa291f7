#pragma once
// Memory for one parsed tree, carved from a few large blocks. Rewinding keeps the blocks for the
// next tree: for a text of a few MiB, touching fresh pages (one fault per 4 KiB) costs about as
// much as parsing it, so a reader that parses again should reuse memory the process has touched.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace oxu::json {

class Arena {
 public:
  // `count` objects of a trivially copyable T, uninitialised; they live until Rewind.
  template <class T>
  [[nodiscard]] T* Allocate(std::size_t count) {
    static_assert(alignof(T) <= kAlignment && std::is_trivially_copyable_v<T>);
    const std::size_t bytes = (count * sizeof(T) + kAlignment - 1) & ~(kAlignment - 1);
    if (bytes > room_) Advance(bytes);
    T* at = reinterpret_cast<T*>(free_);
    free_ += bytes;
    room_ -= bytes;
    return at;
  }

  // Forgets every allocation; the blocks serve the next ones, in the same order.
  void Rewind() noexcept;

  // Bytes of all blocks, in use or not.
  [[nodiscard]] std::size_t ReservedBytes() const noexcept { return reserved_; }

 private:
  static constexpr std::size_t kAlignment = 8;
  static constexpr std::size_t kFirstBlock = std::size_t{64} << 10;
  static constexpr std::size_t kLargestBlock = std::size_t{4} << 20;

  struct Block {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
  };

  // Makes the next kept block with room for `bytes` current, or a new one.
  void Advance(std::size_t bytes);

  std::vector<Block> blocks_;
  std::size_t next_ = 0;  // the first block not yet carved from
  std::byte* free_ = nullptr;
  std::size_t room_ = 0;
  std::size_t reserved_ = 0;
};

}  // namespace oxu::json
