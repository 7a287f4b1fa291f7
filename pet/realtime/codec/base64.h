#pragma once
// Standard Base64 (RFC 4648 alphabet, padded, no line breaks).
#include <cstdint>
#include <span>
#include <vector>

#include "pet/realtime/records/text.h"

namespace oxu::realtime {

// Appends the Base64 text of `bytes` to `out`.
void AppendBase64(Text& out, std::span<const std::uint8_t> bytes);

// Decodes canonical Base64 audio of whole 16-bit samples, 1 to `maximumBytes` bytes. Throws
// WireException with "Invalid Base64 audio.", "Invalid PCM16 audio size." or
// "Invalid Base64 audio padding.".
[[nodiscard]] std::vector<std::uint8_t> DecodeCanonicalPcm16Base64(TextView text, std::size_t maximumBytes);

}  // namespace oxu::realtime
