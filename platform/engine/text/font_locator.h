#pragma once
// Finds faces by family name in font files and collections, the way a font registry would, without
// depending on one: faces are read from the files themselves.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace oxu::engine {

struct FontFaceLocation {
  std::filesystem::path path;
  int faceIndex = 0;
  std::string familyName;
  std::string styleName;
};

class FontLocator {
 public:
  // Every face of a font file or collection, in face order. Throws IOException when the file cannot
  // be read and InvalidDataException when it holds no font.
  [[nodiscard]] static std::vector<FontFaceLocation> ListFaces(const std::filesystem::path& file);

  // The face of `familyName` (ASCII letters compare case-insensitively): with a style, the face of
  // that style; without one, the "Regular" face, else the family's first face. Throws as ListFaces.
  [[nodiscard]] static std::optional<FontFaceLocation> FindInFile(const std::filesystem::path& file,
                                                                  std::string_view familyName,
                                                                  std::optional<std::string_view> styleName = {});

  // The same search over every font file (.ttf, .otf, .ttc, .otc) below the directories, in
  // directory order and then path order; without a style a "Regular" face anywhere wins over
  // another style found earlier. Files that cannot be read are skipped.
  [[nodiscard]] static std::optional<FontFaceLocation> Find(std::string_view familyName,
                                                            std::optional<std::string_view> styleName,
                                                            const std::vector<std::filesystem::path>& directories);

  // The usual font folders of a Linux system and of the user, whether they exist or not.
  [[nodiscard]] static std::vector<std::filesystem::path> SystemFontDirectories();

  [[nodiscard]] static bool NamesEqual(std::string_view a, std::string_view b);
};

}  // namespace oxu::engine
