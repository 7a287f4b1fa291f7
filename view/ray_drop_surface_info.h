#pragma once
// A ray surface that accepts a held card. The drop fields land with the drag and drop code.
#include "view/ray_surface_info.h"

namespace oxu {

class RayDropSurfaceInfo : public RaySurfaceInfo {
 public:
  std::string targetKey;  // the drop target key behind "raydrop:" + target key
};

}  // namespace oxu
