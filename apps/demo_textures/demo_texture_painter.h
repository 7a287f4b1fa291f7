#pragma once
// A small RGBA painter for the generated demo pictures: filled and rounded rectangles, discs and
// text drawn with the real font, so a picture of a demo page reads like the application it shows.
// Rows run top first, as in a PNG. Every operation is deterministic.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/engine/math/color.h"
#include "platform/engine/render/png_file.h"
#include "platform/engine/text/font.h"
#include "platform/engine/text/glyph_bitmap.h"

namespace oxu::demo_textures {

class DemoTexturePainter {
 public:
  DemoTexturePainter(int width, int height, const engine::Color& background);

  [[nodiscard]] int width() const noexcept { return image_.width; }
  [[nodiscard]] int height() const noexcept { return image_.height; }
  [[nodiscard]] const engine::PngImage& image() const noexcept { return image_; }

  void FillRect(float x, float y, float w, float h, const engine::Color& colour);
  void FillRoundRect(float x, float y, float w, float h, float radius, const engine::Color& colour);
  void FillDisc(float cx, float cy, float radius, const engine::Color& colour);
  void StrokeRoundRect(float x, float y, float w, float h, float radius, float thickness, const engine::Color& colour);
  // A vertical blend from `top` to `bottom` over the whole picture.
  void FillGradient(const engine::Color& top, const engine::Color& bottom);

  // Draws text from (x, top) in lines of at most `maxWidth` pixels, breaking at '\n' and wherever
  // the next glyph would not fit; returns the height used. `draw` false only measures.
  float Text(const engine::Font& font, std::string_view text, float x, float top, float pixelSize, float maxWidth,
             const engine::Color& colour, bool draw = true, float lineFactor = 1.45F);

  // The picture cut to its first `rows` rows.
  void Crop(int rows);
  // A copy scaled down by whole-pixel box filtering into width x height.
  [[nodiscard]] engine::PngImage Scaled(int x, int y, int w, int h, int width, int height) const;
  // Copies an image in at (x, y).
  void Blit(const engine::PngImage& source, int x, int y);

 private:
  [[nodiscard]] std::array<int, 4> Covered(float x, float y, float w, float h) const;
  void Blend(int x, int y, const engine::Color& colour, float coverage);
  const engine::GlyphBitmap& Glyph(const engine::Font& font, std::uint32_t glyphId, float pixelSize);

  engine::PngImage image_;
  std::map<std::pair<std::uint32_t, int>, engine::GlyphBitmap> glyphs_;
};

}  // namespace oxu::demo_textures
