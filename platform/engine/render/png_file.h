#pragma once
// PNG files of 8-bit RGBA images (rows top first), through libpng.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace oxu::engine {

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

  [[nodiscard]] const std::uint8_t* Pixel(int x, int y) const {
    return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
  }
};

// Writes to a temporary file beside `path` and renames it into place, so a reader never sees half
// an image. Throws ArgumentException when the pixel count does not match and IOException when the
// file cannot be written.
void WritePng(const std::filesystem::path& path, const PngImage& image);
// Throws IOException when the file cannot be read and InvalidDataException when it is no PNG.
// Any PNG colour type is converted to 8-bit RGBA.
[[nodiscard]] PngImage ReadPng(const std::filesystem::path& path);

}  // namespace oxu::engine
