#include "platform/engine/text/line_break_rules.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace oxu::engine {

namespace {

struct Range {
  char32_t first;
  char32_t last;
};

constexpr std::array kCjkRanges{
    Range{0x1100, 0x11FF},   // Hangul Jamo
    Range{0x2E80, 0x2FDF},   // CJK radicals, Kangxi radicals
    Range{0x3000, 0x303F},   // CJK symbols and punctuation
    Range{0x3040, 0x30FF},   // Hiragana, Katakana
    Range{0x3100, 0x312F},   // Bopomofo
    Range{0x3130, 0x318F},   // Hangul compatibility Jamo
    Range{0x31F0, 0x31FF},   // Katakana phonetic extensions
    Range{0x3200, 0x33FF},   // Enclosed CJK, CJK compatibility
    Range{0x3400, 0x4DBF},   // Extension A
    Range{0x4E00, 0x9FFF},   // Unified ideographs
    Range{0xAC00, 0xD7AF},   // Hangul syllables
    Range{0xF900, 0xFAFF},   // Compatibility ideographs
    Range{0xFE30, 0xFE4F},   // CJK compatibility forms
    Range{0xFF00, 0xFFEF},   // Half-width and full-width forms
    Range{0x20000, 0x3FFFF}, // Supplementary ideographic planes
};

constexpr std::u32string_view kProhibitedAtStart =
    U")]},.!?:;%"
    U"\u2019\u201D\u2026\u2025\u203C\u2047\u2048\u2049"
    U"\u3001\u3002\u3005\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u3019\u301B\u301C\u301E\u301F"
    U"\u303B\u30FB\u30FC"
    U"\uFF01\uFF05\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D\uFF5E\uFF60\uFF61\uFF63\uFF64";

constexpr std::u32string_view kProhibitedAtEnd =
    U"([{"
    U"\u2018\u201C"
    U"\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301A\u301D"
    U"\uFF08\uFF3B\uFF5B\uFF5F\uFF62";

bool Contains(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

}  // namespace

bool LineBreakRules::IsBreakingSpace(char32_t c) { return c == U' ' || c == U'\u3000'; }

bool LineBreakRules::IsCjk(char32_t c) {
  return std::any_of(kCjkRanges.begin(), kCjkRanges.end(),
                     [c](const Range& r) { return c >= r.first && c <= r.last; });
}

bool LineBreakRules::IsProhibitedAtLineStart(char32_t c) { return Contains(kProhibitedAtStart, c); }

bool LineBreakRules::IsProhibitedAtLineEnd(char32_t c) { return Contains(kProhibitedAtEnd, c); }

bool LineBreakRules::CanBreakBetween(char32_t before, char32_t after) {
  // Spaces stay with the line they end, so a break comes after the whole run.
  if (IsBreakingSpace(after)) return false;
  if (IsProhibitedAtLineStart(after) || IsProhibitedAtLineEnd(before)) return false;
  if (IsBreakingSpace(before)) return true;
  return IsCjk(before) || IsCjk(after);
}

}  // namespace oxu::engine
