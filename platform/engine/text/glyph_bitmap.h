#pragma once
// A glyph rasterised at a pixel size: 8-bit coverage, rows top to bottom, no padding.
#include <cstdint>
#include <vector>

namespace oxu::engine {

struct GlyphBitmap {
  std::uint32_t glyphId = 0;
  int width = 0;
  int height = 0;
  // From the pen position on the baseline to the bitmap's left column and top row (y up).
  int bearingX = 0;
  int bearingY = 0;
  // Unhinted horizontal advance in pixels.
  float advance = 0.0F;
  // width * height bytes, 0 = empty, 255 = fully covered.
  std::vector<std::uint8_t> coverage;

  [[nodiscard]] std::uint8_t At(int x, int y) const {
    return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
  }
};

}  // namespace oxu::engine
