#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/document.h"
#include "platform/json/read_error.h"
#include "tests/platform/json/edge_texts.h"
#include "tests/platform/json/error_message.h"

namespace oxu::json {
namespace {

using testing::ErrorMessage;

std::string Repeated(std::string_view open, std::string_view item, std::size_t count, std::string_view close) {
  std::string text(open);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += item;
  }
  text += close;
  return text;
}

std::string ManyKeys(std::size_t count) {
  std::string text = "{";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += "\"k" + std::to_string(i) + "\":" + std::to_string(i);
  }
  return text + "}";
}

// Shapes whose parse time used to grow with the square of a container's length: a closed container
// rescanned its parent, and an ordered object searched its keys on every insert. At these sizes a
// quadratic parse runs for minutes.
TEST(DocumentTest, ContainersOfManyMembersParseWhole) {
  constexpr std::size_t kCount = 60000;
  const ParseLimits limits{.maxBytes = std::size_t{8} << 20};

  const Document objects = ParseDocument(Repeated("{\"head\":[", "{}", kCount, "]}"), limits);
  ASSERT_EQ(objects.at("head").size(), kCount);
  EXPECT_TRUE(objects.at("head").back().is_object());

  const Document arrays = ParseDocument(Repeated("[", "[[]]", kCount, "]"), limits);
  ASSERT_EQ(arrays.size(), kCount);
  EXPECT_EQ(arrays.back().size(), 1U);

  const Document keys = ParseDocument(ManyKeys(kCount), limits);
  ASSERT_EQ(keys.size(), kCount);
  // Text order is kept, and lookups still find every member.
  EXPECT_EQ(keys.begin().key(), "k0");
  EXPECT_EQ((--keys.end()).key(), "k" + std::to_string(kCount - 1));
  EXPECT_EQ(keys.at("k12345").get<int>(), 12345);
}

TEST(DocumentTest, RepeatedKeysAreRefusedWhereTheyStandOrTakeTheirLastValue) {
  EXPECT_EQ(ErrorMessage<ReadError>([] { (void)ParseDocument(R"({"a":{"b":1,"c":[{"b":2,"b":3}]}})"); }),
            "DUPLICATE_KEY:b");
  // One key set per object: the same key in a sibling or a parent is not a repetition.
  EXPECT_NO_THROW((void)ParseDocument(R"({"b":{"b":1},"c":{"b":2},"d":[{"b":3},{"b":4}]})"));

  const Document lenient = ParseDocument(R"({"x":1,"y":2,"x":{"z":3}})", {.refuseDuplicateKeys = false});
  ASSERT_EQ(lenient.size(), 2U);
  EXPECT_EQ(lenient.begin().key(), "x");
  EXPECT_EQ(lenient.at("x").at("z").get<int>(), 3);
}

TEST(DocumentTest, ValuesKeepTheirTypesAndNesting) {
  const Document document = ParseDocument(
      R"( {"n":null,"t":true,"i":-3,"u":18446744073709551615,"f":0.5,"s":"\u00e9","a":[[],{}],"o":{"k":[1]}} )");
  EXPECT_TRUE(document.at("n").is_null());
  EXPECT_TRUE(document.at("t").get<bool>());
  EXPECT_EQ(document.at("i").get<int>(), -3);
  EXPECT_TRUE(document.at("u").is_number_unsigned());
  EXPECT_EQ(document.at("f").get<double>(), 0.5);
  EXPECT_EQ(document.at("s").get<std::string>(), "\xC3\xA9");
  EXPECT_TRUE(document.at("a").at(0).is_array());
  EXPECT_TRUE(document.at("a").at(1).is_object());
  EXPECT_EQ(document.at("o").at("k").at(0).get<int>(), 1);
  EXPECT_EQ(ParseDocument("7").get<int>(), 7);
}

// Same tree, same value types (the library's == takes 1 and 1.0 for equal), same key order.
bool SameDocument(const Document& a, const Document& b) {
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_object()) {
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
      if (x.key() != y.key() || !SameDocument(*x, *y)) return false;
    }
    return true;
  }
  if (a.is_array()) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!SameDocument(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.is_number_float()) return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
  return a == b;
}

// Texts at the edges of the grammar, numbers and encodings: each is read as the library's own
// strict parser reads it, or refused where it refuses it.
TEST(DocumentTest, EdgeTextsReadAsTheLibraryReadsThem) {
  const std::vector<std::string> texts = testing::EdgeTexts();
  for (const std::string& text : texts) {
    SCOPED_TRACE(::testing::PrintToString(text));
    std::optional<Document> expected;
    try {
      expected = Document::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/false);
    } catch (const nlohmann::json::exception&) {
    }
    if (expected) {
      EXPECT_TRUE(SameDocument(ParseDocument(text), *expected));
    } else {
      EXPECT_THROW((void)ParseDocument(text), ReadError);
    }
  }
}

TEST(DocumentTest, DepthCountsEnclosingContainers) {
  const std::string fourDeep = R"({"a":[{"b":[]}]})";
  EXPECT_NO_THROW((void)ParseDocument(fourDeep, {.maxDepth = 4}));
  EXPECT_EQ(ErrorMessage<ReadError>([&] { (void)ParseDocument(fourDeep, {.maxDepth = 3}); }), "TOO_DEEP");
  // A refusal earlier in the text wins over a later one.
  EXPECT_EQ(ErrorMessage<ReadError>([] { (void)ParseDocument(R"({"a":1,"a":[[[[[[]]]]]]})", {.maxDepth = 3}); }),
            "DUPLICATE_KEY:a");
  EXPECT_EQ(ErrorMessage<ReadError>([] { (void)ParseDocument(R"([[[[[[]]]]]], "x")", {.maxDepth = 3}); }),
            "TOO_DEEP");
}

}  // namespace
}  // namespace oxu::json
