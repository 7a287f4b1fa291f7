#include "platform/engine/text/glyph_source.h"

#include <algorithm>

namespace oxu::engine {

float FaceMetrics::LineHeight(float size) const {
  const int ink = ascender - descender;
  return static_cast<float>(std::max(ink + lineGap, ink)) * Scale(size);
}

}  // namespace oxu::engine
