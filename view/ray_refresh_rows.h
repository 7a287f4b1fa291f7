#pragma once
// Scratch space of one ray-surface refresh, kept by its view between refreshes so a steady scene
// compares in place and allocates nothing. Each view has its own, so refreshes of different
// views never share it.
#include <cstddef>
#include <vector>

#include "platform/engine/math/matrix4x4.h"
#include "view/ray_surface_info.h"

namespace oxu {

struct OxuRayRefreshRows {
  std::vector<RaySurfaceInfo> items;  // only the first count belong to the current refresh
  std::size_t count = 0;
  std::vector<engine::Matrix4x4> matrices;
  bool inUse = false;  // a refresh is running: a nested one must not reuse the rows
  // Set by whatever changes what the ray surfaces are made of (the view's operations and its
  // frame step); the engine's activation revision covers objects shown or hidden directly. A
  // clean memo at the same activation revision answers without rebuilding.
  bool dirty = true;
  std::uint64_t activationRevision = 0;
  // Stages the next row with every field at its default; the refresh keeps it or drops it.
  RaySurfaceInfo& Begin();
};

}  // namespace oxu
