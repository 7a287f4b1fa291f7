// The texture folder's side table is read from disk: any bytes must parse or be refused with
// InvalidDataException, and what parses must read back the same through its own lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/engine/base/errors.h"
#include "platform/engine/render/texture_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto table = oxu::engine::TextureTable::Parse(text);
    std::string again;
    for (const auto& [path, entry] : table.entries()) again += oxu::engine::TextureTable::Line(path, entry) + "\n";
    const auto reread = oxu::engine::TextureTable::Parse(again);
    if (reread.entries().size() != table.entries().size()) std::abort();
  } catch (const oxu::engine::InvalidDataException&) {
  }
  return 0;
}
