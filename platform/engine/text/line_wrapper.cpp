#include "platform/engine/text/line_wrapper.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/text/line_break_rules.h"

namespace oxu::engine {

float LineWrapper::Tolerance(float width) { return 1e-4F * std::max(1.0F, std::fabs(width)); }

std::vector<LineSpan> LineWrapper::Wrap(const ShapedParagraph& paragraph, std::optional<float> width) {
  std::vector<LineSpan> lines;
  Wrap(paragraph, width, lines);
  return lines;
}

void LineWrapper::Wrap(const ShapedParagraph& paragraph, std::optional<float> width, std::vector<LineSpan>& lines) {
  const std::size_t n = paragraph.size();
  lines.clear();
  if (!width) {
    lines.push_back({0, n});
    return;
  }
  const float limit = *width + Tolerance(*width);

  std::size_t start = 0;
  std::size_t lastBreak = 0;  // 0: no break seen on this line yet
  std::size_t i = 0;
  while (i < n) {
    if (i > start && paragraph.StartsCluster(i) &&
        LineBreakRules::CanBreakBetween(paragraph.At(i - 1), paragraph.At(i))) {
      lastBreak = i;
    }
    const bool overflows = i > start && !LineBreakRules::IsBreakingSpace(paragraph.At(i)) &&
                           paragraph.Pen(i + 1) - paragraph.Pen(start) > limit;
    if (overflows && (lastBreak > start || paragraph.StartsCluster(i))) {
      const std::size_t cut = lastBreak > start ? lastBreak : i;
      lines.push_back({start, cut});
      start = cut;
      lastBreak = 0;
      i = start;  // the characters after the break start the next line again
      continue;
    }
    ++i;
  }
  lines.push_back({start, n});
}

std::size_t LineWrapper::FitWithReserve(const ShapedParagraph& paragraph, LineSpan span, float width,
                                        float reserve) {
  const float limit = width + Tolerance(width);
  for (std::size_t k = paragraph.TrimTrailingSpaces(span.begin, span.end); k > span.begin; --k) {
    const bool boundary = k == span.end || paragraph.StartsCluster(k);
    if (boundary && paragraph.ContentWidth(span.begin, k) + reserve <= limit) return k;
  }
  return span.begin;
}

}  // namespace oxu::engine
