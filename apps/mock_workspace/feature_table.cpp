#include "apps/mock_workspace/feature_table.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>

namespace oxu {

namespace {

// A report value as a count: numbers as they are, true as 1, a list by its rows; absent or null as 0.
std::int64_t CountAt(const json::Document& report, const std::string& pointer) {
  const json::Document::json_pointer at(pointer);
  if (!report.contains(at)) return 0;
  const json::Document& value = report.at(at);
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_number()) return static_cast<std::int64_t>(std::llround(value.get<double>()));
  if (value.is_array()) return static_cast<std::int64_t>(value.size());
  return 0;
}

// A counter named after the report key it reads (its last part).
FeatureCounter Key(const json::Document& report, const std::string& pointer) {
  return {pointer.substr(pointer.rfind('/') + 1), CountAt(report, pointer)};
}

}  // namespace

bool FeatureRow::Reached() const {
  const auto above = [](const FeatureCounter& c) { return c.value > 0; };
  if (counters.empty()) return false;
  return anyCounter ? std::any_of(counters.begin(), counters.end(), above)
                    : std::all_of(counters.begin(), counters.end(), above);
}

FeatureTable FeatureTable::FromReport(const json::Document& report, std::optional<double> storedLeftInset) {
  FeatureTable table;
  auto add = [&](std::string feature, std::vector<FeatureCounter> counters, std::string note = {}, bool any = false) {
    table.rows_.push_back({std::move(feature), std::move(counters), std::move(note), any});
  };
  add("calibration", {{"completions", CountAt(report, "/calibration/completions")}});
  // Movement rows are written once the workspace stands placed before the user.
  add("placement", {{"movement rows", CountAt(report, "/movementObservations")}});
  // The view counts every click, a ray's included.
  add("fingertip taps", {{"taps", CountAt(report, "/localClicks") - CountAt(report, "/rayClicks")}});
  add("palm attach and commit", {Key(report, "/attached"), Key(report, "/committed")});
  add("ray click", {Key(report, "/rayClicks")});
  add("ray grab", {Key(report, "/rayHeld")});
  add("ray drop", {Key(report, "/rayCommitted")});
  add("hand-sweep scroll", {Key(report, "/scrollStarted")});
  add("ray scroll", {Key(report, "/rayScrollStarted")});
  add("Safari tab picker", {Key(report, "/pickerOpened"), Key(report, "/safariPageCommitted")});
  std::ostringstream stored;
  if (storedLeftInset) stored << "left inset " << *storedLeftInset << " deg";
  add("layout settings", {Key(report, "/settingsCommitted"), {"stored", storedLeftInset ? 1 : 0}}, stored.str());
  add("demo mode", {Key(report, "/demoEntries"), Key(report, "/demoExits")});
  add("hand display limiter",
      {Key(report, "/handSurfaceVisual/indexLimitedFrames"), Key(report, "/handSurfaceVisual/palmLimitedFrames")}, {},
      true);
  add("pet touch", {Key(report, "/handSurfaceVisual/petModeFrames"), Key(report, "/handSurfaceVisual/petLimitedFrames")});
  return table;
}

const FeatureRow* FeatureTable::Find(std::string_view feature) const {
  const auto row = std::find_if(rows_.begin(), rows_.end(), [&](const FeatureRow& r) { return r.feature == feature; });
  return row == rows_.end() ? nullptr : &*row;
}

void FeatureTable::Print(std::ostream& out) const {
  out << "  features (from the session report):\n";
  for (const auto& row : rows_) {
    out << "    " << std::left << std::setw(24) << row.feature << std::setw(13)
        << (row.Reached() ? "reached" : "not reached");
    for (std::size_t i = 0; i < row.counters.size(); ++i) {
      out << (i == 0 ? "" : ", ") << row.counters[i].label << " " << row.counters[i].value;
    }
    if (!row.note.empty()) out << " (" << row.note << ")";
    out << "\n";
  }
}

}  // namespace oxu
