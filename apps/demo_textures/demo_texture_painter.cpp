#include "apps/demo_textures/demo_texture_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/text/utf8.h"

namespace oxu::demo_textures {
namespace {

std::uint8_t Byte(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0F, 1.0F) * 255.0F)); }

// Coverage of a pixel by a rounded rectangle, from the distance to its rounded edge.
float RoundRectCoverage(float px, float py, float x, float y, float w, float h, float r) {
  const float cx = std::clamp(px, x + r, x + w - r);
  const float cy = std::clamp(py, y + r, y + h - r);
  const float d = std::hypot(px - cx, py - cy) - r;
  return std::clamp(0.5F - d, 0.0F, 1.0F);
}

}  // namespace

// The pixel rows and columns a rectangle touches, inside the picture.
std::array<int, 4> DemoTexturePainter::Covered(float x, float y, float w, float h) const {
  return {std::max(0, static_cast<int>(std::floor(x))), std::max(0, static_cast<int>(std::floor(y))),
          std::min(image_.width, static_cast<int>(std::ceil(x + w))), std::min(image_.height, static_cast<int>(std::ceil(y + h)))};
}

DemoTexturePainter::DemoTexturePainter(int width, int height, const engine::Color& background) {
  image_.width = width;
  image_.height = height;
  image_.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U);
  for (std::size_t i = 0; i < image_.rgba.size(); i += 4) {
    image_.rgba[i] = Byte(background.r);
    image_.rgba[i + 1] = Byte(background.g);
    image_.rgba[i + 2] = Byte(background.b);
    image_.rgba[i + 3] = Byte(background.a);
  }
}

void DemoTexturePainter::Blend(int x, int y, const engine::Color& colour, float coverage) {
  if (x < 0 || y < 0 || x >= image_.width || y >= image_.height || coverage <= 0.0F) return;
  std::uint8_t* p = &image_.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image_.width) + static_cast<std::size_t>(x)) * 4U];
  const float a = std::clamp(colour.a * coverage, 0.0F, 1.0F);
  const float da = static_cast<float>(p[3]) / 255.0F;
  const float outA = a + da * (1.0F - a);
  const float channels[3] = {colour.r, colour.g, colour.b};
  for (int c = 0; c < 3; ++c) {
    const float dst = static_cast<float>(p[c]) / 255.0F;
    p[c] = Byte(outA > 0.0F ? (channels[c] * a + dst * da * (1.0F - a)) / outA : 0.0F);
  }
  p[3] = Byte(outA);
}

void DemoTexturePainter::FillRect(float x, float y, float w, float h, const engine::Color& colour) {
  const auto [x0, y0, x1, y1] = Covered(x, y, w, h);
  for (int py = y0; py < y1; ++py) {
    for (int px = x0; px < x1; ++px) Blend(px, py, colour, 1.0F);
  }
}

void DemoTexturePainter::FillRoundRect(float x, float y, float w, float h, float radius, const engine::Color& colour) {
  const float r = std::clamp(radius, 0.0F, std::min(w, h) / 2.0F);
  const auto [x0, y0, x1, y1] = Covered(x, y, w, h);
  for (int py = y0; py < y1; ++py) {
    for (int px = x0; px < x1; ++px) {
      Blend(px, py, colour, RoundRectCoverage(static_cast<float>(px) + 0.5F, static_cast<float>(py) + 0.5F, x, y, w, h, r));
    }
  }
}

void DemoTexturePainter::StrokeRoundRect(float x, float y, float w, float h, float radius, float thickness,
                                         const engine::Color& colour) {
  const float r = std::clamp(radius, 0.0F, std::min(w, h) / 2.0F);
  const float ri = std::max(0.0F, r - thickness);
  const auto [x0, y0, x1, y1] = Covered(x, y, w, h);
  for (int py = y0; py < y1; ++py) {
    for (int px = x0; px < x1; ++px) {
      const float fx = static_cast<float>(px) + 0.5F;
      const float fy = static_cast<float>(py) + 0.5F;
      const float outer = RoundRectCoverage(fx, fy, x, y, w, h, r);
      const float inner = RoundRectCoverage(fx, fy, x + thickness, y + thickness, w - 2 * thickness, h - 2 * thickness, ri);
      Blend(px, py, colour, std::max(0.0F, outer - inner));
    }
  }
}

void DemoTexturePainter::FillDisc(float cx, float cy, float radius, const engine::Color& colour) {
  FillRoundRect(cx - radius, cy - radius, 2.0F * radius, 2.0F * radius, radius, colour);
}

void DemoTexturePainter::FillGradient(const engine::Color& top, const engine::Color& bottom) {
  for (int y = 0; y < image_.height; ++y) {
    const float t = image_.height > 1 ? static_cast<float>(y) / static_cast<float>(image_.height - 1) : 0.0F;
    const engine::Color row = engine::Color::Lerp(top, bottom, t);
    FillRect(0.0F, static_cast<float>(y), static_cast<float>(image_.width), 1.0F, row);
  }
}

const engine::GlyphBitmap& DemoTexturePainter::Glyph(const engine::Font& font, std::uint32_t glyphId, float pixelSize) {
  const auto key = std::make_pair(glyphId, static_cast<int>(std::lround(pixelSize * 8.0F)));
  auto found = glyphs_.find(key);
  if (found == glyphs_.end()) found = glyphs_.emplace(key, font.RasterizeGlyph(glyphId, pixelSize)).first;
  return found->second;
}

float DemoTexturePainter::Text(const engine::Font& font, std::string_view text, float x, float top, float pixelSize,
                               float maxWidth, const engine::Color& colour, bool draw, float lineFactor) {
  const float lineHeight = pixelSize * lineFactor;
  const float ascent = font.metrics().Ascent(pixelSize);
  float baseline = top + ascent + (lineHeight - pixelSize * 1.45F) / 2.0F;
  int lines = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::u32string line = engine::DecodeUtf8(text.substr(start, end - start));
    ++lines;
    float pen = 0.0F;
    for (const auto& glyph : font.Shape(line, pixelSize)) {
      if (pen + glyph.advance > maxWidth && pen > 0.0F) {
        pen = 0.0F;
        baseline += lineHeight;
        ++lines;
      }
      if (draw && glyph.bounds.width() > 0.0F) {
        const engine::GlyphBitmap& bitmap = Glyph(font, glyph.glyphId, pixelSize);
        const int left = static_cast<int>(std::lround(x + pen + glyph.offsetX)) + bitmap.bearingX;
        const int topRow = static_cast<int>(std::lround(baseline - glyph.offsetY)) - bitmap.bearingY;
        for (int gy = 0; gy < bitmap.height; ++gy) {
          for (int gx = 0; gx < bitmap.width; ++gx) {
            Blend(left + gx, topRow + gy, colour, static_cast<float>(bitmap.At(gx, gy)) / 255.0F);
          }
        }
      }
      pen += glyph.advance;
    }
    baseline += lineHeight;
    if (end >= text.size()) break;
    start = end + 1;
  }
  return static_cast<float>(lines) * lineHeight;
}

void DemoTexturePainter::Crop(int rows) {
  image_.height = std::clamp(rows, 1, image_.height);
  image_.rgba.resize(static_cast<std::size_t>(image_.width) * static_cast<std::size_t>(image_.height) * 4U);
}

engine::PngImage DemoTexturePainter::Scaled(int x, int y, int w, int h, int width, int height) const {
  engine::PngImage out;
  out.width = width;
  out.height = height;
  out.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4U);
  for (int oy = 0; oy < height; ++oy) {
    for (int ox = 0; ox < width; ++ox) {
      const int sx0 = x + ox * w / width;
      const int sx1 = std::max(sx0 + 1, x + (ox + 1) * w / width);
      const int sy0 = y + oy * h / height;
      const int sy1 = std::max(sy0 + 1, y + (oy + 1) * h / height);
      float sum[4] = {0, 0, 0, 0};
      int count = 0;
      for (int sy = sy0; sy < sy1 && sy < image_.height; ++sy) {
        for (int sx = sx0; sx < sx1 && sx < image_.width; ++sx) {
          const std::uint8_t* p = image_.Pixel(sx, sy);
          for (int c = 0; c < 4; ++c) sum[c] += static_cast<float>(p[c]);
          ++count;
        }
      }
      for (int c = 0; c < 4; ++c) {
        out.rgba[(static_cast<std::size_t>(oy) * static_cast<std::size_t>(width) + static_cast<std::size_t>(ox)) * 4U +
                 static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(count > 0 ? std::lround(sum[c] / static_cast<float>(count)) : 0);
      }
    }
  }
  return out;
}

void DemoTexturePainter::Blit(const engine::PngImage& source, int x, int y) {
  for (int sy = 0; sy < source.height; ++sy) {
    for (int sx = 0; sx < source.width; ++sx) {
      const std::uint8_t* p = source.Pixel(sx, sy);
      Blend(x + sx, y + sy,
            engine::Color(static_cast<float>(p[0]) / 255.0F, static_cast<float>(p[1]) / 255.0F, static_cast<float>(p[2]) / 255.0F,
                          static_cast<float>(p[3]) / 255.0F),
            1.0F);
    }
  }
}

}  // namespace oxu::demo_textures
