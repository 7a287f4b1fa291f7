#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/json/read_error.h"
#include "platform/json/tree.h"
#include "tests/platform/json/edge_texts.h"
#include "tests/platform/json/error_message.h"
#include "tests/platform/json/library_agreement.h"

namespace oxu::json {
namespace {

using testing::Disagreement;
using testing::ErrorMessage;

TEST(TreeTest, EdgeTextsReadAsTheLibraryReadsThem) {
  for (const std::string& text : testing::EdgeTexts()) {
    EXPECT_EQ(Disagreement(text), "") << ::testing::PrintToString(text);
  }
  // Nesting beyond the cap is refused, the cap itself read.
  EXPECT_EQ(Disagreement(std::string(300, '[') + std::string(300, ']')), "");
  EXPECT_EQ(Disagreement(std::string(256, '[') + std::string(256, ']')), "");
}

// Every seed of every fuzz target, whatever reader it was written for.
TEST(TreeTest, FuzzSeedsReadAsTheLibraryReadsThem) {
  std::size_t seeds = 0;
  for (const auto& target : std::filesystem::directory_iterator(std::filesystem::path(OXU_SOURCE_DIR) / "fuzz")) {
    const auto corpus = target.path() / "corpus";
    if (!std::filesystem::is_directory(corpus)) continue;
    for (const auto& seed : std::filesystem::directory_iterator(corpus)) {
      std::ifstream in(seed.path(), std::ios::binary);
      const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      EXPECT_EQ(Disagreement(text), "") << seed.path();
      ++seeds;
    }
  }
  EXPECT_GT(seeds, 0U);
}

std::string Numbers(std::size_t count) {
  std::string text = "[";
  for (std::size_t i = 0; i < count; ++i) text += (i > 0 ? "," : "") + std::to_string(i);
  return text + "]";
}

// Containers of any size, wherever they stand, hold their own items.
TEST(TreeTest, LargeAndSmallContainersHoldTheirOwnItems) {
  const std::string big = Numbers(5000);
  const std::string text = R"({"before":[1,[2,3]],"big":)" + big + R"(,"pair":[)" + big + "," + big +
                           R"(],"after":{"k":"v"}})";
  EXPECT_EQ(Disagreement(text), "");
  const Tree tree = ParseTree(text, {.maxBytes = text.size()});
  const Value& pair = *tree.Root().Find("pair");
  ASSERT_EQ(pair.Size(), 2U);
  EXPECT_EQ(pair.Elements()[1].Elements()[4999].UInt64(), 4999U);
  EXPECT_EQ(tree.Root().Find("before")->Elements()[1].Elements()[1].UInt64(), 3U);
  EXPECT_EQ(tree.Root().Find("after")->Find("k")->String(), "v");
}

std::string ManyKeys(std::size_t count, const std::string& last) {
  std::string text = "{";
  for (std::size_t i = 0; i < count; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  return text + last + "}";
}

// Large objects find repeated keys through their index as small ones do by comparison.
TEST(TreeTest, RepeatedKeysAreFoundInObjectsOfAnySize) {
  for (const std::size_t count : {3U, 15U, 16U, 17U, 5000U}) {
    SCOPED_TRACE(count);
    const std::string repeated = ManyKeys(count, R"("k2":"again")");
    EXPECT_EQ(ErrorMessage<ReadError>([&] { (void)ParseTree(repeated); }), "DUPLICATE_KEY:k2");
    EXPECT_EQ(Disagreement(repeated), "");  // first place, last value
    const std::string distinct = ManyKeys(count, R"("k2x":0)");
    EXPECT_EQ(ParseTree(distinct).Root().Size(), count + 1);
  }
}

// A parse takes the memory of a tree dropped before it, whatever that tree's shape and whichever
// reader filled it ("1e-400" is read by the library's); trees still held keep their own.
TEST(TreeTest, TreesReadInTurnKeepTheirOwnValues) {
  const std::vector<std::string> texts = {Numbers(5000), R"({"a":[1,2,{"b":"c\n"}],"d":"e"})",
                                          ManyKeys(40, R"("z":"\u00e9")"), "[1e-400,\"x\"]", "[[[[]]],{}]"};
  std::vector<Tree> held;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& text : texts) {
      (void)ParseTree(Numbers(300), {.maxBytes = 1U << 20});  // dropped at once
      held.push_back(ParseTree(text, {.maxBytes = 1U << 20}));
    }
  }
  held[1] = std::move(held[0]);  // held[1]'s memory goes to the next parse
  held[0] = ParseTree(texts[1]);
  for (std::size_t i = 0; i < held.size(); ++i) {
    const std::string& text = texts[i < 2 ? 1 - i : i % texts.size()];
    EXPECT_EQ(testing::Difference(held[i].Root(), Document::parse(text)), "") << i;
  }
}

// Threads parsing at once share the spare memory without sharing a tree.
TEST(TreeTest, TreesReadOnSeveralThreadsKeepTheirOwnValues) {
  std::vector<std::thread> threads;
  std::vector<std::string> differences(4);
  for (std::size_t t = 0; t < differences.size(); ++t) {
    threads.emplace_back([t, &differences] {
      const std::string text = Numbers(200 + t * 100);
      for (int round = 0; round < 50 && differences[t].empty(); ++round) {
        differences[t] = testing::Difference(ParseTree(text).Root(), Document::parse(text));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& difference : differences) EXPECT_EQ(difference, "");
}

TEST(TreeTest, StringsOutliveTheTextAndValuesRefuseOtherKinds) {
  std::string text = R"({"plain":"abc","escaped":"a\"b\u00e9\n","key\tescaped":[]})";
  const Tree tree = ParseTree(text);
  text.assign(text.size(), 'x');
  EXPECT_EQ(tree.Root().Find("plain")->String(), "abc");
  EXPECT_EQ(tree.Root().Find("escaped")->String(), "a\"b\xC3\xA9\n");
  EXPECT_TRUE(tree.Root().Has("key\tescaped"));

  const Tree number = ParseTree("-3");
  EXPECT_EQ(number.Root().Int64(), -3);
  EXPECT_EQ(number.Root().Double(), -3.0);
  EXPECT_EQ(ErrorMessage<engine::InvalidOperationException>([&] { (void)number.Root().UInt64(); }),
            "JSON_VALUE_KIND: not an unsigned integer");
  EXPECT_THROW((void)number.Root().Size(), engine::InvalidOperationException);
  EXPECT_THROW((void)number.Root().Find("a"), engine::InvalidOperationException);
  EXPECT_THROW((void)ParseTree("[]").Root().String(), engine::InvalidOperationException);
}

}  // namespace
}  // namespace oxu::json
