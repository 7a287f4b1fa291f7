#pragma once
// Where a line may wrap, on code points alone: after a run of breaking spaces, and on either side of
// an ideograph, kana, hangul syllable or full-width form. A light kinsoku keeps closing punctuation
// off the start of a line and opening brackets off its end. Hyphens and the rest of the Unicode line
// breaking algorithm are not modelled.
namespace oxu::engine {

class LineBreakRules {
 public:
  // Spaces that hang at the end of a wrapped line and allow a break after them (U+0020, U+3000).
  [[nodiscard]] static bool IsBreakingSpace(char32_t c);
  // Han, kana, hangul, CJK symbols and punctuation, full-width forms.
  [[nodiscard]] static bool IsCjk(char32_t c);
  // Closing brackets and punctuation that should not begin a line ("）", "。", ",", "…").
  [[nodiscard]] static bool IsProhibitedAtLineStart(char32_t c);
  // Opening brackets and quotes that should not end a line ("（", "「", "(").
  [[nodiscard]] static bool IsProhibitedAtLineEnd(char32_t c);
  // Whether a line may end between `before` and `after` (adjacent code points of one paragraph).
  [[nodiscard]] static bool CanBreakBetween(char32_t before, char32_t after);
};

}  // namespace oxu::engine
