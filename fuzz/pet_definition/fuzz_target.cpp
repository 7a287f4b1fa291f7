// The character definition reader and its validation on arbitrary bytes: a format error is the
// only thing allowed to escape.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pet/asset/pet_resources.h"
#include "platform/engine/base/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto asset = oxu::pet::ReadCharacterDefinition(text, nullptr);
    std::string reason;
    (void)asset->ValidateDefinition(reason);
    (void)oxu::pet::DefinitionModelFile(text);
  } catch (const oxu::engine::InvalidDataException&) {
  }
  return 0;
}
