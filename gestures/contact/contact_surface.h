#pragma once
// A view surface as the contact resolver sees it: which object it is, whether it is shown, its
// rectangle in its own units and its placement in the world. Plain values, so the resolver needs
// no engine types; the view fills them from its transforms.
#include <array>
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
  [[nodiscard]] bool EdgesFinite() const noexcept;
  [[nodiscard]] bool Contains(float x, float y) const noexcept { return x >= xMin && x < xMax() && y >= yMin && y < yMax(); }
  // The overlap of two rectangles; its size is negative or zero along an axis where they do not meet.
  [[nodiscard]] static ContactRect Intersection(const ContactRect& a, const ContactRect& b) noexcept;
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

  [[nodiscard]] ContactVector ToLocal(const ContactVector& world) const noexcept;
  // Distance of the point from the surface plane, positive on the user's side (against forward).
  [[nodiscard]] float SignedDepth(const ContactVector& world) const noexcept;
  // The point moved along the surface normal onto the surface plane.
  [[nodiscard]] ContactVector OntoPlane(const ContactVector& world) const noexcept;
};

}  // namespace oxu
