#pragma once
// Texts of the voice stack are UTF-16, so that every length limit counts code units as the peer's
// protocol does. Conversions to and from UTF-8 are strict: no byte-order mark, no substitution.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace oxu::realtime {

using Text = std::u16string;
using TextView = std::u16string_view;

// UTF-8 bytes of a text, or nothing when it holds an unpaired surrogate.
[[nodiscard]] std::optional<std::string> EncodeUtf8Strict(TextView text);
// UTF-8 byte count of a text, or nothing when it holds an unpaired surrogate. Stops counting (and
// returns the count so far) once it passes `stopAfter`, so oversized texts cost no more than needed.
[[nodiscard]] std::optional<std::size_t> Utf8LengthStrict(TextView text, std::size_t stopAfter = SIZE_MAX);
// The text of well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF), else nothing.
[[nodiscard]] std::optional<Text> DecodeUtf8Strict(std::string_view utf8);
// For wires that must hand on whatever arrived: ill-formed bytes become lone low surrogates
// (0xDC00 + byte), which every strict reader of the stack then refuses.
[[nodiscard]] Text DecodeUtf8Escaping(std::string_view utf8);
// ASCII-only convenience for settings and literals; non-ASCII input goes through DecodeUtf8Strict.
[[nodiscard]] Text TextFromUtf8(std::string_view utf8);
[[nodiscard]] std::string Utf8FromText(TextView text);

// Printable ASCII 0x21..0x7E, 1 to `maximum` code units.
[[nodiscard]] bool IsPrintableAsciiIdentifier(TextView text, std::size_t maximum = 256) noexcept;
// Null (absent), empty or made only of white space.
[[nodiscard]] bool IsBlank(TextView text) noexcept;

// Overwrites a buffer with zeros in a way the optimiser keeps.
void ZeroBytes(std::span<std::uint8_t> bytes) noexcept;
void ZeroFloats(std::span<float> values) noexcept;

}  // namespace oxu::realtime
