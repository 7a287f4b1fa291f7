#pragma once
// Greedy line filling over a shaped paragraph: a line takes characters until the next one would
// cross the width, then ends at the last allowed break; a word with no break that fits on its own
// line is cut between characters. Trailing spaces hang past the width and never start a line.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/engine/text/shaped_paragraph.h"

namespace oxu::engine {

// Characters [begin, end) of a paragraph, trailing spaces included.
struct LineSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

class LineWrapper {
 public:
  // The paragraph's lines for a width; without a width it stays one line. Always at least one line
  // (an empty paragraph gives one empty line) and at least one cluster per non-empty line.
  [[nodiscard]] static std::vector<LineSpan> Wrap(const ShapedParagraph& paragraph, std::optional<float> width);
  // The same into `lines`, its contents replaced and its capacity kept.
  static void Wrap(const ShapedParagraph& paragraph, std::optional<float> width, std::vector<LineSpan>& lines);

  // Where [begin, end) must end so that its content plus `reserve` fits `width`: the largest cluster
  // boundary k with the width of [begin, k) (trailing spaces left out) + reserve <= width; begin
  // when nothing fits.
  [[nodiscard]] static std::size_t FitWithReserve(const ShapedParagraph& paragraph, LineSpan span, float width,
                                                  float reserve);

  // Widths within this of the limit still fit, so that float sums of advances do not drop a
  // character that fits exactly.
  [[nodiscard]] static float Tolerance(float width);
};

}  // namespace oxu::engine
