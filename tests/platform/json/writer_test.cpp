#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/json/writer.h"
#include "tests/platform/json/error_message.h"

namespace oxu::json {
namespace {

using testing::ErrorMessage;

template <class Write>
std::string Written(Write write, WriteOptions options = {}) {
  Writer writer(options);
  write(writer);
  return writer.Take();
}

TEST(WriterTest, NumbersUseTheirShortestExactForm) {
  struct Case {
    std::string expected;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"0.035", FloatText(0.035F)},
      {"1e-07", FloatText(1e-7F)},
      {"30", FloatText(30.0F)},
      {"-0.06", FloatText(-0.06F)},
      {"3.4028235e+38", FloatText(std::numeric_limits<float>::max())},
      {"0.1", DoubleText(0.1)},
      {"0.30000000000000004", DoubleText(0.1 + 0.2)},
      {"1.5", DoubleText(1.5)},
      {"18446744073709551615", Written([](Writer& w) { w.UInt(std::numeric_limits<std::uint64_t>::max()); })},
      {"-9223372036854775808", Written([](Writer& w) { w.Int(std::numeric_limits<std::int64_t>::min()); })},
      {"0.035", Written([](Writer& w) { w.Float(0.035F); })},
      {"0.1", Written([](Writer& w) { w.Double(0.1); })},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(WriterTest, FloatTextReadsBackToTheSameValue) {
  for (const float value : {0.035F, 1e-7F, 0.08F, -0.03F, 1.0F / 3.0F, 16777217.0F, 1e-45F, 123456.79F}) {
    const std::string text = FloatText(value);
    float back = 0;
    std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(back, value) << text;
    // The float read through a double (as JSON parsers do) must land on the same float.
    EXPECT_EQ(static_cast<float>(std::stod(text)), value) << text;
  }
}

TEST(WriterTest, NonFiniteNumbersBecomeNullAndAreCounted) {
  Writer writer;
  writer.BeginArray();
  writer.Float(std::numeric_limits<float>::quiet_NaN());
  writer.Double(std::numeric_limits<double>::infinity());
  writer.Double(-std::numeric_limits<double>::infinity());
  writer.Float(1.5F);
  writer.EndArray();
  EXPECT_EQ(writer.NonFiniteCount(), 3U);
  EXPECT_EQ(writer.Take(), "[null,null,null,1.5]");
}

TEST(WriterTest, RefusedNonFiniteNumberNamesItsPath) {
  Writer writer({.nonFinite = NonFinitePolicy::Refuse});
  writer.BeginObject();
  writer.Key("hands");
  writer.BeginArray();
  writer.BeginObject();
  writer.EndObject();
  writer.BeginObject();
  writer.Key("palm");
  writer.BeginObject();
  writer.Key("x");
  EXPECT_EQ(ErrorMessage<engine::FormatException>([&] { writer.Float(std::numeric_limits<float>::quiet_NaN()); }),
            "NON_FINITE:hands[1].palm.x");
}

TEST(WriterTest, StringsAreEscaped) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"plain", R"("plain")"},
      {"quote \" and \\ backslash", R"("quote \" and \\ backslash")"},
      {"a/b", R"("a/b")"},
      {"line\nbreak\ttab\rcr\bbs\fff", R"("line\nbreak\ttab\rcr\bbs\fff")"},
      {std::string("nul\0one\x1f", 8), R"("nul\u0000one\u001f")"},
      {"", R"("")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written([&](Writer& w) { w.String(c.input); }), c.expected) << c.input;
  }
}

TEST(WriterTest, Utf8IsKeptWhenWellFormedAndEachIllFormedSubpartBecomesOneReplacement) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* what;
    std::string input;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"two, three and four byte forms", "\xC3\xA9 本地 \xF0\x9F\x98\x80", "\xC3\xA9 本地 \xF0\x9F\x98\x80"},
      {"stray continuation byte", "a\x80z", "a" + fffd + "z"},
      {"invalid lead bytes", "\xC0\xFF", fffd + fffd},
      {"overlong two-byte form", "\xC1\xBF", fffd + fffd},
      {"encoded surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
      {"above U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
      {"truncated three-byte form", "\xE6\x9C", fffd},
      {"truncated four-byte form before ASCII", "\xF0\x9F\x98x", fffd + "x"},
  };
  for (const Case& c : cases) {
    Writer writer;
    writer.String(c.input);
    const bool replaced = c.input != c.expected;
    EXPECT_EQ(writer.ReplacedStringCount(), replaced ? 1U : 0U) << c.what;
    EXPECT_EQ(writer.Take(), "\"" + c.expected + "\"") << c.what;
  }
}

TEST(WriterTest, RefusedInvalidUtf8NamesTheMemberOrKey) {
  const WriteOptions refuse{.invalidUtf8 = Utf8Policy::Refuse};
  Writer values(refuse);
  values.BeginObject();
  values.Key("runId");
  EXPECT_EQ(ErrorMessage<engine::FormatException>([&] { values.String("bad\xFF"); }), "INVALID_UTF8:runId");

  Writer keys(refuse);
  keys.BeginObject();
  EXPECT_EQ(ErrorMessage<engine::FormatException>([&] { keys.Key("k\xC3"); }), "INVALID_UTF8:<key>");
}

TEST(WriterTest, IndentedFormUsesFourSpacesAndKeepsEmptyContainersShut) {
  const std::string text = Written(
      [](Writer& w) {
        w.BeginObject();
        w.Key("a");
        w.Int(1);
        w.Key("list");
        w.BeginArray();
        w.Bool(true);
        w.BeginObject();
        w.Key("x");
        w.Null();
        w.EndObject();
        w.EndArray();
        w.Key("empty");
        w.BeginArray();
        w.EndArray();
        w.Key("none");
        w.BeginObject();
        w.EndObject();
        w.EndObject();
      },
      {.style = WriteStyle::Indented});
  EXPECT_EQ(text,
            "{\n"
            "    \"a\": 1,\n"
            "    \"list\": [\n"
            "        true,\n"
            "        {\n"
            "            \"x\": null\n"
            "        }\n"
            "    ],\n"
            "    \"empty\": [],\n"
            "    \"none\": {}\n"
            "}");
}

// The writer grows its output in steps and may write into a buffer handed back from an earlier
// text: neither may change a byte, whatever the sizes involved.
TEST(WriterTest, TextIsTheSameWhateverBufferItIsWrittenInto) {
  const auto write = [](Writer& w, int members) {
    w.BeginObject();
    for (int i = 0; i < members; ++i) {
      w.Key("member-" + std::to_string(i));
      w.BeginArray();
      w.Double(0.1 * i);
      w.String(std::string(static_cast<std::size_t>(i % 300), 'x') + "\n\xC3\xA9\xFF");
      w.EndArray();
    }
    w.EndObject();
  };
  std::string reused = std::string(100000, '#');
  for (const int members : {0, 1, 3, 40, 700, 2}) {
    Writer fresh;
    write(fresh, members);
    const std::string expected = fresh.Take();
    Writer into({}, std::move(reused));
    write(into, members);
    EXPECT_EQ(into.Text(), expected) << members;
    reused = into.Take();
    EXPECT_EQ(reused, expected) << members;
  }
}

TEST(WriterTest, StructuralMisuseIsRefused) {
  const std::vector<std::pair<const char*, void (*)(Writer&)>> cases = {
      {"key outside an object", [](Writer& w) { w.Key("a"); }},
      {"value without a key", [](Writer& w) { w.BeginObject(); w.Int(1); }},
      {"two keys in a row", [](Writer& w) { w.BeginObject(); w.Key("a"); w.Key("b"); }},
      {"object closed after a key", [](Writer& w) { w.BeginObject(); w.Key("a"); w.EndObject(); }},
      {"array closed as object", [](Writer& w) { w.BeginArray(); w.EndObject(); }},
      {"second top-level value", [](Writer& w) { w.Int(1); w.Int(2); }},
      {"incomplete text taken", [](Writer& w) { w.BeginArray(); (void)w.Take(); }},
  };
  for (const auto& [what, misuse] : cases) {
    Writer writer;
    EXPECT_THROW(misuse(writer), engine::InvalidOperationException) << what;
  }
}

}  // namespace
}  // namespace oxu::json
