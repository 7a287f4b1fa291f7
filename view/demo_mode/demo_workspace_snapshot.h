#pragma once
// The user's workspace as demo mode found it: copies of the pages (so nothing done to the demo
// copies reaches them), the background order and offsets and the single page's tilt.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "view/mock_instance.h"

namespace oxu {

struct DemoWorkspaceSnapshot {
  std::optional<MockInstance> upper;
  std::optional<MockInstance> lower;
  std::vector<MockInstance> retained;  // in list order
  std::vector<std::string> order;      // the background order
  float backgroundPixels = 0.0F;       // background list offset in canvas units
  std::int32_t backgroundIndex = 0;    // the same in cards
  bool tiltedSingle = false;
};

}  // namespace oxu
