#include "platform/engine/ui/texture2d.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/base/errors.h"

namespace oxu::engine {
namespace {

constexpr int kMaxTextureSize = 16384;

void RequireSize(int width, int height) {
  if (width < 1 || width > kMaxTextureSize) throw ArgumentOutOfRangeException("width");
  if (height < 1 || height > kMaxTextureSize) throw ArgumentOutOfRangeException("height");
}

}  // namespace

int Texture2D::FullMipChainLength(int width, int height) noexcept {
  int levels = 1;
  for (int size = std::max(width, height); size > 1; size /= 2) ++levels;
  return levels;
}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, TextureFormat format, bool mipChain) {
  RequireSize(width, height);
  return std::make_shared<Texture2D>(Key{}, width, height, format, mipChain ? FullMipChainLength(width, height) : 1);
}

std::shared_ptr<Texture2D> Texture2D::CreateWithMipCount(int width, int height, TextureFormat format, int mipCount) {
  RequireSize(width, height);
  if (mipCount < 1 || mipCount > FullMipChainLength(width, height)) throw ArgumentOutOfRangeException("mipCount");
  return std::make_shared<Texture2D>(Key{}, width, height, format, mipCount);
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
  static const std::shared_ptr<Texture2D> white = [] {
    auto texture = Create(4, 4, TextureFormat::RGBA32, false);
    texture->set_name("UnityWhite");
    texture->SetPixels32(std::vector<Color32>(16, Color32(255, 255, 255, 255)));
    texture->Apply(false, true);
    return texture;
  }();
  return white;
}

Texture2D::Texture2D(Key, int width, int height, TextureFormat format, int mipCount)
    : width_(width),
      height_(height),
      format_(format),
      mipmapCount_(mipCount),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)),
      applied_(pixels_) {}

void Texture2D::RequireReadable() const {
  if (!readable_) throw InvalidOperationException("Texture '" + name() + "' is not readable.");
}

Color32 Texture2D::Stored(const Color& color) const {
  Color32 stored(color);
  // Formats without a channel read back as the engine fills it in.
  if (format_ == TextureFormat::RGB24) stored.a = 255;
  if (format_ == TextureFormat::Alpha8) stored = Color32(255, 255, 255, stored.a);
  return stored;
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
  RequireReadable();
  if (colors.size() != pixels_.size()) throw ArgumentException("Array size must be width * height.");
  for (std::size_t i = 0; i < colors.size(); ++i) pixels_[i] = Stored(static_cast<Color>(colors[i]));
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
  RequireReadable();
  if (colors.size() != pixels_.size()) throw ArgumentException("Array size must be width * height.");
  for (std::size_t i = 0; i < colors.size(); ++i) pixels_[i] = Stored(colors[i]);
}

std::vector<Color32> Texture2D::GetPixels32() const {
  RequireReadable();
  return pixels_;
}

int Texture2D::WrapIndex(int i, int size) const {
  switch (wrapMode_) {
    case TextureWrapMode::Clamp:
      return std::clamp(i, 0, size - 1);
    case TextureWrapMode::Mirror: {
      const int period = 2 * size;
      int m = i % period;
      if (m < 0) m += period;
      return m < size ? m : period - 1 - m;
    }
    case TextureWrapMode::MirrorOnce: {
      const int m = i < 0 ? -i - 1 : i;
      return std::clamp(m, 0, size - 1);
    }
    case TextureWrapMode::Repeat:
    default: {
      int m = i % size;
      return m < 0 ? m + size : m;
    }
  }
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
  RequireReadable();
  const int wx = WrapIndex(x, width_);
  const int wy = WrapIndex(y, height_);
  pixels_[static_cast<std::size_t>(wy) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(wx)] = Stored(color);
}

Color Texture2D::Fetch(const std::vector<Color32>& pixels, int width, int x, int y) {
  return static_cast<Color>(pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]);
}

Color Texture2D::GetPixel(int x, int y) const {
  RequireReadable();
  return Fetch(pixels_, width_, WrapIndex(x, width_), WrapIndex(y, height_));
}

Color Texture2D::Bilinear(const std::vector<Color32>& pixels, float u, float v) const {
  if (!std::isfinite(u) || !std::isfinite(v)) return Color::clear;
  // Texel centres sit at (i + 0.5) / size.
  const float fx = u * static_cast<float>(width_) - 0.5F;
  const float fy = v * static_cast<float>(height_) - 0.5F;
  const float x0f = std::floor(fx);
  const float y0f = std::floor(fy);
  const float tx = fx - x0f;
  const float ty = fy - y0f;
  const int x0 = static_cast<int>(std::clamp(x0f, -1.0e8F, 1.0e8F));
  const int y0 = static_cast<int>(std::clamp(y0f, -1.0e8F, 1.0e8F));
  const int xa = WrapIndex(x0, width_);
  const int xb = WrapIndex(x0 + 1, width_);
  const int ya = WrapIndex(y0, height_);
  const int yb = WrapIndex(y0 + 1, height_);
  const Color bottom = Color::LerpUnclamped(Fetch(pixels, width_, xa, ya), Fetch(pixels, width_, xb, ya), tx);
  const Color top = Color::LerpUnclamped(Fetch(pixels, width_, xa, yb), Fetch(pixels, width_, xb, yb), tx);
  return Color::LerpUnclamped(bottom, top, ty);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  RequireReadable();
  return Bilinear(pixels_, u, v);
}

void Texture2D::Apply(bool /*updateMipmaps*/, bool makeNoLongerReadable) {
  RequireReadable();
  applied_ = pixels_;
  ++updateCount_;
  if (makeNoLongerReadable) {
    readable_ = false;
    pixels_.clear();
    pixels_.shrink_to_fit();
  }
}

Color Texture2D::Sample(float u, float v) const {
  if (filterMode_ == FilterMode::Point) {
    if (!std::isfinite(u) || !std::isfinite(v)) return Color::clear;
    const float fx = std::clamp(std::floor(u * static_cast<float>(width_)), -1.0e8F, 1.0e8F);
    const float fy = std::clamp(std::floor(v * static_cast<float>(height_)), -1.0e8F, 1.0e8F);
    return Fetch(applied_, width_, WrapIndex(static_cast<int>(fx), width_), WrapIndex(static_cast<int>(fy), height_));
  }
  return Bilinear(applied_, u, v);
}

}  // namespace oxu::engine
