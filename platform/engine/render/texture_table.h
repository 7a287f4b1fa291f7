#pragma once
// The side table of a texture folder: for each texture its resource path, stored format and number
// of mip levels, as the asset importer would record them beside the pixels. One texture a line:
//   <resource path> TAB <format: RGBA32, RGB24, Alpha8 or ASTC_4x4> TAB <mip levels>
// Blank lines and lines beginning with '#' are skipped.
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/ui/texture2d.h"

namespace oxu::engine {

struct TextureTableEntry {
  TextureFormat format = TextureFormat::RGBA32;
  int mipCount = 1;
};

class TextureTable {
 public:
  // Throws InvalidDataException naming the line for a malformed line, an unknown format, a mip
  // count outside 1..15, an unsafe path or a path listed twice.
  [[nodiscard]] static TextureTable Parse(std::string_view text);

  [[nodiscard]] const TextureTableEntry* Find(std::string_view path) const;
  [[nodiscard]] const std::map<std::string, TextureTableEntry, std::less<>>& entries() const noexcept { return entries_; }

  [[nodiscard]] static std::string_view FormatName(TextureFormat format) noexcept;
  // The line Parse reads back.
  [[nodiscard]] static std::string Line(std::string_view path, const TextureTableEntry& entry);
  // A relative path of '/'-separated names without empty, "." or ".." parts and without '\\'.
  [[nodiscard]] static bool IsSafePath(std::string_view path) noexcept;

 private:
  std::map<std::string, TextureTableEntry, std::less<>> entries_;
};

}  // namespace oxu::engine
