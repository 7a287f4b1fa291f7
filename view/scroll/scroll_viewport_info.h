#pragma once
// The scrollable content behind a logical scroll key.
#include <cstdint>
#include <string>

#include "platform/engine/core/ref.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector3.h"
#include "view/view_engine_types.h"

namespace oxu {

struct ScrollViewportInfo {
  std::string logicalKey;  // "content:" + identity, "picker:" + transaction or "background:list"
  std::string identity;
  engine::Ref<engine::RectTransform> viewport;
  engine::Rect region;       // the viewport's full local rectangle
  engine::Vector3 axisWorld;  // up (right for the picker)
  std::uint64_t geometryEpoch = 0;
  float viewportExtentMetres = 0.0F;
  float contentExtentMetres = 0.0F;
  float overflowMetres = 0.0F;  // max(0, content - viewport)
  float offsetMetres = 0.0F;
};

}  // namespace oxu
