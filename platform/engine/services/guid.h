#pragma once
// A 128-bit globally unique identifier. Bytes are kept in text order: byte 0 is the first two hex
// digits of the hyphenated form, so the textual and binary forms map one to one.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace oxu::engine {

// The two text forms in use: "0f8fad5b-d9cb-469f-a165-70867728950e" and
// "0f8fad5bd9cb469fa16570867728950e" (the managed runtime's "D" and "N" formats).
enum class GuidFormat {
  Hyphenated,  // 8-4-4-4-12 lower-case hex digits, 36 characters
  Digits,      // 32 lower-case hex digits without hyphens
};

class Guid {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  static const Guid Empty;

  constexpr Guid() = default;
  constexpr explicit Guid(const Bytes& bytes) : bytes_(bytes) {}

  // A random version 4 (RFC 4122 variant) identifier. Thread-safe.
  [[nodiscard]] static Guid NewGuid();

  // Accepts either form, hex digits in either case; nothing else (no braces, no surrounding
  // whitespace, no other lengths). Parse throws FormatException on anything else.
  [[nodiscard]] static Guid Parse(std::string_view text);
  [[nodiscard]] static std::optional<Guid> TryParse(std::string_view text);
  [[nodiscard]] static bool TryParse(std::string_view text, Guid& result);
  // Accepts only the given form.
  [[nodiscard]] static std::optional<Guid> TryParseExact(std::string_view text, GuidFormat format);

  [[nodiscard]] std::string ToString(GuidFormat format = GuidFormat::Hyphenated) const;

  [[nodiscard]] constexpr const Bytes& ToBytes() const noexcept { return bytes_; }
  // The version nibble (4 for NewGuid, 0 for Empty).
  [[nodiscard]] constexpr int Version() const noexcept { return bytes_[6] >> 4; }
  [[nodiscard]] constexpr bool IsEmpty() const noexcept { return *this == Guid{}; }

  friend constexpr bool operator==(const Guid&, const Guid&) = default;
  friend constexpr auto operator<=>(const Guid&, const Guid&) = default;

 private:
  Bytes bytes_{};
};

inline constexpr Guid Guid::Empty{};

}  // namespace oxu::engine

template <>
struct std::hash<oxu::engine::Guid> {
  std::size_t operator()(const oxu::engine::Guid& guid) const noexcept {
    std::size_t seed = 0;
    for (const auto byte : guid.ToBytes()) seed = seed * 131 + byte;
    return seed;
  }
};
