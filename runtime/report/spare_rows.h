#pragma once
// Rows that the report's capped lists dropped while a snapshot still shared them, kept until the
// writer thread lets go of that snapshot, so that a later row is written into one of them instead
// of a new allocation (its texts keep their capacity too). A copy starts empty: a snapshot must
// never share the spares of the report it was taken from.
#include <atomic>
#include <cstddef>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace oxu::report {

// Whether a dropped row is written again once its count says nobody else holds it. The ordering
// rests on the acquire fence after that count; ThreadSanitizer does not model such fences and would
// report the writer's last reads and the new row as a race, so its builds always take fresh rows.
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

template <class... Rows>
class SpareRows {
 public:
  // Enough for the rows dropped while two snapshots are being written one after the other.
  static constexpr std::size_t KeptPerKind = 64;

  SpareRows() = default;
  SpareRows(const SpareRows&) noexcept {}
  SpareRows& operator=(const SpareRows&) noexcept { return *this; }
  ~SpareRows() = default;

  // A kept row that nothing else holds any more, or null. The writer thread drops a snapshot's
  // rows with an acq-rel decrement; the acquire fence orders its last reads before the caller's
  // writes into the row.
  template <class Row>
  [[nodiscard]] std::shared_ptr<const Row> Take() {
    if constexpr (!kRefillDroppedRows) return nullptr;
    auto& kept = std::get<Kept<Row>>(kept_);
    for (std::size_t i = 0; i < kept.size(); ++i) {
      if (kept[i].use_count() != 1) continue;
      std::shared_ptr<const Row> row = std::move(kept[i]);
      kept[i] = std::move(kept.back());
      kept.pop_back();
      std::atomic_thread_fence(std::memory_order_acquire);
      return row;
    }
    return nullptr;
  }

  // Keeps a dropped row; past the bound it is let go (freed by its last holder).
  template <class Row>
  void Keep(std::shared_ptr<const Row> row) {
    auto& kept = std::get<Kept<Row>>(kept_);
    if (!kRefillDroppedRows || !row || kept.size() >= KeptPerKind) return;
    if (kept.capacity() < KeptPerKind) kept.reserve(KeptPerKind);
    kept.push_back(std::move(row));
  }

  template <class Row>
  [[nodiscard]] std::size_t Count() const {
    return std::get<Kept<Row>>(kept_).size();
  }

 private:
  template <class Row>
  using Kept = std::vector<std::shared_ptr<const Row>>;

  std::tuple<Kept<Rows>...> kept_;
};

}  // namespace oxu::report
