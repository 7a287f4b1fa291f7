#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/text/utf8.h"

namespace oxu::engine {
namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::u32string codePoints;
};

TEST(Utf8, DecodesWellFormedTextAndReplacesEachBadByte) {
  const std::u32string r(1, kReplacementCharacter);
  const std::vector<DecodeCase> cases = {
      {"ASCII, CJK and a supplementary character", "a中\xF0\x9F\x98\x80", U"a中\U0001F600"},
      {"overlong slash", "\xC0\xAF", r + r},
      {"encoded surrogate", "\xED\xA0\x80", r + r + r},
      {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
      {"truncated at the end", "a\xE4\xB8", U"a" + r + r},
      {"stray continuation byte", "\x80z", r + U"z"},
      {"invalid lead byte", "\xFFz", r + U"z"},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeUtf8(c.bytes), c.codePoints);
  }
}

TEST(Utf8, EncodingRoundTripsAndReplacesUnencodableValues) {
  const std::u32string text = U"本地 Mock · \u2026\U0001F600";
  EXPECT_EQ(DecodeUtf8(EncodeUtf8(text)), text);
  EXPECT_EQ(EncodeUtf8(std::u32string{char32_t{0xD800}, char32_t{0x110000}}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace oxu::engine
