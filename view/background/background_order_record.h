#pragma once
// The stored background application order: compact JSON {"schemaVersion":1,"appIds":[...]} under
// "Oxu.Mock.BackgroundOrder.v1". Reading leaves a missing list absent, so the caller can tell a
// record without a list from an empty one.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/field.h"

namespace oxu {

struct SavedBackgroundOrder {
  std::int32_t schemaVersion = 1;
  std::optional<std::vector<std::string>> appIds;

  OXU_JSON_RECORD(SavedBackgroundOrder, schemaVersion, appIds)

  // The engine serialiser's reading of a stored text; throws json::ReadError for text that is
  // not a JSON object.
  [[nodiscard]] static SavedBackgroundOrder Read(std::string_view text);
  [[nodiscard]] std::string Write() const;
};

}  // namespace oxu
