#pragma once
// A ray surface that accepts a held card: one per drop target of the dragged source, plus the
// whole background list for an application card.
#include <string>

#include "view/surfaces/ray_surface_info.h"

namespace oxu {

class RayDropSurfaceInfo : public RaySurfaceInfo {
 public:
  std::string targetKey;               // the drop target key; empty for the whole list
  std::string expectedSourceIdentity;  // the source identity the caller expected
};

}  // namespace oxu
