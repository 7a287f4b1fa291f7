#pragma once
// A folder of texture assets on disk, loaded by resource path: "<root>/<path>.png" holds the
// pixels and "<root>/textures.tsv" (TextureTable) the stored format and mip count of each. Installing
// a folder makes it the loader of Texture2D resources, as the engine's asset database would be.
#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/engine/render/texture_table.h"
#include "platform/engine/ui/texture2d.h"

namespace oxu::engine {

class TextureFolder {
 public:
  static constexpr std::string_view TableFileName = "textures.tsv";

  // Reads the side table (a folder without one lists nothing). Throws what TextureTable::Parse and
  // the file read throw.
  explicit TextureFolder(std::filesystem::path root);

  // The texture at a resource path: null for an unsafe path or a missing file; a file that is no
  // PNG throws InvalidDataException. Unlisted files load as RGBA32 with one level. The texture is
  // applied and no longer readable, named after the path.
  [[nodiscard]] std::shared_ptr<Texture2D> Load(std::string_view path) const;

  [[nodiscard]] const std::filesystem::path& root() const noexcept { return root_; }
  [[nodiscard]] const TextureTable& table() const noexcept { return table_; }

  // Makes a folder the Texture2D loader of Resources (replacing any other).
  static void Install(std::shared_ptr<const TextureFolder> folder);
  static void Uninstall();

 private:
  std::filesystem::path root_;
  TextureTable table_;
};

}  // namespace oxu::engine
