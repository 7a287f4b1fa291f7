#pragma once
// Scratch space of one ray-surface refresh, kept by its view between refreshes so a steady scene
// compares in place and allocates nothing. Each view has its own, so refreshes of different
// views never share it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector3.h"
#include "view/surfaces/ray_surface_info.h"
#include "view/view_engine_types.h"

namespace oxu {

struct OxuRayRefreshRows {
  // A row's geometry as last computed and what it was computed from. It is reused while the
  // transforms it reads have not changed (Transform::ChainRevision of the surface and of its
  // scroll frame) and no wing is folded, so a refresh of a scene that stands still composes no
  // matrix.
  struct Geometry {
    const engine::Transform* surface = nullptr;
    std::uint64_t surfaceChain = 0;
    const engine::Transform* frame = nullptr;
    std::uint64_t frameChain = 0;
    const engine::Transform* listRoot = nullptr;
    const engine::Transform* view = nullptr;
    bool pickerAxis = false;
    bool reusable = false;
    engine::Rect region;
    engine::Vector3 axis;
    engine::Matrix4x4 matrix;
  };

  std::vector<RaySurfaceInfo> items;  // only the first count belong to the current refresh
  std::size_t count = 0;
  std::vector<engine::Matrix4x4> matrices;
  std::vector<Geometry> geometry;  // by row position
  bool inUse = false;  // a refresh is running: a nested one must not reuse the rows
  // Set by whatever changes what the ray surfaces are made of: the view's operations and each
  // motion of its own (an animation step, a list coasting, a held card's source). The engine's
  // activation revision covers objects shown or hidden directly, and the view transform's chain
  // revision a move of the whole workspace (recentring, following, placement), which turns the
  // world scroll axes. A clean memo at the same two revisions answers without rebuilding.
  bool dirty = true;
  std::uint64_t activationRevision = 0;
  std::uint64_t viewChainRevision = 0;
  // Stages the next row with every field at its default; the refresh keeps it or drops it.
  RaySurfaceInfo& Begin();
};

}  // namespace oxu
