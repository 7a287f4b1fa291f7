#pragma once
// Texture2D: a 2D texture made at run time or loaded as an asset. Pixels are kept in memory (rows
// bottom to top, as the engine orders them). Writes change the readable copy; the renderer sees
// them only after Apply, as the GPU copy would.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/object.h"
#include "platform/engine/math/color.h"

namespace oxu::engine {

// ASTC_4x4 stands for a block-compressed asset: its pixels are held decoded, as RGBA, and only its
// resident size differs (one 16-byte block per 4 x 4 texels).
enum class TextureFormat { Alpha8 = 1, RGB24 = 3, RGBA32 = 4, ASTC_4x4 = 48 };
enum class FilterMode { Point = 0, Bilinear = 1, Trilinear = 2 };
enum class TextureWrapMode { Repeat = 0, Clamp = 1, Mirror = 2, MirrorOnce = 3 };

class Texture2D final : public Object {
 public:
  // Throws ArgumentOutOfRangeException naming "width" or "height" unless both are 1..16384.
  // Pixels start transparent black (already applied).
  static std::shared_ptr<Texture2D> Create(int width, int height, TextureFormat format = TextureFormat::RGBA32,
                                           bool mipChain = true);

  // The same with an explicit number of mip levels, as a loaded asset carries it. Throws
  // ArgumentOutOfRangeException naming "mipCount" unless it is 1..the full chain's length.
  static std::shared_ptr<Texture2D> CreateWithMipCount(int width, int height, TextureFormat format, int mipCount);

  // Levels of the full mip chain of a width x height texture (down to 1 x 1).
  [[nodiscard]] static int FullMipChainLength(int width, int height) noexcept;

  // A shared 4 x 4 opaque white texture.
  [[nodiscard]] static const std::shared_ptr<Texture2D>& whiteTexture();

  struct Key {};
  Texture2D(Key, int width, int height, TextureFormat format, int mipCount);

  [[nodiscard]] int width() const noexcept { return width_; }
  [[nodiscard]] int height() const noexcept { return height_; }
  [[nodiscard]] TextureFormat format() const noexcept { return format_; }
  // Levels of the mip chain: 1 without one, else down to 1 x 1.
  [[nodiscard]] int mipmapCount() const noexcept { return mipmapCount_; }
  [[nodiscard]] FilterMode filterMode() const noexcept { return filterMode_; }
  void set_filterMode(FilterMode mode) noexcept { filterMode_ = mode; }
  [[nodiscard]] TextureWrapMode wrapMode() const noexcept { return wrapMode_; }
  void set_wrapMode(TextureWrapMode mode) noexcept { wrapMode_ = mode; }
  // False after Apply(..., makeNoLongerReadable = true); reads and writes then throw.
  [[nodiscard]] bool isReadable() const noexcept { return readable_; }
  // How many times Apply uploaded the pixels.
  [[nodiscard]] std::uint64_t updateCount() const noexcept { return updateCount_; }

  // width * height colours, bottom row first. Throws ArgumentException for another length.
  void SetPixels32(const std::vector<Color32>& colors);
  void SetPixels(const std::vector<Color>& colors);
  [[nodiscard]] std::vector<Color32> GetPixels32() const;
  // Out-of-range coordinates follow the wrap mode.
  void SetPixel(int x, int y, const Color& color);
  [[nodiscard]] Color GetPixel(int x, int y) const;
  // Bilinear sample of the readable pixels at normalised coordinates.
  [[nodiscard]] Color GetPixelBilinear(float u, float v) const;
  // Copies the pixels to the copy the renderer samples.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

  // The applied pixels, sampled with the filter and wrap modes (what drawing sees).
  [[nodiscard]] Color Sample(float u, float v) const;

 private:
  void RequireReadable() const;
  [[nodiscard]] int WrapIndex(int i, int size) const;
  [[nodiscard]] static Color Fetch(const std::vector<Color32>& pixels, int width, int x, int y);
  [[nodiscard]] Color Bilinear(const std::vector<Color32>& pixels, float u, float v) const;
  [[nodiscard]] Color32 Stored(const Color& color) const;

  int width_;
  int height_;
  TextureFormat format_;
  int mipmapCount_;
  FilterMode filterMode_ = FilterMode::Bilinear;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
  bool readable_ = true;
  std::uint64_t updateCount_ = 0;
  std::vector<Color32> pixels_;
  std::vector<Color32> applied_;
};

}  // namespace oxu::engine
