#include "runtime/report/shared_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/json/record_io.h"

namespace oxu::report {
namespace {

using Rows = SharedRows<std::string>;

// Long enough to live on the heap, so a row written again must really hold the new text.
std::string Text(int i) { return "row-with-a-text-longer-than-the-small-buffer-" + std::to_string(i); }

std::vector<std::string> Read(const Rows& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(*row);
  return out;
}

// The list a capped list stands for: the first `kept` rows for good, then the latest ones.
struct Model {
  std::size_t cap;
  std::size_t kept;
  std::vector<std::string> rows;

  void Add(Rows& list, const std::string& text) {
    if (rows.size() >= cap) {
      rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(kept));
      list.DropOldest(kept);
    }
    rows.push_back(text);
    list.Append(text);
  }
};

void ExpectReads(const Rows& rows, const std::vector<std::string>& expected) {
  ASSERT_EQ(rows.size(), expected.size());
  EXPECT_EQ(rows.empty(), expected.empty());
  EXPECT_EQ(Read(rows), expected);
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(*rows[i], expected[i]) << i;
  if (!expected.empty()) {
    EXPECT_EQ(*rows.front(), expected.front());
    EXPECT_EQ(*rows.back(), expected.back());
  }
  std::vector<std::string> reversed;
  for (auto at = rows.rbegin(); at != rows.rend(); ++at) reversed.push_back(**at);
  EXPECT_TRUE(std::equal(reversed.rbegin(), reversed.rend(), expected.begin(), expected.end()));
  EXPECT_EQ(json::ToJson(rows), json::ToJson(expected)) << "written as the list it stands for";
}

// Copies taken along the way (as snapshots are) keep reading what the list held when they were
// taken, while the list goes on appending into the chunks they share and dropping rows.
TEST(SharedRows, CopiesKeepTheirRowsWhileTheListRollsOn) {
  struct Case {
    std::size_t cap;
    std::size_t kept;
    int added;
  };
  const Case cases[] = {{64, 0, 0},    {64, 0, 1},    {64, 0, 31},   {64, 0, 32},  {64, 0, 33},
                        {64, 0, 64},   {64, 0, 65},   {64, 0, 97},   {64, 0, 300}, {40, 0, 300},
                        {96, 32, 33},  {96, 32, 96},  {96, 32, 97},  {96, 32, 129}, {96, 32, 500},
                        {256, 32, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cap " << c.cap << " kept " << c.kept << " added " << c.added);
    Rows list;
    Model model{c.cap, c.kept, {}};
    std::vector<std::pair<Rows, std::vector<std::string>>> copies;
    for (int i = 0; i < c.added; ++i) {
      model.Add(list, Text(i));
      if (i % 13 == 0) copies.emplace_back(list, model.rows);
      // Let some copies go, so that their chunks are written again.
      if (i % 29 == 0 && copies.size() > 2) copies.erase(copies.begin());
    }
    ExpectReads(list, model.rows);
    for (const auto& [copy, expected] : copies) ExpectReads(copy, expected);
    Rows assigned;
    assigned = list;
    ExpectReads(assigned, model.rows);
    Rows moved = std::move(assigned);
    ExpectReads(moved, model.rows);
    ExpectReads(assigned, {});  // NOLINT(bugprone-use-after-move): a moved-from list is empty
  }
}

// A row still held on its own, outside any list, is never written again; rows nothing holds are,
// keeping their texts' capacity, so a list that rolls on without snapshots soon stops making rows.
TEST(SharedRows, OnlyRowsNothingElseHoldsAreWrittenAgain) {
  Rows list;
  Model model{64, 0, {}};
  const std::string wide(300, 'w');
  int added = 0;
  for (; added < 64; ++added) model.Add(list, wide + std::to_string(added));
  const std::shared_ptr<const std::string> held = list.front();
  const std::string heldText = *held;
  for (int i = 0; i < 64 * 8; ++i, ++added) model.Add(list, Text(added));
  EXPECT_EQ(*held, heldText);
  ExpectReads(list, model.rows);
  const auto rewritten = std::count_if(list.begin(), list.end(), [&](const auto& row) {
    return row->capacity() >= wide.size();
  });
  if (kRefillDroppedRows) {
    EXPECT_GT(rewritten, 0) << "dropped rows are written again";
  } else {
    EXPECT_EQ(rewritten, 0);
  }
}

}  // namespace
}  // namespace oxu::report
