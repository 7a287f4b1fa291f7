#pragma once
// The mock application table and the page texts each application shows.
#include <string>
#include <string_view>
#include <vector>

#include "view/app.h"
#include "view/mock_instance.h"

namespace oxu {

struct MockApps {
  // The application table in its fixed order.
  [[nodiscard]] static std::vector<App> Table();
  // A page's body: heading, the open or done text (by taskDone), tail; Safari pages show their
  // navigation state instead.
  [[nodiscard]] static std::string Body(const MockInstance& page);
  // The long section appended to every body.
  [[nodiscard]] static std::string LongContent(int navigationIndex);
  // Body followed by the long section: the detail text of a page panel.
  [[nodiscard]] static std::string DetailText(const MockInstance& page);
};

}  // namespace oxu
