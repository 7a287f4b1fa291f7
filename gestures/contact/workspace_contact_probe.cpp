// The geometric test of one point against one surface: inside the rectangle, and either near the
// plane, still within the wider band of a retained press, or swept through the plane since the
// previous frame.
#include <algorithm>
#include <cmath>

#include "gestures/contact/workspace_contact_resolver.h"

namespace oxu {

namespace {

using Resolver = OxuWorkspaceContactResolver;

// A fast finger can cross the plane between two frames without ever being within the entry band:
// it counts when it came from a little in front, ended not too deep, moved a plausible distance
// and crossed the plane inside the region.
bool SweptThrough(const ContactSurface& surface, const ContactRect& region, const ContactVector& point, float depth,
                  const std::optional<ContactVector>& previous) {
  if (!previous || !previous->IsFinite()) return false;
  if (!(depth < 0.0F && depth >= -Resolver::MaximumPressMetres)) return false;
  if (!(Distance(*previous, point) <= Resolver::MaximumSweepTravelMetres)) return false;
  const float previousDepth = surface.SignedDepth(*previous);
  if (!(previousDepth > 0.0F && previousDepth <= Resolver::MaximumSweepFrontMetres)) return false;
  const float travelled = previousDepth - depth;
  if (!(travelled > 0.00001F)) return false;
  const float t = std::clamp(previousDepth / travelled, 0.0F, 1.0F);
  const ContactVector crossing = surface.ToLocal(LerpUnclamped(*previous, point, t));
  return crossing.IsFinite() && region.Contains(crossing.x, crossing.y);
}

}  // namespace

std::optional<Resolver::Probe> Resolver::TryProbe(const ContactSurface& surface, const ContactVector& point,
                                                  const std::optional<ContactVector>& previousPoint, bool retained) {
  return TryProbe(surface, surface.rect, point, previousPoint, retained);
}

std::optional<Resolver::Probe> Resolver::TryProbe(const ContactSurface& surface, const ContactRect& visibleRegion,
                                                  const ContactVector& point,
                                                  const std::optional<ContactVector>& previousPoint, bool retained) {
  if (surface.id == 0 || !surface.active || !point.IsFinite() || !visibleRegion.EdgesFinite()) return std::nullopt;
  const ContactRect region = ContactRect::Intersection(visibleRegion, surface.rect);
  if (!(region.width > 0.0F && region.height > 0.0F)) return std::nullopt;
  const ContactVector local = surface.ToLocal(point);
  if (!local.IsFinite() || !region.Contains(local.x, local.y)) return std::nullopt;

  const float depth = surface.SignedDepth(point);
  std::string_view phase;
  if (retained && depth >= -MaximumPressMetres && depth <= ReleaseDepthMetres) {
    phase = ContinuousPress;
  } else if (std::fabs(depth) <= EntryDepthMetres) {
    phase = SurfaceEntry;
  } else if (SweptThrough(surface, region, point, depth, previousPoint)) {
    phase = SweptSurfaceEntry;
  } else {
    return std::nullopt;
  }
  return Probe{surface.OntoPlane(point), local, depth, phase};
}

}  // namespace oxu
