#include "platform/engine/text/utf8.h"

#include <cstdint>

namespace oxu::engine {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0U) == 0x80U; }

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  DecodeUtf8(text, out);
  return out;
}

void DecodeUtf8(std::string_view text, std::u32string& out) {
  out.clear();
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80U) {
      out.push_back(lead);
      ++i;
      continue;
    }
    if ((lead & 0xE0U) == 0xC0U) {
      length = 2; value = lead & 0x1FU; minimum = 0x80;
    } else if ((lead & 0xF0U) == 0xE0U) {
      length = 3; value = lead & 0x0FU; minimum = 0x800;
    } else if ((lead & 0xF8U) == 0xF0U) {
      length = 4; value = lead & 0x07U; minimum = 0x10000;
    }
    bool valid = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = IsContinuation(next);
      value = (value << 6U) | (next & 0x3FU);
    }
    valid = valid && value >= minimum && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    if (valid) {
      out.push_back(value);
      i += length;
    } else {
      out.push_back(kReplacementCharacter);
      ++i;
    }
  }
}

std::string EncodeUtf8(std::u32string_view codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (char32_t c : codePoints) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
    const auto v = static_cast<std::uint32_t>(c);
    if (v < 0x80U) {
      out.push_back(static_cast<char>(v));
    } else if (v < 0x800U) {
      out.push_back(static_cast<char>(0xC0U | (v >> 6U)));
      out.push_back(static_cast<char>(0x80U | (v & 0x3FU)));
    } else if (v < 0x10000U) {
      out.push_back(static_cast<char>(0xE0U | (v >> 12U)));
      out.push_back(static_cast<char>(0x80U | ((v >> 6U) & 0x3FU)));
      out.push_back(static_cast<char>(0x80U | (v & 0x3FU)));
    } else {
      out.push_back(static_cast<char>(0xF0U | (v >> 18U)));
      out.push_back(static_cast<char>(0x80U | ((v >> 12U) & 0x3FU)));
      out.push_back(static_cast<char>(0x80U | ((v >> 6U) & 0x3FU)));
      out.push_back(static_cast<char>(0x80U | (v & 0x3FU)));
    }
  }
  return out;
}

}  // namespace oxu::engine
