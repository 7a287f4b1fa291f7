#include "platform/engine/text/font_locator.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "platform/engine/base/errors.h"

namespace oxu::engine {

namespace {

struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryHandle = std::unique_ptr<FT_LibraryRec_, LibraryDeleter>;
using FaceHandle = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

FaceHandle OpenFace(FT_Library library, const std::filesystem::path& file, FT_Long index) {
  FT_Face face = nullptr;
  const FT_Error error = FT_New_Face(library, file.c_str(), index, &face);
  if (error == FT_Err_Cannot_Open_Resource) throw IOException("Cannot read font file: " + file.string());
  if (error != 0) throw InvalidDataException("Not a usable font file: " + file.string());
  return FaceHandle(face);
}

std::string Name(const char* name) { return name != nullptr ? std::string(name) : std::string(); }

bool IsFontFile(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".otc";
}

std::optional<FontFaceLocation> Choose(const std::vector<FontFaceLocation>& faces, std::string_view family,
                                       std::optional<std::string_view> style) {
  const FontFaceLocation* firstOfFamily = nullptr;
  for (const FontFaceLocation& face : faces) {
    if (!FontLocator::NamesEqual(face.familyName, family)) continue;
    if (style ? FontLocator::NamesEqual(face.styleName, *style) : FontLocator::NamesEqual(face.styleName, "Regular")) {
      return face;
    }
    if (firstOfFamily == nullptr) firstOfFamily = &face;
  }
  if (!style && firstOfFamily != nullptr) return *firstOfFamily;
  return std::nullopt;
}

}  // namespace

bool FontLocator::NamesEqual(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::vector<FontFaceLocation> FontLocator::ListFaces(const std::filesystem::path& file) {
  FT_Library raw = nullptr;
  if (FT_Init_FreeType(&raw) != 0) throw InvalidOperationException("FreeType could not start");
  const LibraryHandle library(raw);
  const FaceHandle probe = OpenFace(library.get(), file, 0);
  std::vector<FontFaceLocation> faces;
  for (FT_Long i = 0; i < probe->num_faces; ++i) {
    const FaceHandle face = i == 0 ? nullptr : OpenFace(library.get(), file, i);
    const FT_Face f = i == 0 ? probe.get() : face.get();
    faces.push_back({file, static_cast<int>(i), Name(f->family_name), Name(f->style_name)});
  }
  return faces;
}

std::optional<FontFaceLocation> FontLocator::FindInFile(const std::filesystem::path& file, std::string_view familyName,
                                                        std::optional<std::string_view> styleName) {
  return Choose(ListFaces(file), familyName, styleName);
}

std::optional<FontFaceLocation> FontLocator::Find(std::string_view familyName,
                                                  std::optional<std::string_view> styleName,
                                                  const std::vector<std::filesystem::path>& directories) {
  // Without a style the "Regular" face wins over other styles in files that sort earlier (a bold
  // collection usually sorts before the regular one).
  const std::string_view wantedStyle = styleName.value_or("Regular");
  std::optional<FontFaceLocation> firstOfFamily;
  for (const std::filesystem::path& directory : directories) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::recursive_directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
      if (it->is_regular_file(error) && IsFontFile(it->path())) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
      try {
        auto found = FindInFile(file, familyName, styleName);
        if (!found) continue;
        if (NamesEqual(found->styleName, wantedStyle)) return found;
        if (!firstOfFamily) firstOfFamily = std::move(found);
      } catch (const EngineError&) {
        // An unreadable or broken file is not the one asked for; keep looking.
      }
    }
  }
  return firstOfFamily;
}

std::vector<std::filesystem::path> FontLocator::SystemFontDirectories() {
  std::vector<std::filesystem::path> directories{"/usr/share/fonts", "/usr/local/share/fonts"};
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    directories.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
    directories.emplace_back(std::filesystem::path(home) / ".fonts");
  }
  return directories;
}

}  // namespace oxu::engine
