#pragma once
// The demo pictures of every local application, drawn from the content catalog: per application
// and variant a body (the document's entries, styled by kind), a toolbar, a thumbnail, and where
// the application has them a sidebar and a composer; and the album art of the music player. Each
// comes with the format and mip count the asset importer would give it.
#include <string>
#include <vector>

#include "platform/engine/render/png_file.h"
#include "platform/engine/render/texture_table.h"
#include "platform/engine/text/font.h"

namespace oxu::demo_textures {

struct GeneratedTexture {
  std::string path;  // resource path: "OxuDemo080/" + relative path
  engine::TextureTableEntry entry;
  engine::PngImage image;
};

// Deterministic for one font.
[[nodiscard]] std::vector<GeneratedTexture> GenerateDemoTextures(const engine::Font& font);

}  // namespace oxu::demo_textures
