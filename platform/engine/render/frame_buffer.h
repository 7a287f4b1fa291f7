#pragma once
// FrameBuffer: the colour and stencil planes a snapshot is drawn into. Row 0 is the top row, as in
// the image file. Colours are straight (not premultiplied) floats.
#include <cstdint>
#include <vector>

#include "platform/engine/math/color.h"

namespace oxu::engine {

class FrameBuffer {
 public:
  // Throws ArgumentOutOfRangeException naming "width" or "height" unless both are 1..16384.
  FrameBuffer(int width, int height);

  [[nodiscard]] int width() const noexcept { return width_; }
  [[nodiscard]] int height() const noexcept { return height_; }

  [[nodiscard]] Color At(int x, int y) const { return color_[Index(x, y)]; }
  void Set(int x, int y, const Color& color) { color_[Index(x, y)] = color; }
  // Source over destination: rgb by the source alpha, alpha by one minus it.
  void Blend(int x, int y, const Color& source);

  [[nodiscard]] std::uint8_t StencilAt(int x, int y) const { return stencil_[Index(x, y)]; }
  void SetStencil(int x, int y, std::uint8_t value) { stencil_[Index(x, y)] = value; }
  [[nodiscard]] const std::vector<std::uint8_t>& stencil() const noexcept { return stencil_; }
  void RestoreStencil(std::vector<std::uint8_t> saved) { stencil_ = std::move(saved); }
  void ClearStencil();

  // 8-bit RGBA rows, top row first, alpha forced opaque (the snapshot is a finished frame).
  [[nodiscard]] std::vector<std::uint8_t> ToRgba8() const;

 private:
  [[nodiscard]] std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }

  int width_;
  int height_;
  std::vector<Color> color_;
  std::vector<std::uint8_t> stencil_;
};

}  // namespace oxu::engine
