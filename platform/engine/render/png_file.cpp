#include "platform/engine/render/png_file.h"

#include <png.h>

#include <cstring>
#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/services/file_system.h"

namespace oxu::engine {
namespace {

constexpr std::size_t kMaxPngBytes = 512U * 1024U * 1024U;

struct SimplifiedImage {
  png_image image{};
  SimplifiedImage() {
    image.version = PNG_IMAGE_VERSION;
  }
  ~SimplifiedImage() { png_image_free(&image); }
  SimplifiedImage(const SimplifiedImage&) = delete;
  SimplifiedImage& operator=(const SimplifiedImage&) = delete;
};

std::string Message(const png_image& image) { return std::string(image.message); }

}  // namespace

void WritePng(const std::filesystem::path& path, const PngImage& source) {
  if (source.width < 1 || source.height < 1 ||
      source.rgba.size() != static_cast<std::size_t>(source.width) * static_cast<std::size_t>(source.height) * 4U) {
    throw ArgumentException("PNG pixels do not match the image size.");
  }
  SimplifiedImage png;
  png.image.width = static_cast<png_uint_32>(source.width);
  png.image.height = static_cast<png_uint_32>(source.height);
  png.image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (png_image_write_to_memory(&png.image, nullptr, &size, 0, source.rgba.data(), 0, nullptr) == 0) {
    throw IOException("PNG encoding failed: " + Message(png.image));
  }
  std::string bytes(size, '\0');
  if (png_image_write_to_memory(&png.image, bytes.data(), &size, 0, source.rgba.data(), 0, nullptr) == 0) {
    throw IOException("PNG encoding failed: " + Message(png.image));
  }
  bytes.resize(size);
  FileSystem::ReplaceAtomically(path, bytes);
}

PngImage ReadPng(const std::filesystem::path& path) {
  const std::string bytes = FileSystem::ReadAllText(path, kMaxPngBytes);
  SimplifiedImage png;
  if (png_image_begin_read_from_memory(&png.image, bytes.data(), bytes.size()) == 0) {
    throw InvalidDataException("Not a PNG image: " + Message(png.image));
  }
  png.image.format = PNG_FORMAT_RGBA;
  PngImage result;
  result.width = static_cast<int>(png.image.width);
  result.height = static_cast<int>(png.image.height);
  result.rgba.resize(PNG_IMAGE_SIZE(png.image));
  if (png_image_finish_read(&png.image, nullptr, result.rgba.data(), 0, nullptr) == 0) {
    throw InvalidDataException("Damaged PNG image: " + Message(png.image));
  }
  return result;
}

}  // namespace oxu::engine
