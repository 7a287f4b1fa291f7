#pragma once
// One page shown in a slot. Held by reference (the slots, the layout flights and the drag compare
// pages by identity of the object); the runtime keeps a Snapshot().
#include <cstdint>
#include <optional>
#include <string>

namespace oxu {

class MockInstance {
 public:
  std::string identity;  // "local-mock:" or "local-demo:" + a lower-case hyphenated GUID
  std::string appId;
  std::int32_t clickCount = 0;
  float scrollPosition = 0.0F;  // 0..1 of the page's overflow scrolled away from the top
  std::int32_t pageRevision = 0;
  bool taskDone = false;
  std::optional<std::string> sourceTabId;  // Safari pages only
  std::optional<std::string> pageTitle;
  std::optional<std::string> pageUrl;
  std::int32_t navigationIndex = 0;  // Safari: 0 home, 1 detail

  [[nodiscard]] MockInstance Snapshot() const { return *this; }
};

}  // namespace oxu
