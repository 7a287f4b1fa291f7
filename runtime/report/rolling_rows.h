#pragma once
// The latest `Cap` rows of a list written every few frames, oldest first. Once full, a new row
// is moved into the oldest row's place: nothing shifts and the list itself never allocates again,
// so a frame that writes a row costs only that row.
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/value_codec.h"

namespace oxu::report {

template <class T, std::size_t Cap>
class RollingRows {
  static_assert(Cap > 0);

 public:
  template <bool Const>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using Owner = std::conditional_t<Const, const RollingRows, RollingRows>;
    using reference = std::conditional_t<Const, const T&, T&>;
    using pointer = std::conditional_t<Const, const T*, T*>;

    Iterator() = default;
    Iterator(Owner* rows, std::size_t index) : rows_(rows), index_(index) {}
    reference operator*() const { return (*rows_)[index_]; }
    pointer operator->() const { return &(*rows_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    Owner* rows_ = nullptr;
    std::size_t index_ = 0;
  };
  using value_type = T;
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;

  static constexpr std::size_t Capacity = Cap;

  [[nodiscard]] std::size_t size() const noexcept { return rows_.size(); }
  [[nodiscard]] bool empty() const noexcept { return rows_.empty(); }
  // Row `index` counted from the oldest.
  [[nodiscard]] T& operator[](std::size_t index) { return rows_[Slot(index)]; }
  [[nodiscard]] const T& operator[](std::size_t index) const { return rows_[Slot(index)]; }
  [[nodiscard]] T& front() { return (*this)[0]; }
  [[nodiscard]] const T& front() const { return (*this)[0]; }
  [[nodiscard]] T& back() { return (*this)[size() - 1]; }
  [[nodiscard]] const T& back() const { return (*this)[size() - 1]; }
  [[nodiscard]] iterator begin() { return {this, 0}; }
  [[nodiscard]] iterator end() { return {this, size()}; }
  [[nodiscard]] const_iterator begin() const { return {this, 0}; }
  [[nodiscard]] const_iterator end() const { return {this, size()}; }

  // Appends `row`, dropping the oldest when full; the reference is the appended row.
  T& Append(T row) {
    if (rows_.size() < Cap) {
      if (rows_.capacity() < Cap) rows_.reserve(Cap);
      return rows_.emplace_back(std::move(row));
    }
    T& slot = rows_[oldest_];
    slot = std::move(row);
    oldest_ = (oldest_ + 1) % Cap;
    return slot;
  }

 private:
  [[nodiscard]] std::size_t Slot(std::size_t index) const noexcept {
    return rows_.size() < Cap ? index : (oldest_ + index) % Cap;
  }

  std::vector<T> rows_;
  std::size_t oldest_ = 0;  // where the oldest row sits once the list is full
};

}  // namespace oxu::report

// Written as a JSON array, oldest first; read back by neither the system nor its tools.
template <class T, std::size_t Cap>
struct oxu::json::ValueCodec<oxu::report::RollingRows<T, Cap>> {
  static void Write(Writer& writer, const oxu::report::RollingRows<T, Cap>& rows) {
    writer.BeginArray();
    for (const T& row : rows) WriteValue(writer, row);
    writer.EndArray();
  }
  static bool Read(const Value&, oxu::report::RollingRows<T, Cap>&, ReadContext&) { return false; }
};
