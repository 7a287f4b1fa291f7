/*
 * Encodes bytes as padded Base64 in 16-bit text and decodes Base64 audio strictly. Both directions
 * share one alphabet, from which the decoder's lookup table is built at compile time. The decoder
 * accepts a single spelling for each byte sequence, and where it refuses a text after decoding
 * into its buffer, it zeroes that buffer before throwing.
 */
#include "pet/realtime/codec/base64.h"

#include <array>

#include "pet/realtime/codec/wire_exception.h"

namespace oxu::realtime {
namespace {

constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void AppendBase64(Text& out, std::span<const std::uint8_t> bytes) {
  // Rounds up to whole groups of three, so 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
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
    // The byte sits at the top of the 24-bit group, so the second character carries its last two
    // bits and four zeros: 0xFF becomes "/w==".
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
  static constexpr auto table = [] {
    std::array<std::int8_t, 128> t{};
    t.fill(-1);
    for (int i = 0; i < 64; ++i) t[static_cast<std::size_t>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return t;
  }();
  // The range test must come before the lookup, as the table has 128 entries. '=' maps to -1, so
  // padding anywhere but the end is refused.
  const auto sextet = [](char16_t c) { return c < 128 ? table[c] : std::int8_t{-1}; };

  if (text.size() % 4 != 0) throw WireException("Invalid Base64 audio.");
  std::size_t padding = 0;
  if (text.size() >= 2 && text[text.size() - 1] == u'=' && text[text.size() - 2] == u'=') {
    padding = 2;
  } else if (!text.empty() && text.back() == u'=') {
    padding = 1;
  }
  const std::size_t data = text.size() - padding;
  const std::size_t decoded = text.size() / 4 * 3 - padding;
  // One pass checks every character and decodes; the size and padding rules are applied after it,
  // in their order, before anything is returned.
  const bool sized = decoded >= 1 && decoded <= maximumBytes && decoded % 2 == 0;
  // Stays empty when the size is refused; the characters are still checked, but the bounds test
  // below skips the writes.
  std::vector<std::uint8_t> out(sized ? decoded : 0);
  std::size_t written = 0;
  std::uint32_t acc = 0;
  int bits = 0;
  for (std::size_t i = 0; i < data; ++i) {
    const int value = sextet(text[i]);
    if (value < 0) {
      ZeroBytes(out);
      throw WireException("Invalid Base64 audio.");
    }
    // Old bits shift out of the top harmlessly, since at most 12 pending bits matter.
    acc = (acc << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      if (written < out.size()) out[written] = static_cast<std::uint8_t>((acc >> bits) & 0xFF);
      ++written;
    }
  }
  if (!sized) {
    throw WireException("Invalid PCM16 audio size.");
  }
  const int last = sextet(text[data - 1]);
  // The last character's spare bits must be zero: two after one '=', four after two. "AAAAAA=="
  // gives four zero bytes, while "AAAAAB==" is refused.
  if ((padding == 1 && (last & 0x3) != 0) || (padding == 2 && (last & 0xF) != 0)) {
    ZeroBytes(out);
    throw WireException("Invalid Base64 audio padding.");
  }
  return out;
}

}  // namespace oxu::realtime
