#pragma once
// One touch surface handed to the hand display limiter: its interaction key, its rectangle (whose
// local units are the canvas units) and the visible part of it (none: the whole rectangle).
#include <optional>
#include <string>

#include "platform/engine/core/ref.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu {

class OxuHandSurfaceBinding {
 public:
  OxuHandSurfaceBinding() = default;
  OxuHandSurfaceBinding(std::string keyValue, engine::Ref<engine::RectTransform> surfaceValue,
                        std::optional<engine::Rect> regionValue = std::nullopt, bool activeValue = true)
      : key(std::move(keyValue)), surface(std::move(surfaceValue)), region(regionValue), active(activeValue) {}
  OxuHandSurfaceBinding(std::string keyValue, engine::Ref<engine::RectTransform> surfaceValue, bool activeValue,
                        std::optional<engine::Rect> regionValue)
      : key(std::move(keyValue)), surface(std::move(surfaceValue)), region(regionValue), active(activeValue) {}

  std::string key;
  engine::Ref<engine::RectTransform> surface;
  std::optional<engine::Rect> region;
  bool active = true;
};

}  // namespace oxu
