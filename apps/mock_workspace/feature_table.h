#pragma once
// What a played session reached, feature by feature, as the report shows it: each row names a
// feature, the report's counters that are its evidence, and whether every one of them moved.
// The program prints it after the outputs, so a demo says at a glance what happened.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/document.h"

namespace oxu {

struct FeatureCounter {
  std::string label;
  std::int64_t value = 0;
};

struct FeatureRow {
  std::string feature;
  std::vector<FeatureCounter> counters;
  std::string note{};  // printed after the counters
  bool anyCounter = false;  // alternatives (a fingertip or a palm held): one counter above zero is enough
  // Every counter above zero, or one of them when they are alternatives.
  [[nodiscard]] bool Reached() const;
};

class FeatureTable {
 public:
  // `report` is the session report as written (its JSON form); `storedLeftInset` the left inset
  // the layout settings store holds after the run, none when it holds no valid record.
  static FeatureTable FromReport(const json::Document& report, std::optional<double> storedLeftInset);

  [[nodiscard]] const std::vector<FeatureRow>& Rows() const noexcept { return rows_; }
  [[nodiscard]] const FeatureRow* Find(std::string_view feature) const;

  // One line per feature: its name, "reached" or "not reached", and its counters.
  void Print(std::ostream& out) const;

 private:
  std::vector<FeatureRow> rows_;
};

}  // namespace oxu
