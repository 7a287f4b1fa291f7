#pragma once
// One mock application of the workspace's application table.
#include <string>

#include "platform/engine/math/color.h"

namespace oxu {

struct App {
  std::string id;
  std::string name;
  std::string symbol;  // glyph shown before the name
  std::string subtitle;
  engine::Color accent;
};

}  // namespace oxu
