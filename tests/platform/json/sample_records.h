#pragma once
// Small records shaped like the app's reports: nesting, lists, optional parts, shared rows, an enum
// and a key that differs from its member.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/field.h"

namespace oxu::json::testing {

enum class Side { Left = 0, Right = 1 };

struct Point {
  float x = 0;
  float y = 0;
  OXU_JSON_RECORD(Point, x, y)
};

struct Row {
  std::string side;
  double seconds = 0;
  std::optional<Point> point;
  OXU_JSON_RECORD(Row, side, seconds, point)
};

// Members are declared in another order than their keys, and one key differs from its member.
struct Report {
  std::vector<std::shared_ptr<const Row>> rows;
  int schemaVersion = 18;
  Side owner = Side::Right;
  std::uint64_t revision = 1;
  Point anchor;
  std::vector<std::string> order;
  bool calibrated = false;
  std::optional<std::string> failure;
  std::array<Point, 2> hands{};

  static constexpr auto JsonFields() {
    return std::make_tuple(OXU_JSON_MEMBER(Report, schemaVersion), OXU_JSON_MEMBER(Report, calibrated),
                           Field("ownerSide", &Report::owner), OXU_JSON_MEMBER(Report, revision),
                           OXU_JSON_MEMBER(Report, anchor), OXU_JSON_MEMBER(Report, rows),
                           OXU_JSON_MEMBER(Report, order), OXU_JSON_MEMBER(Report, failure),
                           OXU_JSON_MEMBER(Report, hands));
  }
};

inline Report SampleReport() {
  Report report;
  report.rows.push_back(std::make_shared<const Row>(Row{"Left", 0.5, Point{1.5F, -2}}));
  report.rows.push_back(std::make_shared<const Row>(Row{"Right", 2, std::nullopt}));
  report.rows.push_back(nullptr);
  report.anchor = Point{0.25F, 0};
  report.order = {"app:docs", "app:list"};
  report.revision = 7;
  report.hands = {Point{0.035F, 1e-7F}, Point{}};
  return report;
}

}  // namespace oxu::json::testing
