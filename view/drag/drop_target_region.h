#pragma once
// One drop target of the running drag: its key, the panel whose local frame the region is given
// in, and how far before or behind the panel's plane a point still counts. Rebuilt per query.
#include <string>

#include "platform/engine/math/rect.h"
#include "view/surfaces/surface.h"

namespace oxu {

struct DropTargetRegion {
  static constexpr float SlotDepthMetres = 0.085F;
  static constexpr float OriginDepthMetres = 0.075F;
  static constexpr float BackgroundDepthMetres = 0.095F;

  std::string key;
  SurfacePtr surface;
  engine::Rect region;  // local canvas units
  float depth = SlotDepthMetres;
};

}  // namespace oxu
