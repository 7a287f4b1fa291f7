#pragma once
// Where a world point lies relative to one view surface.
#include <string>

#include "platform/engine/core/ref.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector3.h"
#include "view/view_engine_types.h"

namespace oxu {

struct SurfaceContactInfo {
  std::string key;
  engine::Ref<engine::RectTransform> surface;
  engine::Rect region;                  // visible region
  engine::Vector3 localPosition;        // local canvas units
  engine::Vector3 localPositionMetres;  // local units times the absolute world scale per axis
  float depthMetres = 0.0F;             // |localPositionMetres.z|
  // localPositionMetres.z: positive BEHIND the surface (away from the viewer). The contact
  // resolver's own depth has the opposite sign (positive towards the user).
  float signedDepthMetres = 0.0F;
  bool containsXY = false;  // half-open test against the visible region
  bool active = false;
};

}  // namespace oxu
