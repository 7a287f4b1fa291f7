#pragma once
// Texts at the edges of the grammar, numbers and encodings, which the readers must read as the
// JSON library's own strict parser reads them, or refuse where it refuses them.
#include <string>
#include <vector>

namespace oxu::json::testing {

inline std::vector<std::string> EdgeTexts() {
  const std::string longFraction = "0." + std::string(800, '1') + "e-5";
  const std::string longInteger = std::string(400, '9');
  return {
      "-0", "0", "-0.0", "1E+2", "1e-2", "0.1e1", "1e-400", "4.9e-324", "2.2250738585072011e-308",
      "1.7976931348623157e308", "1.7976931348623159e308", "1e400", "-1e400", "9007199254740993",
      "18446744073709551615", "18446744073709551616", "-9223372036854775808", "-9223372036854775809",
      "123456789012345678901234567890", longFraction,
      // Decimals around the shortcut for up to 19 digits whose mantissa a double holds exactly.
      "0.1", "-0.5", "0.30000000000000004", "1.7976931348623157", "9007199254740992.0", "9007199254740993.0",
      "0.000000000000000001", "0.0000000000000000001", "9999999999999999999", "-9999999999999999999",
      "-9223372036854775807", "1234567890123456789.5", "[0.1,-2.25,3.125e0]", longInteger, "01", "1.", ".5", "-", "+1", "1e", "0x10",
      "NaN", "Infinity", R"("\ud83d\ude00")", R"("\ud83d")", R"("\ude00")", R"("a\udc00b")", R"("\u0000")",
      "\"\xC3\xA9\"", "\"\xC0\x80\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xE2\x82\"", "\"\x7F\"",
      // A UTF-8 sequence cut off by the end of the text, where the reader must not read past it.
      "\"\xF3", "{\"a\xF0\x9F", "[\"\xE2", "{\"" + std::string(40, 'a') + "\xF3",
      "\"\x01\"", R"("\x")", std::string("{}\0", 3), std::string("[\"a\0\"]", 6), "[1,]", "{\"a\":1,}", "[1 2]",
      " \t\r\n[ ] ", "\f[]", "[]/**/", "", " ", "nul", "true false", R"({"a":{"b":[1,2.5,"c",null,true]}})",
  };
}

}  // namespace oxu::json::testing
