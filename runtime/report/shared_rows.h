#pragma once
// A capped list of the report's immutable rows, held in chunks of 32 row pointers so that a
// snapshot copies one pointer per chunk rather than one per row (a snapshot of the whole report
// would otherwise touch thousands of cold reference counts). Chunks are append-only while shared:
// the live list writes only slots past its own end, which no snapshot of it reads, and it drops
// its oldest rows by moving past them, letting go of a chunk once every row in it has gone.
//
// A chunk that left the list is kept until no snapshot holds it; it is then taken as the list's
// next chunk and its rows are written again in place (their texts keep their capacity), so that a
// full list hardly allocates. A copy starts with no such spares: a snapshot never shares them.
#include <array>
#include <atomic>
#include <compare>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "platform/json/value_codec.h"

namespace oxu::report {

// Whether rows and chunks are written again once their counts say nobody else holds them. The
// ordering rests on the acquire fence after that count; ThreadSanitizer does not model such
// fences and would report the writer's last reads and the new row as a race, so its builds always
// take fresh ones.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kRefillDroppedRows = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kRefillDroppedRows = false;
#else
inline constexpr bool kRefillDroppedRows = true;
#endif
#else
inline constexpr bool kRefillDroppedRows = true;
#endif

template <class Row>
class SharedRows {
 public:
  using value_type = std::shared_ptr<const Row>;
  static constexpr std::size_t ChunkRows = 32;
  // Enough for the chunks dropped while two snapshots are being written one after the other.
  static constexpr std::size_t SpareChunks = 4;

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = SharedRows::value_type;
    using difference_type = std::ptrdiff_t;
    using reference = const value_type&;
    using pointer = const value_type*;

    const_iterator() = default;
    const_iterator(const SharedRows* rows, std::size_t index) : rows_(rows), index_(index) {}
    reference operator*() const { return (*rows_)[index_]; }
    pointer operator->() const { return &(*rows_)[index_]; }
    reference operator[](difference_type offset) const { return *(*this + offset); }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    const_iterator& operator--() {
      --index_;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator before = *this;
      --index_;
      return before;
    }
    const_iterator& operator+=(difference_type offset) {
      index_ = static_cast<std::size_t>(static_cast<difference_type>(index_) + offset);
      return *this;
    }
    const_iterator& operator-=(difference_type offset) { return *this += -offset; }
    friend const_iterator operator+(const_iterator at, difference_type offset) { return at += offset; }
    friend const_iterator operator+(difference_type offset, const_iterator at) { return at += offset; }
    friend const_iterator operator-(const_iterator at, difference_type offset) { return at -= offset; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }
    auto operator<=>(const const_iterator& other) const { return index_ <=> other.index_; }

   private:
    const SharedRows* rows_ = nullptr;
    std::size_t index_ = 0;
  };
  using iterator = const_iterator;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  SharedRows() = default;
  SharedRows(const SharedRows& other)
      : chunks_(other.chunks_), size_(other.size_), head_(other.head_), headChunk_(other.headChunk_) {}
  SharedRows& operator=(const SharedRows& other) {
    if (this != &other) {
      chunks_ = other.chunks_;
      size_ = other.size_;
      head_ = other.head_;
      headChunk_ = other.headChunk_;
      spares_.clear();
    }
    return *this;
  }
  SharedRows(SharedRows&& other) noexcept
      : chunks_(std::move(other.chunks_)),
        size_(std::exchange(other.size_, 0)),
        head_(std::exchange(other.head_, 0)),
        headChunk_(std::exchange(other.headChunk_, 0)),
        spares_(std::move(other.spares_)) {}
  SharedRows& operator=(SharedRows&& other) noexcept {
    chunks_ = std::move(other.chunks_);
    size_ = std::exchange(other.size_, 0);
    head_ = std::exchange(other.head_, 0);
    headChunk_ = std::exchange(other.headChunk_, 0);
    spares_ = std::move(other.spares_);
    return *this;
  }
  ~SharedRows() = default;

  [[nodiscard]] std::size_t size() const noexcept { return size_; }
  [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
  // Row `index` counted from the oldest.
  [[nodiscard]] const value_type& operator[](std::size_t index) const {
    const std::size_t at = Physical(index);
    return chunks_[at / ChunkRows]->rows[at % ChunkRows];
  }
  [[nodiscard]] const value_type& front() const { return (*this)[0]; }
  [[nodiscard]] const value_type& back() const { return (*this)[size_ - 1]; }
  [[nodiscard]] const_iterator begin() const { return {this, 0}; }
  [[nodiscard]] const_iterator end() const { return {this, size_}; }
  [[nodiscard]] const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  [[nodiscard]] const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  // Appends a row copied or moved from `row`: written into a row of a spare chunk that nothing else
  // holds, else new. Rows are made mutable and handed out as const, so only a row that no list or
  // snapshot holds any more is ever written again.
  template <class Source>
  void Append(Source&& row) {
    const std::size_t at = Physical(size_);
    if (at % ChunkRows == 0) chunks_.push_back(NextChunk());
    value_type& slot = chunks_.back()->rows[at % ChunkRows];
    if (kRefillDroppedRows && slot && slot.use_count() == 1) {
      std::atomic_thread_fence(std::memory_order_acquire);
      const_cast<Row&>(*slot) = std::forward<Source>(row);
    } else {
      slot = std::make_shared<Row>(std::forward<Source>(row));
    }
    ++size_;
  }

  // Drops the oldest row after the first `kept`, which stay for good; `kept` is a whole number of
  // chunks and the same for the whole life of the list.
  void DropOldest(std::size_t kept) {
    const std::size_t chunk = kept / ChunkRows;
    headChunk_ = chunk;
    ++head_;
    --size_;
    if (head_ < ChunkRows) return;
    Retire(std::move(chunks_[chunk]));
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(chunk));
    head_ = 0;
  }

 private:
  struct Chunk {
    std::array<value_type, ChunkRows> rows;
  };

  // Where row `index` sits counting every slot of the list's chunks: past the kept chunks the
  // rows start `head_` slots into the first rolling chunk.
  [[nodiscard]] std::size_t Physical(std::size_t index) const noexcept {
    return index < headChunk_ * ChunkRows ? index : index + head_;
  }

  // A spare chunk that nothing else holds any more, else a new one. The writer thread drops a
  // snapshot's chunks with an acq-rel decrement; the acquire fence orders its last reads before
  // the writes into the chunk and its rows.
  std::shared_ptr<Chunk> NextChunk() {
    if constexpr (kRefillDroppedRows) {
      for (std::size_t i = 0; i < spares_.size(); ++i) {
        if (spares_[i].use_count() != 1) continue;
        std::shared_ptr<Chunk> chunk = std::move(spares_[i]);
        spares_.erase(spares_.begin() + static_cast<std::ptrdiff_t>(i));
        std::atomic_thread_fence(std::memory_order_acquire);
        return chunk;
      }
    }
    return std::make_shared<Chunk>();
  }

  // Keeps a chunk that left the list; past the bound it is let go (freed by its last holder).
  void Retire(std::shared_ptr<Chunk> chunk) {
    if (!kRefillDroppedRows || spares_.size() >= SpareChunks) return;
    if (spares_.capacity() < SpareChunks) spares_.reserve(SpareChunks);
    spares_.push_back(std::move(chunk));
  }

  std::vector<std::shared_ptr<Chunk>> chunks_;
  std::size_t size_ = 0;
  std::size_t head_ = 0;       // rows dropped from the front of the first rolling chunk
  std::size_t headChunk_ = 0;  // the first rolling chunk: those before it are kept for good
  std::vector<std::shared_ptr<Chunk>> spares_;
};

}  // namespace oxu::report

// Written as a JSON array, oldest first; read back by neither the system nor its tools.
template <class Row>
struct oxu::json::ValueCodec<oxu::report::SharedRows<Row>> {
  static void Write(Writer& writer, const oxu::report::SharedRows<Row>& rows) {
    writer.BeginArray();
    for (const auto& row : rows) WriteValue(writer, row);
    writer.EndArray();
  }
  static bool Read(const Value&, oxu::report::SharedRows<Row>&, ReadContext&) { return false; }
};
