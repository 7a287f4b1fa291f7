#include "pet/realtime/codec/base64.h"

#include "pet/realtime/codec/wire_exception.h"

namespace oxu::realtime {
namespace {

constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int SextetOf(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c - u'A';
  if (c >= u'a' && c <= u'z') return c - u'a' + 26;
  if (c >= u'0' && c <= u'9') return c - u'0' + 52;
  if (c == u'+') return 62;
  if (c == u'/') return 63;
  return -1;
}

}  // namespace

void AppendBase64(Text& out, std::span<const std::uint8_t> bytes) {
  out.reserve(out.size() + (bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(kAlphabet[v & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    const std::uint32_t v = std::uint32_t{bytes[i]} << 16;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.append(u"==");
  } else if (rest == 2) {
    const std::uint32_t v = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(kAlphabet[(v >> 6) & 63]);
    out.push_back(u'=');
  }
}

std::vector<std::uint8_t> DecodeCanonicalPcm16Base64(TextView text, std::size_t maximumBytes) {
  if (text.size() % 4 != 0) throw WireException("Invalid Base64 audio.");
  std::size_t padding = 0;
  if (text.size() >= 2 && text[text.size() - 1] == u'=' && text[text.size() - 2] == u'=') {
    padding = 2;
  } else if (!text.empty() && text.back() == u'=') {
    padding = 1;
  }
  const std::size_t data = text.size() - padding;
  for (std::size_t i = 0; i < data; ++i) {
    if (SextetOf(text[i]) < 0) throw WireException("Invalid Base64 audio.");
  }
  const std::size_t decoded = text.size() / 4 * 3 - padding;
  if (decoded < 1 || decoded > maximumBytes || decoded % 2 != 0) throw WireException("Invalid PCM16 audio size.");
  const int last = SextetOf(text[data - 1]);
  if ((padding == 1 && (last & 0x3) != 0) || (padding == 2 && (last & 0xF) != 0)) {
    throw WireException("Invalid Base64 audio padding.");
  }
  std::vector<std::uint8_t> out;
  out.reserve(decoded);
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < data; ++i) {
    acc = (acc << 6) | static_cast<std::uint32_t>(SextetOf(text[i]));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
    }
  }
  acc = 0;
  if (out.size() != decoded) throw WireException("Invalid Base64 audio.");
  return out;
}

}  // namespace oxu::realtime
