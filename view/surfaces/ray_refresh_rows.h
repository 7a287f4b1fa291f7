#pragma once
// Scratch space of one ray-surface refresh, kept by its view between refreshes so a steady scene
// compares in place and allocates nothing. Each view has its own, so refreshes of different
// views never share it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/math/matrix4x4.h"
#include "platform/engine/math/rect.h"
#include "platform/engine/math/vector3.h"
#include "view/surfaces/ray_surface_info.h"
#include "view/surfaces/surface.h"
#include "view/view_engine_types.h"

namespace oxu {

class MockInstance;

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

  // Everything a fill reads of the view besides the transforms and what is shown: the flags, the
  // pages and their identities, the demo and picker states, the app table and every surface it
  // may visit with its rectangle, parent and key. While all of it reads as at the last fill and
  // nothing was shown or hidden since, that fill's rows stand and only their geometry is renewed.
  struct Shape {
    struct Item {
      const Surface* surface = nullptr;
      const engine::RectTransform* rect = nullptr;
      const engine::Transform* parent = nullptr;
      std::string key;
    };
    struct Flags {
      bool calibrated = false;
      bool calibrationPreparing = false;
      bool initialCalibrationCompleted = false;
      bool notificationRecoveryPending = false;
      bool settingsOpen = false;
      bool layoutAnimating = false;
      bool safariAnimating = false;
      bool demoActive = false;
      bool pickerOpen = false;
      std::uint64_t demoGeneration = 0;
      std::uint64_t appsRevision = 0;
      const MockInstance* upper = nullptr;
      const MockInstance* lower = nullptr;
      const engine::RectTransform* backgroundRoot = nullptr;
      bool operator==(const Flags&) const = default;
    };
    Flags flags;
    std::string upperIdentity;
    std::string lowerIdentity;
    std::string pickerTransaction;
    std::vector<Item> items;  // the single surfaces, then each list, in a fixed order
    std::array<std::size_t, 4> listSizes{};
    std::uint64_t activationRevision = 0;
    bool known = false;
  };
  // A page source's row, whose scroll frame is looked up again before its geometry is reused.
  struct PageRow {
    std::size_t row = 0;
    SurfacePtr source;
  };

  std::vector<RaySurfaceInfo> items;  // only the first count belong to the current refresh
  std::size_t count = 0;
  std::vector<engine::Matrix4x4> matrices;
  std::vector<Geometry> geometry;  // by row position
  std::vector<PageRow> pages;
  Shape shape;  // of the view's own rows only; a nested refresh fills in full
  // The view's ray list was last written from these rows, so each record the list alone holds
  // reads as its row did then: while the rows are only renewed, its texts already match.
  bool listFromRows = false;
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
