#pragma once
// One touch surface of the view as the report shows it; the list is rebuilt at every save.
#include <array>
#include <string>

#include "platform/engine/math/vector2.h"
#include "platform/engine/math/vector3.h"
#include "platform/json/field.h"

namespace oxu::report {

struct SurfaceStatus {
  std::string key;
  bool active = false;
  bool grabbable = false;
  engine::Vector2 visibleSizeMetres;
  engine::Vector3 worldPosition;
  engine::Vector3 worldEulerAngles;  // degrees
  std::array<engine::Vector3, 4> worldCorners{};

  OXU_JSON_RECORD(SurfaceStatus, key, active, grabbable, visibleSizeMetres, worldPosition, worldEulerAngles,
                  worldCorners)
};

}  // namespace oxu::report
