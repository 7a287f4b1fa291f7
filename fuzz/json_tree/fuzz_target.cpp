// The readers' JSON tree against the library's own strict parser on arbitrary bytes: the same
// values, number kinds, float bits and key order, or a refusal of the same kind with the library's
// message. Any difference, crash or sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/platform/json/library_agreement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!oxu::json::testing::Disagreement(text, /*maxDepth=*/64).empty()) __builtin_trap();
  return 0;
}
