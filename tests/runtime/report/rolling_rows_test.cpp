// The frame rows' rolling list: the latest rows oldest first, whether or not it has wrapped.
#include "runtime/report/rolling_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json/record_io.h"

namespace oxu::report {
namespace {

TEST(RollingRows, ReadsAndWritesTheLatestRowsOldestFirst) {
  constexpr std::size_t kCap = 4;
  for (const int added : {0, 1, 3, 4, 5, 7, 8, 9, 13}) {
    SCOPED_TRACE(added);
    RollingRows<std::string, kCap> rows;
    std::vector<std::string> latest;
    for (int i = 0; i < added; ++i) {
      // Long enough to live on the heap, so a replaced row's text must really be the new one.
      const std::string row = "row-with-a-text-longer-than-the-small-buffer-" + std::to_string(i);
      EXPECT_EQ(rows.Append(row), row) << "the reference is the appended row";
      latest.push_back(row);
      if (latest.size() > kCap) latest.erase(latest.begin());
    }
    ASSERT_EQ(rows.size(), latest.size());
    EXPECT_EQ(rows.empty(), latest.empty());
    EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.end()), latest);
    for (std::size_t i = 0; i < latest.size(); ++i) EXPECT_EQ(rows[i], latest[i]) << i;
    if (!latest.empty()) {
      EXPECT_EQ(rows.front(), latest.front());
      EXPECT_EQ(rows.back(), latest.back());
    }
    EXPECT_EQ(json::ToJson(rows), json::ToJson(latest)) << "written as the list it stands for";
    const RollingRows<std::string, kCap> copy = rows;
    EXPECT_EQ(json::ToJson(copy), json::ToJson(latest));
  }
}

}  // namespace
}  // namespace oxu::report
