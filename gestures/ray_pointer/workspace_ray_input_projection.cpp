// Secondary projection of a hand's rays onto a captured scroll target: reads only, drives nothing.
#include <cmath>

#include "gestures/ray_pointer/workspace_ray_input.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/rect_transform.h"

namespace oxu {

// Back to an empty projection, keeping its texts' capacity for the next frame's call.
void OxuWorkspaceRayInput::ResetProjection(ScrollProjection& projection) {
  projection.valid = projection.withinFinite = projection.rawProjectionValid = projection.activeCapturePointer = false;
  projection.sourceKey.clear();
  projection.sourceIdentity.clear();
  projection.sourceContext.clear();
  // Stays as the answer for the early returns of TryProjectScrollViewport, which leave before
  // ProjectOne sets its own reason.
  projection.reason.assign("captured-scroll-source-not-current");
  projection.generation = 0;
  projection.worldPoint = projection.worldNormal = projection.localPointMetres = engine::Vector3();
  projection.rawWorldPoint = projection.rawLocalPointMetres = engine::Vector3();
  projection.actualPointerRay = projection.rawPointerRay = engine::Ray();
  projection.actualPointerOrigin = projection.actualPointerDirection = engine::Vector3();
  projection.rawPointerOrigin = projection.rawPointerDirection = engine::Vector3();
  projection.frame = projection.dataVersion = 0;
}

// Casts one ray at the given surface without touching the interactor or the hand's state. A failed
// cast leaves the points in out and local unwritten, so the caller has to reset them first; local
// may be a field of out itself.
void OxuWorkspaceRayInput::ProjectOne(const SurfaceEntry& entry, const engine::Ray& ray, float range,
                                      ScrollProjection& out, engine::Vector3& local) const {
  out.sourceKey.assign(entry.binding.key);
  out.sourceIdentity.assign(entry.binding.identity);
  out.sourceContext.assign(entry.binding.contextToken);
  out.generation = entry.binding.generation;
  // Covers both early returns below; it is replaced only after a usable hit.
  out.reason.assign("sdk-secondary-no-projection");
  out.valid = false;
  out.withinFinite = false;
  engine::Rect bounded;
  const bool usable = ScrollAllowed(entry.binding) && entry.binding.active && entry.root &&
                      entry.root->activeInHierarchy() && RegionFinite(entry, bounded) &&
                      Finite(ray.origin()) && Finite(ray.direction()) && ray.direction().sqrMagnitude() >= 0.99F &&
                      std::isfinite(range) && range > 0.0F && entry.interactable;
  if (!usable) return;
  isdk::SurfaceHit hit;
  if (!entry.interactable->RaycastSelect(ray, hit, range) || !Finite(hit.point) || !Finite(hit.normal)) return;
  const auto rect = entry.binding.surface->transform();
  const engine::Vector3 point = rect->InverseTransformPoint(hit.point);
  out.valid = true;
  // A hit beyond the region stays valid and is only flagged, so a captured scroll can follow the
  // hand past the edge. The upper bounds are exclusive: with x from 0 to 0.4, 0 is inside and 0.4
  // is not.
  out.withinFinite = point.x >= bounded.xMin() && point.x < bounded.xMax() && point.y >= bounded.yMin() &&
                     point.y < bounded.yMax();
  out.worldPoint = hit.point;
  out.worldNormal = hit.normal;
  // The bounds were tested in the surface's own units; scaling comes afterwards. A local x of 200
  // under a scale of 0.001 becomes 0.2.
  local = engine::Vector3::Scale(point, rect->lossyScale());
  out.reason.assign(out.withinFinite ? "sdk-secondary-inside-finite-scroll"
                                     : "sdk-secondary-captured-scroll-overshoot-only");
}

// Needs a TryRead of the same hand earlier in the frame, and the key, identity and generation the
// caller captured. The result follows the filtered ray alone: if only the raw ray misses, the call
// still succeeds with rawProjectionValid false.
bool OxuWorkspaceRayInput::TryProjectScrollViewport(int index, std::string_view key, std::string_view identity,
                                                    std::uint64_t generation, ScrollProjection& projection) {
  ResetProjection(projection);
  Side* found = SideAt(index);
  const SurfaceEntry* entry = key.empty() ? nullptr : EntryFor(key);
  if (found == nullptr || entry == nullptr) return false;
  Side& side = *found;
  const RayObservation& observation = side.observation;
  const int frame = engine::Time::frameCount();
  const bool scrollSample = observation.valid && observation.dataFresh && observation.pointerValid &&
                            observation.rearmed && observation.frame == frame && CastReady(observation.actualPointerRay);
  const std::string_view token = entry->binding.contextToken;
  // Identity and generation refuse a key that has since been bound to something else. The token
  // must continue the current context after a slash: context "a/b" accepts "a/b/c" but not "a/bc"
  // or "a/b". Its size is compared first so that indexing at the context's length stays in range.
  const bool current = ActiveAndReadyDriver() && side.gate && scrollSample && CurrentThisFrame(side, observation) &&
                       entry->root && entry->root->activeInHierarchy() && entry->binding.active &&
                       ScrollAllowed(entry->binding) && (entry->binding.sideMask & (1 << index)) != 0 &&
                       entry->binding.identity == identity && entry->binding.generation == generation &&
                       token.size() > context_.size() && token.starts_with(context_) && token[context_.size()] == '/';
  if (!current) return false;
  // Without an interactor the range is zero and ProjectOne refuses it, but the source fields are
  // filled in all the same.
  const float range = side.ray ? side.ray->maxRayLength() : 0.0F;
  ProjectOne(*entry, observation.actualPointerRay, range, projection, projection.localPointMetres);
  projection.actualPointerRay = observation.actualPointerRay;
  // Kept on the side so its strings are reused between calls. It must be reset here, or a raw ray
  // that misses would hand on the points of an earlier call.
  ScrollProjection& raw = side.rawProjection;
  ResetProjection(raw);
  ProjectOne(*entry, observation.rawPointerRay, range, raw, raw.localPointMetres);
  projection.rawPointerRay = observation.rawPointerRay;
  projection.rawProjectionValid = raw.valid;
  projection.rawWorldPoint = raw.worldPoint;
  projection.rawLocalPointMetres = raw.localPointMetres;
  // From here on the values are filled even when the cast failed, so the rays and frame can be
  // read next to the reason.
  projection.activeCapturePointer = observation.activeCapturePointer;
  projection.frame = observation.frame;
  projection.dataVersion = observation.dataVersion;
  projection.actualPointerOrigin = projection.actualPointerRay.origin();
  projection.actualPointerDirection = projection.actualPointerRay.direction();
  projection.rawPointerOrigin = projection.rawPointerRay.origin();
  projection.rawPointerDirection = projection.rawPointerRay.direction();
  return projection.valid;
}

}  // namespace oxu
