#pragma once
// One ray target as the runtime publishes it to the ray pointer.
#include <cstdint>
#include <string>

#include "platform/engine/core/ref.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu {

struct RaySurfaceBinding {
  std::string key;
  std::string identity;      // empty for a pure blocker
  std::string contextToken;  // reported with a hit
  engine::Ref<engine::RectTransform> surface;
  engine::Rect region;  // hit region in the rectangle's local units
  bool active = true;
  bool blocksBehind = false;
  std::uint64_t generation = 0;
  std::int32_t hitPriority = 0;
  std::int32_t sideMask = 3;  // bit 0: the left ray may hit it; bit 1: the right ray
  bool allowScrollContinuation = false;
  bool scrollProjectionOnly = false;  // no ray hits it; it exists for scroll projection only

  friend bool operator==(const RaySurfaceBinding& a, const RaySurfaceBinding& b) {
    return a.key == b.key && a.identity == b.identity && a.contextToken == b.contextToken && a.surface == b.surface &&
           a.region.x() == b.region.x() && a.region.y() == b.region.y() && a.region.width() == b.region.width() &&
           a.region.height() == b.region.height() && a.active == b.active && a.blocksBehind == b.blocksBehind &&
           a.generation == b.generation && a.hitPriority == b.hitPriority && a.sideMask == b.sideMask &&
           a.allowScrollContinuation == b.allowScrollContinuation && a.scrollProjectionOnly == b.scrollProjectionOnly;
  }
};

}  // namespace oxu
