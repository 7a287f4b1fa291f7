#include "platform/engine/render/texture_table.h"

#include <array>
#include <charconv>
#include <utility>

#include "platform/engine/base/errors.h"

namespace oxu::engine {
namespace {

constexpr int kMaxMipLevels = 15;  // a 16384-texel side

constexpr std::array<std::pair<std::string_view, TextureFormat>, 4> kFormats{{
    {"RGBA32", TextureFormat::RGBA32},
    {"RGB24", TextureFormat::RGB24},
    {"Alpha8", TextureFormat::Alpha8},
    {"ASTC_4x4", TextureFormat::ASTC_4x4},
}};

[[noreturn]] void Refuse(int line, std::string_view why) {
  throw InvalidDataException("Texture table line " + std::to_string(line) + ": " + std::string(why));
}

}  // namespace

bool TextureTable::IsSafePath(std::string_view path) noexcept {
  if (path.empty() || path.find('\\') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = path.find('/', start);
    const std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::string_view TextureTable::FormatName(TextureFormat format) noexcept {
  for (const auto& [name, value] : kFormats) {
    if (value == format) return name;
  }
  return "RGBA32";
}

std::string TextureTable::Line(std::string_view path, const TextureTableEntry& entry) {
  std::string line(path);
  line += '\t';
  line += FormatName(entry.format);
  line += '\t';
  line += std::to_string(entry.mipCount);
  return line;
}

TextureTable TextureTable::Parse(std::string_view text) {
  TextureTable table;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos) {
      Refuse(number, "expected three tab-separated fields");
    }
    const std::string_view path = line.substr(0, tab1);
    const std::string_view formatName = line.substr(tab1 + 1, tab2 - tab1 - 1);
    const std::string_view mips = line.substr(tab2 + 1);
    if (!IsSafePath(path)) Refuse(number, "unsafe texture path");
    TextureTableEntry entry;
    bool known = false;
    for (const auto& [name, value] : kFormats) {
      if (name == formatName) {
        entry.format = value;
        known = true;
      }
    }
    if (!known) Refuse(number, "unknown format");
    const auto parsed = std::from_chars(mips.data(), mips.data() + mips.size(), entry.mipCount);
    if (parsed.ec != std::errc{} || parsed.ptr != mips.data() + mips.size() || entry.mipCount < 1 ||
        entry.mipCount > kMaxMipLevels) {
      Refuse(number, "mip levels must be 1.." + std::to_string(kMaxMipLevels));
    }
    if (!table.entries_.emplace(std::string(path), entry).second) Refuse(number, "texture listed twice");
  }
  return table;
}

const TextureTableEntry* TextureTable::Find(std::string_view path) const {
  const auto found = entries_.find(path);
  return found == entries_.end() ? nullptr : &found->second;
}

}  // namespace oxu::engine
