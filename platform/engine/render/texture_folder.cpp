#include "platform/engine/render/texture_folder.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/engine/render/png_file.h"
#include "platform/engine/services/file_system.h"
#include "platform/engine/services/resources.h"

namespace oxu::engine {
namespace {

constexpr std::size_t kMaxTableBytes = 1U << 20U;

}  // namespace

TextureFolder::TextureFolder(std::filesystem::path root) : root_(std::move(root)) {
  const auto tablePath = root_ / std::string(TableFileName);
  std::error_code ignored;
  if (std::filesystem::exists(tablePath, ignored)) table_ = TextureTable::Parse(FileSystem::ReadAllText(tablePath, kMaxTableBytes));
}

std::shared_ptr<Texture2D> TextureFolder::Load(std::string_view path) const {
  if (!TextureTable::IsSafePath(path)) return nullptr;
  const auto file = root_ / (std::string(path) + ".png");
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(file, ignored)) return nullptr;
  const PngImage image = ReadPng(file);
  const TextureTableEntry* listed = table_.Find(path);
  const TextureTableEntry entry = listed != nullptr ? *listed : TextureTableEntry{};
  const int mips = std::min(entry.mipCount, Texture2D::FullMipChainLength(image.width, image.height));
  auto texture = Texture2D::CreateWithMipCount(image.width, image.height, entry.format, mips);
  // PNG rows run top first, the texture's bottom first.
  std::vector<Color32> pixels(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    const int row = image.height - 1 - y;
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* p = image.Pixel(x, y);
      pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] =
          Color32(p[0], p[1], p[2], p[3]);
    }
  }
  texture->SetPixels32(pixels);
  texture->set_wrapMode(TextureWrapMode::Clamp);
  texture->set_name(std::string(path));
  texture->Apply(false, true);
  return texture;
}

void TextureFolder::Install(std::shared_ptr<const TextureFolder> folder) {
  if (!folder) {
    Uninstall();
    return;
  }
  Resources::SetLoader<Texture2D>([folder = std::move(folder)](std::string_view path) { return folder->Load(path); });
}

void TextureFolder::Uninstall() { Resources::SetLoader<Texture2D>({}); }

}  // namespace oxu::engine
