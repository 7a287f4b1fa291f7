/*
 * Does the plane and rectangle arithmetic for placing a world point against a surface; the depth
 * results rely on forward having unit length.
 */
#include "gestures/contact/contact_surface.h"

#include <algorithm>
#include <cmath>

namespace oxu {

bool ContactRect::EdgesFinite() const noexcept {
  // The far edges are tested as sums, since a finite origin plus a finite width can overflow to
  // infinity.
  return std::isfinite(xMin) && std::isfinite(yMin) && std::isfinite(xMax()) && std::isfinite(yMax());
}

ContactRect ContactRect::Intersection(const ContactRect& a, const ContactRect& b) noexcept {
  const float x0 = std::max(a.xMin, b.xMin);
  const float y0 = std::max(a.yMin, b.yMin);
  const float x1 = std::min(a.xMax(), b.xMax());
  const float y1 = std::min(a.yMax(), b.yMax());
  // Spans 0 to 4 and 6 to 8 give a start of 6 and a width of -2, which contains no point.
  return {x0, y0, x1 - x0, y1 - y0};
}

ContactVector ContactSurface::ToLocal(const ContactVector& world) const noexcept {
  const auto row = [&](const std::array<float, 4>& r) { return r[0] * world.x + r[1] * world.y + r[2] * world.z + r[3]; };
  return {row(worldToLocal[0]), row(worldToLocal[1]), row(worldToLocal[2])};
}

// With forward (0, 0, 1) and the plane at z = 2, a point at z = 1.5 has depth 0.5, and OntoPlane
// moves it to z = 2.
float ContactSurface::SignedDepth(const ContactVector& world) const noexcept { return -Dot(forward, world - position); }

ContactVector ContactSurface::OntoPlane(const ContactVector& world) const noexcept {
  // The user-side normal is -forward, so moving back by the depth along it is moving along forward.
  return world + forward * SignedDepth(world);
}

}  // namespace oxu
