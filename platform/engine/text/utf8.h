#pragma once
// UTF-8 to code points for layout. Malformed input never fails: each byte that does not start a
// well-formed sequence (overlong forms, surrogates and values above U+10FFFF included) becomes
// U+FFFD, so character indices stay stable for whatever the caller passes.
#include <string>
#include <string_view>

namespace oxu::engine {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

[[nodiscard]] std::u32string DecodeUtf8(std::string_view text);
// The same into `out`, replacing its contents and keeping its capacity.
void DecodeUtf8(std::string_view text, std::u32string& out);
[[nodiscard]] std::string EncodeUtf8(std::u32string_view codePoints);

}  // namespace oxu::engine
