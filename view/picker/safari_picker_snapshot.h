#pragma once
// One open picker transaction: where the chosen page will go and the workspace it was opened
// over. Any change of that workspace makes a selection refuse and close the picker.
#include <cstdint>
#include <optional>
#include <string>

namespace oxu {

struct SafariPickerSnapshot {
  std::string transactionId;
  std::string targetKey;
  std::uint64_t workspaceRevision = 0;
  std::uint64_t calibrationEpoch = 0;
  std::optional<std::string> upperIdentity;
  std::optional<std::string> lowerIdentity;
  std::int32_t slideDirection = 0;  // -1, 0 or +1
  std::string previewTabId;
};

}  // namespace oxu
