#pragma once
// The JSON writer's output: bytes written through a cursor into storage grown geometrically, so
// that appending a byte costs a compare and a store. The storage changes hands whole: Take gives it
// away, and a buffer built from a taken string reuses its allocation.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace oxu::json {

class TextBuffer {
 public:
  TextBuffer() = default;
  // Writes into `storage`'s allocation; its contents are dropped.
  explicit TextBuffer(std::string storage) : bytes_(std::move(storage)) { bytes_.resize(bytes_.capacity()); }

  void Put(char c) {
    if (size_ == bytes_.size()) Grow(1);
    bytes_[size_++] = c;
  }
  void Append(std::string_view text) {
    if (text.empty()) return;  // an empty view may hold no pointer at all
    std::memcpy(Room(text.size()), text.data(), text.size());
    size_ += text.size();
  }
  void AppendRepeated(std::size_t count, char c) {
    std::memset(Room(count), c, count);
    size_ += count;
  }
  // Space for `count` more bytes at the cursor; Advance then keeps what was written there.
  [[nodiscard]] char* Room(std::size_t count) {
    if (bytes_.size() - size_ < count) Grow(count);
    return bytes_.data() + size_;
  }
  void Advance(std::size_t count) noexcept { size_ += count; }
  // Drops everything after the first `size` bytes.
  void Truncate(std::size_t size) noexcept {
    if (size < size_) size_ = size;
  }

  [[nodiscard]] std::size_t Size() const noexcept { return size_; }
  [[nodiscard]] std::string_view View() const noexcept { return {bytes_.data(), size_}; }

  // The text written; the buffer is empty afterwards.
  [[nodiscard]] std::string Take() {
    bytes_.resize(size_);
    std::string text = std::move(bytes_);
    bytes_.clear();
    size_ = 0;
    return text;
  }

 private:
  static constexpr std::size_t kFirstSize = 256;

  void Grow(std::size_t count) {
    std::size_t size = bytes_.size() < kFirstSize ? kFirstSize : bytes_.size() * 2;
    if (size - size_ < count) size = size_ + count;
    bytes_.resize(size);
  }

  std::string bytes_;  // its whole size is usable; [0, size_) is written
  std::size_t size_ = 0;
};

}  // namespace oxu::json
