/*
 * Converts between UTF-8 and UTF-16, tests text and wipes memory. Both decoders read through
 * ReadUtf8 and differ only on ill-formed input: the strict one returns nothing, the escaping one
 * keeps each bad byte as a lone low surrogate. The strict encoder refuses lone surrogates, so text
 * holding such escapes cannot go back through it.
 */
#include "pet/realtime/records/text.h"

#include <string.h>

namespace oxu::realtime {
namespace {

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void AppendUtf16(Text& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

// Length of the well-formed sequence starting at `i` and its code point, or 0 when ill-formed.
std::size_t ReadUtf8(std::string_view s, std::size_t i, char32_t& cp) {
  // The caller must pass an index inside the text; it is not checked here.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t n;
  char32_t min;
  // C0 and C1 are left out because they could only begin overlong forms, and leads above F4
  // because they would exceed U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The minimum catches overlong forms: E0 80 80 decodes to 0, below 0x800. Encoded surrogates
  // such as ED A0 80 are refused as well.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

// Counts bytes without encoding. It stops as soon as the count passes stopAfter, so a larger
// result only means "too long": three units of 3 bytes with a limit of 4 return 6, and the rest is
// not checked for lone surrogates.
std::optional<std::size_t> Utf8LengthStrict(TextView text, std::size_t stopAfter) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u < 0x80) {
      bytes += 1;
    } else if (u < 0x800) {
      bytes += 2;
    } else if (IsHigh(u)) {
      if (i + 1 >= text.size() || !IsLow(text[i + 1])) return std::nullopt;
      ++i;
      bytes += 4;
    } else if (IsLow(u)) {
      return std::nullopt;
    } else {
      bytes += 3;
    }
    if (bytes > stopAfter) return bytes;
  }
  return bytes;
}

std::optional<std::string> EncodeUtf8Strict(TextView text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (IsHigh(u)) {
      if (i + 1 >= text.size() || !IsLow(text[i + 1])) return std::nullopt;
      // Joins a surrogate pair: D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is U+1F600.
      const char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
      AppendUtf8(out, cp);
    } else if (IsLow(u)) {
      return std::nullopt;
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

std::optional<Text> DecodeUtf8Strict(std::string_view utf8) {
  Text out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    const std::size_t n = ReadUtf8(utf8, i, cp);
    if (n == 0) return std::nullopt;
    AppendUtf16(out, cp);
    i += n;
  }
  return out;
}

Text DecodeUtf8Escaping(std::string_view utf8) {
  Text out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp = 0;
    const std::size_t n = ReadUtf8(utf8, i, cp);
    if (n == 0) {
      // Byte FF becomes DCFF. Only one byte is consumed, so good text after a broken sequence
      // survives: E2 82 41 gives two escapes and then "A".
      out.push_back(static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(utf8[i])));
      ++i;
      continue;
    }
    AppendUtf16(out, cp);
    i += n;
  }
  return out;
}

Text TextFromUtf8(std::string_view utf8) {
  if (auto text = DecodeUtf8Strict(utf8)) return *std::move(text);
  return DecodeUtf8Escaping(utf8);
}

std::string Utf8FromText(TextView text) {
  if (auto utf8 = EncodeUtf8Strict(text)) return *std::move(utf8);
  std::string out;
  // Reached when the text has a lone surrogate. Every unit from 0x80 up then becomes a question
  // mark, including characters that could have been encoded.
  for (char16_t u : text) out.push_back(u < 0x80 ? static_cast<char>(u) : '?');
  return out;
}

bool IsPrintableAsciiIdentifier(TextView text, std::size_t maximum) noexcept {
  if (text.empty() || text.size() > maximum) return false;
  for (char16_t u : text) {
    // The range leaves out the space as well as control characters.
    if (u < 0x21 || u > 0x7E) return false;
  }
  return true;
}

// Empty text counts as blank.
bool IsBlank(TextView text) noexcept {
  for (char16_t u : text) {
    // The white space of the managed runtime's IsNullOrWhiteSpace, restricted to what can occur.
    const bool space = u == u' ' || (u >= 0x09 && u <= 0x0D) || u == 0x85 || u == 0xA0 || u == 0x1680 ||
                       (u >= 0x2000 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x202F ||
                       u == 0x205F || u == 0x3000;
    if (!space) return false;
  }
  return true;
}

void ZeroBytes(std::span<std::uint8_t> bytes) noexcept {
  if (bytes.empty()) return;
  // Unlike a plain memset before memory is freed, explicit_bzero is not optimised away.
  explicit_bzero(bytes.data(), bytes.size());
}

// All-zero bytes are 0.0f, so wiped buffers also read as silence.
void ZeroFloats(std::span<float> values) noexcept {
  if (values.empty()) return;
  explicit_bzero(values.data(), values.size_bytes());
}

}  // namespace oxu::realtime
