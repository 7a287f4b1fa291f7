#include "platform/engine/services/guid.h"

#include <random>

#include "platform/engine/base/errors.h"

namespace oxu::engine {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
// Positions of the hyphens in the 36-character form.
constexpr std::array<std::size_t, 4> kHyphens{8, 13, 18, 23};

int HexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsHyphenPosition(std::size_t i) noexcept {
  for (const auto h : kHyphens) {
    if (h == i) return true;
  }
  return false;
}

std::optional<Guid> ParseDigits(std::string_view text, bool hyphenated) {
  Guid::Bytes bytes{};
  std::size_t nibble = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (hyphenated && IsHyphenPosition(i)) {
      if (c != '-') return std::nullopt;
      continue;
    }
    const int value = HexValue(c);
    if (value < 0) return std::nullopt;
    bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] | (nibble % 2 == 0 ? value << 4 : value));
    ++nibble;
  }
  return Guid(bytes);
}

}  // namespace

Guid Guid::NewGuid() {
  // One engine per thread, seeded from the OS entropy source with its full state width.
  thread_local std::mt19937_64 engine = [] {
    std::random_device device;
    std::array<std::uint32_t, 16> seed{};
    for (auto& word : seed) word = device();
    std::seed_seq sequence(seed.begin(), seed.end());
    return std::mt19937_64(sequence);
  }();
  Bytes bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 8) {
    const std::uint64_t word = engine();
    for (std::size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return Guid(bytes);
}

std::optional<Guid> Guid::TryParseExact(std::string_view text, GuidFormat format) {
  switch (format) {
    case GuidFormat::Hyphenated:
      return text.size() == 36 ? ParseDigits(text, true) : std::nullopt;
    case GuidFormat::Digits:
      return text.size() == 32 ? ParseDigits(text, false) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<Guid> Guid::TryParse(std::string_view text) {
  if (auto hyphenated = TryParseExact(text, GuidFormat::Hyphenated)) return hyphenated;
  return TryParseExact(text, GuidFormat::Digits);
}

bool Guid::TryParse(std::string_view text, Guid& result) {
  const auto parsed = TryParse(text);
  if (!parsed) return false;
  result = *parsed;
  return true;
}

Guid Guid::Parse(std::string_view text) {
  if (auto parsed = TryParse(text)) return *parsed;
  throw FormatException(
      "Guid should contain 32 hex digits, optionally with hyphens in the 8-4-4-4-12 positions.");
}

std::string Guid::ToString(GuidFormat format) const {
  const bool hyphenated = format == GuidFormat::Hyphenated;
  std::string text;
  text.reserve(hyphenated ? 36 : 32);
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    if (hyphenated && (i == 4 || i == 6 || i == 8 || i == 10)) text.push_back('-');
    text.push_back(kHexDigits[bytes_[i] >> 4]);
    text.push_back(kHexDigits[bytes_[i] & 0x0F]);
  }
  return text;
}

}  // namespace oxu::engine
