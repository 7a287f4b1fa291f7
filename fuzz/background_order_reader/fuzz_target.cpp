// The stored background order text is outside input: any bytes must read as a record or throw
// the reader's own error, and a record with a list must survive its own save and read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/json/read_error.h"
#include "view/background/background_order_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  oxu::SavedBackgroundOrder order;
  try {
    order = oxu::SavedBackgroundOrder::Read(text);
  } catch (const oxu::json::ReadError&) {
    return 0;
  }
  if (!order.appIds) return 0;
  const oxu::SavedBackgroundOrder again = oxu::SavedBackgroundOrder::Read(order.Write());
  if (again.schemaVersion != order.schemaVersion || again.appIds != order.appIds) std::abort();
  return 0;
}
