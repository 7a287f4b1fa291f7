#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/record_io.h"

namespace oxu::json {
namespace {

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

  static constexpr auto JsonFields() {
    return std::make_tuple(OXU_JSON_MEMBER(Report, schemaVersion), OXU_JSON_MEMBER(Report, calibrated),
                           Field("ownerSide", &Report::owner), OXU_JSON_MEMBER(Report, revision),
                           OXU_JSON_MEMBER(Report, anchor), OXU_JSON_MEMBER(Report, rows),
                           OXU_JSON_MEMBER(Report, order), OXU_JSON_MEMBER(Report, failure));
  }
};

Report SampleReport() {
  Report report;
  report.rows.push_back(std::make_shared<const Row>(Row{"Left", 0.5, Point{1.5f, -2}}));
  report.rows.push_back(std::make_shared<const Row>(Row{"Right", 2, std::nullopt}));
  report.rows.push_back(nullptr);
  report.anchor = Point{0.25f, 0};
  report.order = {"app:docs", "app:list"};
  report.revision = 7;
  return report;
}

TEST(RecordWriterTest, CompactOutputFollowsDeclaredOrderAtEveryLevel) {
  EXPECT_EQ(ToJson(SampleReport()),
            R"({"schemaVersion":18,"calibrated":false,"ownerSide":1,"revision":7,)"
            R"("anchor":{"x":0.25,"y":0},"rows":[{"side":"Left","seconds":0.5,"point":{"x":1.5,"y":-2}},)"
            R"({"side":"Right","seconds":2,"point":null},null],"order":["app:docs","app:list"],"failure":""})");
}

}  // namespace
}  // namespace oxu::json
