#pragma once
// One of the Safari tabs the picker offers: a fixed local table, some with a cached preview.
#include <optional>
#include <string>

namespace oxu {

struct MockTab {
  std::string id;
  std::string title;
  std::string symbol;
  std::string url;
  std::optional<std::string> preview;  // two lines; none when the tab has no cached preview
};

}  // namespace oxu
