// Writes the demo pictures and their side table into a texture folder:
//   oxu-demo-textures <folder>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "apps/demo_textures/demo_texture_set.h"
#include "platform/engine/base/errors.h"
#include "platform/engine/render/png_file.h"
#include "platform/engine/render/texture_folder.h"
#include "platform/engine/services/file_system.h"
#include "platform/engine/text/font.h"

int main(int argc, char** argv) {
  using namespace oxu;
  if (argc != 2) {
    std::cerr << "usage: oxu-demo-textures <folder>\n";
    return 2;
  }
  try {
    const std::filesystem::path root(argv[1]);
    const auto font = engine::Font::LoadSystemFont("Noto Sans CJK SC");
    std::string table = "# generated demo textures: resource path, stored format, mip levels\n";
    for (const auto& texture : demo_textures::GenerateDemoTextures(*font)) {
      engine::WritePng(root / (texture.path + ".png"), texture.image);
      table += engine::TextureTable::Line(texture.path, texture.entry) + "\n";
    }
    engine::FileSystem::ReplaceAtomically(root / std::string(engine::TextureFolder::TableFileName), table);
  } catch (const std::exception& error) {
    std::cerr << "oxu-demo-textures: " << engine::ErrorTypeName(error) << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
