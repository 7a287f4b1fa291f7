#include "platform/json/arena.h"

#include <algorithm>

namespace oxu::json {

void Arena::Rewind() noexcept {
  next_ = 0;
  free_ = nullptr;
  room_ = 0;
}

void Arena::Advance(std::size_t bytes) {
  // A kept block too small for this request stays unused until the next rewind; reading the
  // same shape again asks for the same sizes in the same order, so none is skipped then.
  while (next_ < blocks_.size()) {
    Block& block = blocks_[next_++];
    if (block.size >= bytes) {
      free_ = block.bytes.get();
      room_ = block.size;
      return;
    }
  }
  // Blocks grow geometrically, so a tree takes a handful whatever its size.
  std::size_t size = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size * 2, kLargestBlock);
  size = std::max(size, bytes);
  blocks_.push_back({std::make_unique_for_overwrite<std::byte[]>(size), size});
  next_ = blocks_.size();
  reserved_ += size;
  free_ = blocks_.back().bytes.get();
  room_ = size;
}

}  // namespace oxu::json
