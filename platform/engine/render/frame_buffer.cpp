#include "platform/engine/render/frame_buffer.h"

#include <algorithm>

#include "platform/engine/base/errors.h"

namespace oxu::engine {

namespace {
constexpr int kMaxSize = 16384;
}

FrameBuffer::FrameBuffer(int width, int height) : width_(width), height_(height) {
  if (width < 1 || width > kMaxSize) throw ArgumentOutOfRangeException("width");
  if (height < 1 || height > kMaxSize) throw ArgumentOutOfRangeException("height");
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  color_.assign(count, Color::black);
  stencil_.assign(count, 0);
}

void FrameBuffer::Blend(int x, int y, const Color& source) {
  Color& destination = color_[Index(x, y)];
  const float a = std::clamp(source.a, 0.0F, 1.0F);
  destination.r = source.r * a + destination.r * (1.0F - a);
  destination.g = source.g * a + destination.g * (1.0F - a);
  destination.b = source.b * a + destination.b * (1.0F - a);
  destination.a = a + destination.a * (1.0F - a);
}

void FrameBuffer::ClearStencil() { std::fill(stencil_.begin(), stencil_.end(), std::uint8_t{0}); }

std::vector<std::uint8_t> FrameBuffer::ToRgba8() const {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(color_.size() * 4);
  for (const Color& c : color_) {
    const Color32 stored(c);
    bytes.push_back(stored.r);
    bytes.push_back(stored.g);
    bytes.push_back(stored.b);
    bytes.push_back(255);
  }
  return bytes;
}

}  // namespace oxu::engine
