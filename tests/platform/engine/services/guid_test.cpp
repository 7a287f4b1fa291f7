#include "platform/engine/services/guid.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "platform/engine/base/errors.h"

namespace oxu::engine {
namespace {

constexpr const char* kHyphenated = "0f8fad5b-d9cb-469f-a165-70867728950e";
constexpr const char* kDigits = "0f8fad5bd9cb469fa16570867728950e";

TEST(GuidTest, NewGuidIsRandomVersion4InBothTextForms) {
  std::unordered_set<Guid> seen;
  for (int i = 0; i < 64; ++i) {
    const Guid guid = Guid::NewGuid();
    EXPECT_EQ(guid.Version(), 4);
    EXPECT_EQ(guid.ToBytes()[8] & 0xC0, 0x80) << "RFC 4122 variant bits";
    const std::string hyphenated = guid.ToString();
    ASSERT_EQ(hyphenated.size(), 36u);
    EXPECT_EQ(hyphenated[14], '4');
    std::string stripped;
    for (char c : hyphenated) {
      if (c != '-') stripped.push_back(c);
    }
    EXPECT_EQ(guid.ToString(GuidFormat::Digits), stripped);
    EXPECT_TRUE(seen.insert(guid).second) << "repeated " << hyphenated;
  }
}

TEST(GuidTest, BothFormsParseToTheSameValueAndPrintBackInLowerCase) {
  const Guid fromHyphenated = Guid::Parse(kHyphenated);
  const Guid fromDigits = Guid::Parse(kDigits);
  const Guid fromUpper = Guid::Parse("0F8FAD5B-D9CB-469F-A165-70867728950E");
  EXPECT_EQ(fromHyphenated, fromDigits);
  EXPECT_EQ(fromHyphenated, fromUpper);
  EXPECT_EQ(fromHyphenated.ToString(), kHyphenated);
  EXPECT_EQ(fromHyphenated.ToString(GuidFormat::Hyphenated), kHyphenated);
  EXPECT_EQ(fromHyphenated.ToString(GuidFormat::Digits), kDigits);
  EXPECT_EQ(fromHyphenated.ToBytes()[0], 0x0f);
  EXPECT_EQ(fromHyphenated.ToBytes()[15], 0x0e);
  EXPECT_NE(fromHyphenated, Guid::Empty);

  const Guid fresh = Guid::NewGuid();
  EXPECT_EQ(Guid::Parse(fresh.ToString()), fresh);
  EXPECT_EQ(Guid::Parse(fresh.ToString(GuidFormat::Digits)), fresh);
}

TEST(GuidTest, MalformedTextIsRefused) {
  const std::string bad[] = {
      "",
      "0f8fad5b-d9cb-469f-a165-70867728950",    // 35 characters
      "0f8fad5b-d9cb-469f-a165-70867728950e0",  // 37 characters
      "0f8fad5bd9cb469fa16570867728950",        // 31 digits
      "0f8fad5bd9cb469fa16570867728950e0",      // 33 digits
      "{0f8fad5b-d9cb-469f-a165-70867728950e}",
      "{0f8fad5bd9cb469fa16570867728950e}",
      "(0f8fad5b-d9cb-469f-a165-70867728950e)",
      "0f8fad5bd-9cb-469f-a165-70867728950e",  // hyphen moved
      "0f8fad5b-d9cb-469f-a165_70867728950e",  // wrong separator
      "0f8fad5b-d9cb-469f-a165-70867728950g",  // not a hex digit
      "0f8fad5bd9cb469fa16570867728950-",
      " 0f8fad5b-d9cb-469f-a165-70867728950e",
      "0f8fad5b-d9cb-469f-a165-70867728950e ",
      "0x0f8fad5bd9cb469fa16570867728950e",
      std::string("0f8fad5bd9cb469fa16570867728950") + '\0',
  };
  for (const auto& text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Guid::TryParse(text).has_value());
    Guid untouched = Guid::Parse(kDigits);
    EXPECT_FALSE(Guid::TryParse(text, untouched));
    EXPECT_EQ(untouched, Guid::Parse(kDigits));
    EXPECT_THROW((void)Guid::Parse(text), FormatException);
  }
}

TEST(GuidTest, ExactParsingAcceptsOnlyTheNamedForm) {
  EXPECT_TRUE(Guid::TryParseExact(kHyphenated, GuidFormat::Hyphenated).has_value());
  EXPECT_FALSE(Guid::TryParseExact(kDigits, GuidFormat::Hyphenated).has_value());
  EXPECT_TRUE(Guid::TryParseExact(kDigits, GuidFormat::Digits).has_value());
  EXPECT_FALSE(Guid::TryParseExact(kHyphenated, GuidFormat::Digits).has_value());
}

TEST(GuidTest, EmptyIsAllZeroAndTheDefault) {
  EXPECT_EQ(Guid(), Guid::Empty);
  EXPECT_TRUE(Guid::Empty.IsEmpty());
  EXPECT_FALSE(Guid::NewGuid().IsEmpty());
  EXPECT_EQ(Guid::Empty.ToString(), "00000000-0000-0000-0000-000000000000");
  EXPECT_EQ(Guid::Empty.ToString(GuidFormat::Digits), std::string(32, '0'));
  EXPECT_EQ(Guid::Parse("00000000000000000000000000000000"), Guid::Empty);
}

}  // namespace
}  // namespace oxu::engine
