#include "view/scroll/scroll_steps.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math/mathf.h"

namespace oxu {

OxuScrollSteps::PickerBrowse OxuScrollSteps::BrowsePicker(int offset, int maximumOffset, float remainder,
                                                          float deltaMetres, float browseStepMetres) {
  PickerBrowse result{false, offset, remainder};
  if (!std::isfinite(deltaMetres) || deltaMetres == 0.0F) return result;
  const int last = std::max(0, maximumOffset);
  if ((deltaMetres < 0.0F && offset <= 0) || (deltaMetres > 0.0F && offset >= last)) {
    result.remainder = 0.0F;
    return result;
  }
  // A NaN step would turn every delta into no step at all; the minimum step stands in for it.
  const float step = std::isnan(browseStepMetres) ? MinimumBrowseStepMetres
                                                  : std::max(browseStepMetres, MinimumBrowseStepMetres);
  const float accumulated = remainder + deltaMetres;
  const float steps = std::trunc(accumulated / step);
  if (!std::isfinite(steps) || steps == 0.0F) {
    result.remainder = std::isfinite(accumulated) ? accumulated : 0.0F;
    return result;
  }
  // Bounded before the conversion to int: a huge delta is a full swing to one edge.
  const float bounded = std::clamp(steps, static_cast<float>(-last - 1), static_cast<float>(last + 1));
  const int moved = std::clamp(offset + static_cast<int>(bounded), 0, last);
  if (moved == offset) {
    result.remainder = 0.0F;
    return result;
  }
  result.moved = true;
  result.offset = moved;
  result.remainder = (moved == 0 || moved == last) ? 0.0F : accumulated - step * steps;
  return result;
}

std::optional<float> OxuScrollSteps::PagePosition(float position, float deltaMetres, float sensitivity,
                                                  float overflowMetres) {
  if (!std::isfinite(deltaMetres) || !(overflowMetres > MinimumOverflowMetres)) return std::nullopt;
  const float next = engine::Mathf::Clamp01(position + sensitivity * deltaMetres / overflowMetres);
  if (std::isnan(next) || next == position) return std::nullopt;
  return next;
}

}  // namespace oxu
