#pragma once
// A view surface as the contact resolver sees it: which object it is, whether it is shown, its
// rectangle in its own units and its placement in the world. Plain values, so the resolver needs
// no engine types; the view fills them from its transforms.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "gestures/contact/contact_vector.h"

namespace oxu {

// Identity of a view surface object; 0 means none. Only compared, never dereferenced.
using ContactSurfaceId = std::uint64_t;

// A rectangle in a surface's local units: half-open, [xMin, xMin + width) x [yMin, yMin + height).
struct ContactRect {
  float xMin = 0.0F;
  float yMin = 0.0F;
  float width = 0.0F;
  float height = 0.0F;

  [[nodiscard]] float xMax() const noexcept { return xMin + width; }
  [[nodiscard]] float yMax() const noexcept { return yMin + height; }
  [[nodiscard]] bool EdgesFinite() const noexcept {
    return std::isfinite(xMin) && std::isfinite(yMin) && std::isfinite(xMax()) && std::isfinite(yMax());
  }
  [[nodiscard]] bool Contains(float x, float y) const noexcept { return x >= xMin && x < xMax() && y >= yMin && y < yMax(); }
  // The overlap of two rectangles; its size is negative or zero along an axis where they do not meet.
  [[nodiscard]] static ContactRect Intersection(const ContactRect& a, const ContactRect& b) noexcept {
    const float x0 = std::max(a.xMin, b.xMin);
    const float y0 = std::max(a.yMin, b.yMin);
    const float x1 = std::min(a.xMax(), b.xMax());
    const float y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, x1 - x0, y1 - y0};
  }
  friend constexpr bool operator==(const ContactRect&, const ContactRect&) = default;
};

struct ContactSurface {
  ContactSurfaceId id = 0;
  bool active = false;  // shown in the scene
  ContactRect rect;     // the whole rectangle, local units
  ContactVector position;  // world position of the local origin
  ContactVector forward;   // unit world direction into the surface, away from the user
  // World to local: local = rows * (world, 1).
  std::array<std::array<float, 4>, 3> worldToLocal{};

  // Inline, as the rest of the probe arithmetic: the resolver tests every candidate surface with
  // them several times per hand and frame.
  [[nodiscard]] ContactVector ToLocal(const ContactVector& world) const noexcept {
    const auto row = [&](const std::array<float, 4>& r) { return r[0] * world.x + r[1] * world.y + r[2] * world.z + r[3]; };
    return {row(worldToLocal[0]), row(worldToLocal[1]), row(worldToLocal[2])};
  }
  // Distance of the point from the surface plane, positive on the user's side (against forward).
  [[nodiscard]] float SignedDepth(const ContactVector& world) const noexcept { return -Dot(forward, world - position); }
  // The point moved along the surface normal onto the surface plane.
  [[nodiscard]] ContactVector OntoPlane(const ContactVector& world) const noexcept {
    // The user-side normal is -forward, so moving back by the depth along it is moving along forward.
    return world + forward * SignedDepth(world);
  }
};

}  // namespace oxu
