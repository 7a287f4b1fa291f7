/*
 * Measures how much of a pointer's or wrist's motion the hand itself made, as against motion of
 * the head or the viewport. CaptureMotion takes a reference, the previous step or the press, and
 * compares it with the current frame. ScrollObservationValid checks each observation and builds
 * its surface and wrist bases on the way. Compensated observations are measured by casting both
 * raw rays on the current plane, others by the change of the reported local pointer. Agreed then
 * joins the separate estimates, and capture motion is 0 when they conflict or a reading is
 * unusable. Nothing is stored here; the caller keeps the previous frame up to date.
 */
#include "gestures/ray_pinch/ray_scroll_capture_geometry.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "gestures/common/gesture_tolerances.h"
#include "gestures/common/gesture_vector.h"

namespace oxu {

namespace {

using Geometry = RayScrollCaptureGeometry;

// Below this |cos| between a ray and a plane's normal the ray runs along the plane.
constexpr double kParallelRayTolerance = 1e-6;
// Largest squared distance between two readings that describe the same pointer.
constexpr double kSamePointerSquared = 1e-12;
// Largest squared distance between the raw ray's plane hit and the reported pointer.
constexpr double kRawPointerAgreementSquared = 1e-10;

using gv::Scale;
double LengthSquared(const GesturePoint& p) noexcept { return Geometry::Dot(p, p); }

bool StartsWith(const std::optional<std::string>& key, std::string_view prefix) noexcept {
  return key.has_value() && key->size() >= prefix.size() && key->compare(0, prefix.size(), prefix) == 0;
}

// A per-frame pointer delta that no hand could have produced.
bool DeltaJumps(const GesturePoint& delta, double maximumTravel) noexcept {
  // The difference of two finite points can still overflow, and NaN would pass the length
  // comparison, so both are tested on their own.
  const double squared = LengthSquared(delta);
  return !delta.IsFinite() || !std::isfinite(squared) || squared > maximumTravel * maximumTravel;
}

// Only the distance from the plane is limited. X and Y are not, so a pointer past the viewport's
// edges still passes.
bool LiesInPlane(const GesturePoint& local) noexcept {
  return local.IsFinite() && std::abs(local.Z) <= Geometry::PlaneTolerance;
}

// TryDirectionBasis also succeeds when there are no readings at all; testing Present turns that
// case into a failure.
bool FrameHeadBasis(const RayPinchFrame& f, HeadBasis& basis) {
  return Geometry::TryDirectionBasis(f.HeadForward(), f.HeadUp(), basis) && basis.Present;
}

// Where the motion of a capture is measured from: the previous step or the press.
struct CaptureReference {
  // These are references into the caller's State, so a CaptureReference must not outlive it or be
  // used after the previous frame is recorded anew.
  const std::optional<RayPinchScrollObservation>& observation;
  const GesturePoint& wrist;
  const GesturePoint& head;
  const HeadBasis& headBasis;
};

// Gives the raw pointer's motion along the axis when the plane, the head and the wrist all bear it
// out, else 0. The wrist only confirms the direction, by moving or by turning; it does not scale
// the result.
double CompensatedMotionFrom(const CaptureReference& ref, const RayPinchFrame& f,
                             const RayPinchScrollObservation& previous, const RayPinchScrollObservation& current,
                             const GesturePoint& axisLocal) {
  GesturePoint delta;
  // Success also proves that both observations have a raw origin and direction, which are
  // dereferenced below.
  if (!Geometry::TryCurrentPlanePointerDelta(previous, current, delta)) return 0.0;
  HeadBasis previousSurface, previousWrist, currentSurface, currentWrist, headNow;
  if (!Geometry::ScrollObservationValid(previous, true, previousSurface, previousWrist) ||
      !Geometry::ScrollObservationValid(current, true, currentSurface, currentWrist) || !ref.headBasis.Present ||
      !FrameHeadBasis(f, headNow)) {
    return 0.0;
  }
  const HeadBasis& headBefore = ref.headBasis;

  // The previous raw ray carried rigidly with the head: where it would point had the hand only
  // followed the head.
  const GesturePoint o0 = *previous.RawPointerOrigin();
  const GesturePoint d0 = Geometry::Unit(*previous.RawPointerDirection());
  const GesturePoint carriedOrigin =
      Geometry::Add(f.HeadPosition(), headNow.World(headBefore.Local(Geometry::Sub(o0, ref.head))));
  const GesturePoint carriedDirection = headNow.World(headBefore.Local(d0));
  GesturePoint carried, now;
  if (!Geometry::ProjectOnCurrentPlane(carriedOrigin, carriedDirection, current.SurfaceOrigin(), currentSurface,
                                       carried) ||
      !Geometry::ProjectOnCurrentPlane(*current.RawPointerOrigin(), *current.RawPointerDirection(),
                                       current.SurfaceOrigin(), currentSurface, now)) {
    return 0.0;
  }
  // Takes the smaller of the whole motion and the motion beyond what the head carried. If the
  // pointer moved 0.030 and following the head alone would have moved it 0.020, the result is
  // 0.010; if the head explains all of it, 0.
  const double agreed =
      Geometry::Agreed(Geometry::Dot(axisLocal, delta), Geometry::Dot(axisLocal, Geometry::Sub(now, carried)));
  if (std::abs(agreed) < GestureTolerances::DeltaEpsilon) return 0.0;

  const GesturePoint axisWorld = currentSurface.World(axisLocal);
  const double w1 = Geometry::Dot(axisWorld, Geometry::Sub(f.RawWrist(), ref.wrist));
  const GesturePoint carriedWrist =
      Geometry::Add(f.HeadPosition(), headNow.World(headBefore.Local(Geometry::Sub(ref.wrist, ref.head))));
  const double w2 = Geometry::Dot(axisWorld, Geometry::Sub(f.RawWrist(), carriedWrist));
  // The wrist must have moved the same way both in the world and relative to the head, so an arm
  // merely carried along by the body does not count as translation.
  if (Geometry::Agreed(agreed, Geometry::Agreed(w1, w2)) != 0.0) return agreed;

  // Reached when the wrist's translation does not back the motion. Turning the wrist can still
  // explain it, but only with wrist readings in both observations.
  if (!previousWrist.Present || !currentWrist.Present) return 0.0;
  const GesturePoint wristCarried = currentWrist.World(previousWrist.Local(d0));
  const double r1 = Geometry::Dot(axisWorld, Geometry::Sub(wristCarried, d0));
  // The aim carried by the wrist must differ from the one carried by the head, and the actual ray
  // must have turned that way too.
  const double r2 = Geometry::Agreed(
      Geometry::Dot(axisWorld, Geometry::Sub(wristCarried, carriedDirection)),
      Geometry::Dot(axisWorld, Geometry::Sub(Geometry::Unit(*current.RawPointerDirection()), d0)));
  return Geometry::Agreed(agreed, Geometry::Agreed(r1, r2)) != 0.0 ? agreed : 0.0;
}

// Limits the motion to what the stable ray shows on the current plane. A missing stable ray gives
// 0 here, whereas VisibleMotion passes the raw motion through when it lacks stable positions.
double StableAgreement(double motion, const RayPinchScrollObservation& previous,
                       const RayPinchScrollObservation& current, const GesturePoint& axisLocal) {
  if (!previous.StablePointerOrigin() || !previous.StablePointerDirection() || !current.StablePointerOrigin() ||
      !current.StablePointerDirection()) {
    return 0.0;
  }
  HeadBasis currentSurface, currentWrist;
  if (!Geometry::ScrollObservationValid(current, true, currentSurface, currentWrist)) return 0.0;
  GesturePoint before, after;
  if (!Geometry::ProjectOnCurrentPlane(*previous.StablePointerOrigin(), *previous.StablePointerDirection(),
                                       current.SurfaceOrigin(), currentSurface, before) ||
      !Geometry::ProjectOnCurrentPlane(*current.StablePointerOrigin(), *current.StablePointerDirection(),
                                       current.SurfaceOrigin(), currentSurface, after)) {
    return 0.0;
  }
  return Geometry::Agreed(motion, Geometry::Dot(axisLocal, Geometry::Sub(after, before)));
}

}  // namespace

double RayScrollCaptureGeometry::Dot(const GesturePoint& a, const GesturePoint& b) noexcept { return gv::Dot(a, b); }

GesturePoint RayScrollCaptureGeometry::Cross(const GesturePoint& a, const GesturePoint& b) noexcept {
  return gv::Cross(a, b);
}

GesturePoint RayScrollCaptureGeometry::Add(const GesturePoint& a, const GesturePoint& b) noexcept { return gv::Add(a, b); }

GesturePoint RayScrollCaptureGeometry::Sub(const GesturePoint& a, const GesturePoint& b) noexcept { return gv::Sub(a, b); }

// A zero vector gives NaN coordinates, as there is no length check; run DirectionValid first on
// input that may be zero.
GesturePoint RayScrollCaptureGeometry::Unit(const GesturePoint& p) noexcept {
  return Scale(p, 1.0 / std::sqrt(LengthSquared(p)));
}

// Finite coordinates are not enough: a coordinate of 1e200 is finite, but its square overflows to
// infinity.
bool RayScrollCaptureGeometry::PointWithFiniteLength(const GesturePoint& p) noexcept {
  return p.IsFinite() && std::isfinite(LengthSquared(p));
}

// Vectors close to zero are refused because normalising them would turn noise into a direction.
bool RayScrollCaptureGeometry::DirectionValid(const GesturePoint& p) noexcept {
  const double squared = LengthSquared(p);
  return p.IsFinite() && std::isfinite(squared) && squared > GestureTolerances::DirectionSquaredEpsilon;
}

// Has three outcomes: no readings succeed with Present false, a single reading fails, and two
// usable, nearly perpendicular readings succeed with Present true. A caller that needs the basis
// must therefore test Present as well.
bool RayScrollCaptureGeometry::TryDirectionBasis(const std::optional<GesturePoint>& observedForward,
                                                 const std::optional<GesturePoint>& observedUp, HeadBasis& basis) {
  basis = HeadBasis{};
  if (!observedForward && !observedUp) return true;
  if (!observedForward || !observedUp) return false;
  if (!DirectionValid(*observedForward) || !DirectionValid(*observedUp)) return false;
  const GesturePoint forward = Unit(*observedForward);
  const GesturePoint up = Unit(*observedUp);
  if (std::abs(Dot(forward, up)) > PerpendicularTolerance) return false;
  // Forward is kept as observed and Up is rebuilt, since the observed up may lean within the
  // tolerance. Up (0,1,0) and forward (0,0,1) give Right (1,0,0) and Up (0,1,0) again.
  basis.Right = Unit(Cross(up, forward));
  basis.Up = Cross(forward, basis.Right);
  basis.Forward = forward;
  basis.Present = true;
  return true;
}

// Unlike TryDirectionBasis there is no absent case: a surface must have both directions. Right is
// kept as given, and Forward holds the plane's normal, so local Z is the distance from the plane.
bool RayScrollCaptureGeometry::TrySurfaceBasis(const GesturePoint& surfaceRight, const GesturePoint& surfaceUp,
                                               HeadBasis& basis) {
  basis = HeadBasis{};
  if (!DirectionValid(surfaceRight) || !DirectionValid(surfaceUp)) return false;
  const GesturePoint right = Unit(surfaceRight);
  const GesturePoint up = Unit(surfaceUp);
  if (std::abs(Dot(right, up)) > PerpendicularTolerance) return false;
  const GesturePoint normal = Unit(Cross(right, up));
  basis.Right = right;
  basis.Up = Cross(normal, right);
  basis.Forward = normal;
  basis.Present = true;
  return true;
}

// Joins two estimates of one motion: the one of smaller size when the signs match, else 0. For
// 0.03 and 0.01 it gives 0.01, for -0.02 and -0.05 it gives -0.02, and for 0.03 and -0.01 it gives
// 0.
double RayScrollCaptureGeometry::Agreed(double a, double b) noexcept {
  // Written so that NaN counts as negligible.
  if (!(std::abs(a) > GestureTolerances::DeltaEpsilon) || !(std::abs(b) > GestureTolerances::DeltaEpsilon)) {
    return 0.0;
  }
  if ((a > 0.0) != (b > 0.0)) return 0.0;
  return std::abs(a) <= std::abs(b) ? a : b;
}

// Tells which share of the world motion was active, from 0 to 1. Active 0.01 of world 0.04 gives
// 0.25; opposite signs give 0, and so does a negligible world motion, which also avoids dividing
// by zero.
double RayScrollCaptureGeometry::Fraction(double active, double world) noexcept {
  if (!(std::abs(world) > GestureTolerances::DeltaEpsilon)) return 0.0;
  return std::clamp(std::abs(Agreed(active, world) / world), 0.0, 1.0);
}

// The arguments are displacements, not positions. A wrist that moved 0.05 while the head moved
// 0.02 and the surface stayed gives 0.03; if all three moved 0.05 it gives 0. Unlike Agreed it has
// no lower limit, so very small motions pass.
double RayScrollCaptureGeometry::ActiveProjection(const GesturePoint& wrist, const GesturePoint& head,
                                                  const GesturePoint& surface, const GesturePoint& axis) noexcept {
  const double h = Dot(axis, Sub(wrist, head));
  const double s = Dot(axis, Sub(wrist, surface));
  if (std::isnan(h) || std::isnan(s) || h == 0.0 || s == 0.0 || (h > 0.0) != (s > 0.0)) return 0.0;
  return std::abs(h) <= std::abs(s) ? h : s;
}

double RayScrollCaptureGeometry::ProjectedMovement(const GesturePoint& wrist, const GesturePoint& head,
                                                   const GesturePoint& surface, const HeadBasis& previousBasis,
                                                   const RayPinchFrame& f, const GesturePoint& axis,
                                                   const std::optional<GesturePoint>& currentSurface) {
  const GesturePoint wristDelta = Sub(f.RawWrist(), wrist);
  const GesturePoint headDelta = Sub(f.HeadPosition(), head);
  // A caller can pass the reference surface as currentSurface to make this displacement zero and
  // leave the surface's own motion out of account.
  const GesturePoint surfaceDelta = Sub(currentSurface.value_or(f.SurfaceOrigin()), surface);
  const double p = ActiveProjection(wristDelta, headDelta, surfaceDelta, axis);
  HeadBasis frameBasis;
  // Without a head basis at both ends, head turns cannot be told apart, and the translation
  // estimate is returned as it is.
  if (!previousBasis.Present || !FrameHeadBasis(f, frameBasis)) return p;
  // The wrist's movement in the head's own frame, so that turning the head moves nothing.
  const GesturePoint local1 = frameBasis.Local(Sub(f.RawWrist(), f.HeadPosition()));
  const GesturePoint local0 = previousBasis.Local(Sub(wrist, head));
  // Both local positions are in head coordinates; the previous basis brings their difference back
  // to world axes, so it can be projected on the axis.
  const GesturePoint headRelative = previousBasis.World(Sub(local1, local0));
  return Agreed(Agreed(p, Dot(axis, wristDelta)), Dot(axis, headRelative));
}

double RayScrollCaptureGeometry::Travel(const State& s, const RayPinchFrame& f, const GesturePoint& axis) {
  return ProjectedMovement(s.WristStart, s.HeadStart, s.SurfaceStart, s.StartHeadBasis, f, axis);
}

// Measures along each world axis, so drift across the scroll axis counts too. Each axis is
// filtered by itself, so the result can be shorter than the wrist's straight path.
double RayScrollCaptureGeometry::ActiveDistance(const State& s, const RayPinchFrame& f) {
  const double x = Travel(s, f, {1.0, 0.0, 0.0});
  const double y = Travel(s, f, {0.0, 1.0, 0.0});
  const double z = Travel(s, f, {0.0, 0.0, 1.0});
  return std::sqrt(x * x + y * y + z * z);
}

// Compares raw world positions without allowing for the head, so a step of the whole body counts
// as well.
bool RayScrollCaptureGeometry::FrameJump(const State& s, const RayPinchFrame& f, double maximumFrameTravelMetres) {
  return s.PreviousWrist.DistanceSquared(f.RawWrist()) > maximumFrameTravelMetres * maximumFrameTravelMetres;
}

// A missing observation or pointer is no jump, as there is nothing to compare. A compensated pair
// whose delta cannot be computed is one.
bool RayScrollCaptureGeometry::PointerJump(const std::optional<Observation>& previous,
                                           const std::optional<Observation>& current,
                                           double maximumFrameTravelMetres) {
  if (!previous || !current || !previous->PointerLocalPosition() || !current->PointerLocalPosition()) return false;
  const bool compensated = current->CompensateRigidSurfaceMotion();
  GesturePoint delta;
  if (compensated) {
    // Casting both rays on the current plane keeps a viewport that moved between the frames from
    // looking like a pointer jump.
    if (!TryCurrentPlanePointerDelta(*previous, *current, delta)) return true;
  } else {
    delta = Sub(*current->PointerLocalPosition(), *previous->PointerLocalPosition());
  }
  if (DeltaJumps(delta, maximumFrameTravelMetres)) return true;
  if (compensated) return false;
  if (previous->StablePointerLocalPosition() && current->StablePointerLocalPosition()) {
    return DeltaJumps(Sub(*current->StablePointerLocalPosition(), *previous->StablePointerLocalPosition()),
                      maximumFrameTravelMetres);
  }
  return false;
}

bool RayScrollCaptureGeometry::ScrollObservationValid(const std::optional<Observation>& o, bool requirePointer,
                                                      HeadBasis& surface, HeadBasis& wrist) {
  if (!o) {
    surface = HeadBasis{};
    wrist = HeadBasis{};
    return false;
  }
  return ScrollObservationValid(*o, requirePointer, surface, wrist);
}

// Checks run from the surface outwards, because the ray test further down needs the surface basis.
// Once built, surface stays filled even if a later check fails, while wrist is filled near the
// end. Success does not imply wrist readings; callers that need them test wrist.Present.
bool RayScrollCaptureGeometry::ScrollObservationValid(const Observation& o, bool requirePointer, HeadBasis& surface,
                                                      HeadBasis& wrist) {
  surface = HeadBasis{};
  wrist = HeadBasis{};
  if (!o.SourceValid() || !o.ViewportKey() || !o.InstanceIdentity()) return false;
  if (!PointWithFiniteLength(o.SurfaceOrigin()) || !TrySurfaceBasis(o.SurfaceRight(), o.SurfaceUp(), surface)) {
    return false;
  }
  const auto& pointer = o.PointerLocalPosition();
  const auto& stable = o.StablePointerLocalPosition();
  if (requirePointer && !pointer) return false;
  if (pointer && !LiesInPlane(*pointer)) return false;
  if (stable && (!pointer || !LiesInPlane(*stable))) return false;
  // An active capture pointer has to be the same point as the stable one, to within 1e-6 metres.
  // CaptureMotion relies on this when it skips the stable check.
  if (o.ActiveCapturePointer() && (!pointer || !stable || pointer->DistanceSquared(*stable) > kSamePointerSquared)) {
    return false;
  }
  const auto& rawDirection = o.RawPointerDirection();
  if (rawDirection && !DirectionValid(*rawDirection)) return false;
  if (o.CompensateRigidSurfaceMotion()) {
    // Only body content moves rigidly with the head; anything else asking for it is malformed.
    const auto& rawOrigin = o.RawPointerOrigin();
    if (!StartsWith(o.ViewportKey(), "content:") || !rawOrigin || !rawOrigin->IsFinite() || !rawDirection) {
      return false;
    }
    // The raw ray must hit the plane within 1e-5 metres of the reported pointer, or the two do not
    // describe the same frame.
    if (pointer) {
      GesturePoint projected;
      if (!ProjectOnCurrentPlane(*rawOrigin, *rawDirection, o.SurfaceOrigin(), surface, projected) ||
          projected.DistanceSquared(*pointer) > kRawPointerAgreementSquared) {
        return false;
      }
    }
  }
  const auto& stableOrigin = o.StablePointerOrigin();
  const auto& stableDirection = o.StablePointerDirection();
  // Origin and direction come as a pair; the next check dereferences the direction once it has
  // seen the origin.
  if (stableOrigin.has_value() != stableDirection.has_value()) return false;
  if (stableOrigin && (!stableOrigin->IsFinite() || !DirectionValid(*stableDirection))) return false;
  if (!TryDirectionBasis(o.RawWristForward(), o.RawWristUp(), wrist)) return false;
  // Wrist bases serve to carry the ray's direction from one frame to the next, so they are of no
  // use without one.
  if (wrist.Present && !rawDirection) return false;
  return true;
}

// Intersects a ray with the plane and gives the hit in plane coordinates; point is left untouched
// on failure. A ray from (0,0,2) along (0.6,0,-0.8) to a plane through the origin with normal
// (0,0,1) has denom -0.8 and t 2.5, and hits at (1.5,0,0).
bool RayScrollCaptureGeometry::ProjectOnCurrentPlane(const GesturePoint& origin, const GesturePoint& direction,
                                                     const GesturePoint& planeOrigin, const HeadBasis& plane,
                                                     GesturePoint& point) {
  if (!PointWithFiniteLength(origin) || !DirectionValid(direction)) return false;
  const GesturePoint d = Unit(direction);
  const double denom = Dot(d, plane.Forward);
  // Written in the negative so that NaN is refused together with rays that run along the plane.
  if (!(std::abs(denom) >= kParallelRayTolerance)) return false;
  const double t = Dot(Sub(planeOrigin, origin), plane.Forward) / denom;
  // A negative t means the plane lies behind the ray's origin.
  if (!std::isfinite(t) || t < 0.0) return false;
  GesturePoint local = plane.Local(Sub(Add(origin, Scale(d, t)), planeOrigin));
  // Drops the rounding error left along the normal, so that differences between hits stay in the
  // plane.
  local.Z = 0.0;
  if (!std::isfinite(local.X) || !std::isfinite(local.Y) || !std::isfinite(local.X * local.X + local.Y * local.Y)) {
    return false;
  }
  point = local;
  return true;
}

// Casts the earlier and the current raw ray on the same, current plane, so the viewport's own
// motion drops out of the difference. Only the current observation is validated in full, since the
// earlier plane is not used.
bool RayScrollCaptureGeometry::TryCurrentPlanePointerDelta(const Observation& previous, const Observation& current,
                                                           GesturePoint& delta) {
  if (!previous.CompensateRigidSurfaceMotion() || !current.CompensateRigidSurfaceMotion() ||
      !previous.RawPointerOrigin() || !previous.RawPointerDirection() || !current.RawPointerOrigin() ||
      !current.RawPointerDirection()) {
    return false;
  }
  HeadBasis surface, wrist;
  if (!ScrollObservationValid(current, true, surface, wrist)) return false;
  GesturePoint before, after;
  if (!ProjectOnCurrentPlane(*previous.RawPointerOrigin(), *previous.RawPointerDirection(), current.SurfaceOrigin(),
                             surface, before) ||
      !ProjectOnCurrentPlane(*current.RawPointerOrigin(), *current.RawPointerDirection(), current.SurfaceOrigin(),
                             surface, after)) {
    return false;
  }
  const GesturePoint result = Sub(after, before);
  if (!PointWithFiniteLength(result)) return false;
  delta = result;
  return true;
}

// Measures from the previous step and applies no stable check. The observation compared is the one
// passed as previous; the reference supplies just the wrist and head.
double RayScrollCaptureGeometry::CompensatedCaptureMotion(const State& s, const RayPinchFrame& f,
                                                          const Observation& previous, const Observation& current,
                                                          const GesturePoint& axisLocal) {
  const CaptureReference ref{s.ScrollPrevious, s.PreviousWrist, s.PreviousHead, s.PreviousHeadBasis};
  return CompensatedMotionFrom(ref, f, previous, current, axisLocal);
}

// With incremental set it measures from the previous step, else from the press. With useStable the
// result is held to what the stable pointer confirms.
double RayScrollCaptureGeometry::CaptureMotion(const State& s, const RayPinchFrame& f, bool incremental,
                                               const GesturePoint& axisLocal, bool useStable) {
  const CaptureReference ref = incremental
                                   ? CaptureReference{s.ScrollPrevious, s.PreviousWrist, s.PreviousHead,
                                                      s.PreviousHeadBasis}
                                   : CaptureReference{s.ScrollStart, s.WristStart, s.HeadStart, s.StartHeadBasis};
  if (!ref.observation || !f.ScrollObservation()) return 0.0;
  const Observation& previous = *ref.observation;
  const Observation& current = *f.ScrollObservation();

  // The current observation alone picks the path. If the reference was not compensated, the
  // pointer delta fails and the motion is 0.
  if (current.CompensateRigidSurfaceMotion()) {
    const double m = CompensatedMotionFrom(ref, f, previous, current, axisLocal);
    if (!useStable || current.ActiveCapturePointer()) return m;
    return StableAgreement(m, previous, current, axisLocal);
  }

  HeadBasis previousSurface, previousWrist, currentSurface, currentWrist;
  if (!ScrollObservationValid(ref.observation, true, previousSurface, previousWrist) ||
      !ScrollObservationValid(f.ScrollObservation(), true, currentSurface, currentWrist)) {
    return 0.0;
  }
  const GesturePoint axisWorld = previousSurface.World(axisLocal);
  // Each position is local to its own frame's viewport. A pointer at rest on the viewport ends the
  // work here, whatever the wrist did.
  const double u = Dot(axisLocal, Sub(*current.PointerLocalPosition(), *previous.PointerLocalPosition()));
  if (std::abs(u) <= GestureTolerances::DeltaEpsilon) return 0.0;

  double movement = ProjectedMovement(ref.wrist, ref.head, previous.SurfaceOrigin(), ref.headBasis, f, axisWorld,
                                      current.SurfaceOrigin());
  const GesturePoint wristOnViewportNow = currentSurface.Local(Sub(f.RawWrist(), current.SurfaceOrigin()));
  const GesturePoint wristOnViewportBefore = previousSurface.Local(Sub(ref.wrist, previous.SurfaceOrigin()));
  // The wrist must also have moved as seen from the viewport, each end in its own surface basis,
  // so a viewport that turns or slides along with the hand adds nothing.
  movement = Agreed(movement, Dot(axisLocal, Sub(wristOnViewportNow, wristOnViewportBefore)));

  double raw = 0.0;
  if (Agreed(u, movement) != 0.0) {
    // The hand translated: count the pointer's motion in the share the meant movement explains.
    const double world = Dot(axisWorld, Sub(f.RawWrist(), ref.wrist));
    // The previous surface origin stands in for the current one, so only head motion is taken off
    // here. With a world motion of 0.04, an active part of 0.01 and a pointer motion u of 0.08,
    // raw becomes 0.08 * 0.25 = 0.02.
    const double active = ProjectedMovement(ref.wrist, ref.head, previous.SurfaceOrigin(), ref.headBasis, f,
                                            axisWorld, previous.SurfaceOrigin());
    raw = u * Fraction(active, world);
  } else {
    // The wrist turned: the pointer counts when the ray the wrist carried moved the same way.
    HeadBasis headNow;
    if (!ref.headBasis.Present || !FrameHeadBasis(f, headNow) || !previousWrist.Present || !currentWrist.Present ||
        !previous.RawPointerDirection() || !current.RawPointerDirection()) {
      return 0.0;
    }
    const GesturePoint d0 = Unit(*previous.RawPointerDirection());
    // Takes the old aim into the old wrist frame and out through the new one: where the ray would
    // point if it were fixed to the wrist.
    const GesturePoint carried = currentWrist.World(previousWrist.Local(d0));
    const double rotation = Dot(axisWorld, Sub(carried, d0));
    const double headRelative =
        Dot(axisWorld, ref.headBasis.World(Sub(headNow.Local(carried), ref.headBasis.Local(d0))));
    // Compares the aim in viewport coordinates, so a turn of the viewport together with the wrist
    // cancels out.
    const double surfaceRelative =
        Dot(axisLocal, Sub(currentSurface.Local(carried), previousSurface.Local(d0)));
    const double direction = Dot(axisWorld, Sub(Unit(*current.RawPointerDirection()), d0));
    const double meant = Agreed(rotation, headRelative);
    // Pointer, wrist turn, turn relative to the head, turn relative to the viewport and the actual
    // ray must all go the same way; one that opposes or is negligible makes the motion 0.
    if (Agreed(u, Agreed(meant, Agreed(surfaceRelative, direction))) == 0.0) return 0.0;
    raw = u * Fraction(meant, rotation);
  }
  return useStable ? VisibleMotion(previous, current, axisLocal, raw) : raw;
}

// Holds the raw motion to what the stable pointer has shown: raw 0.010 against stable 0.004 gives
// 0.004. When either stable position is missing, the raw motion is returned unchanged.
double RayScrollCaptureGeometry::VisibleMotion(const Observation& previous, const Observation& current,
                                               const GesturePoint& axis, double rawActiveMotion) {
  // An active capture needs no stable check because its pointer is the stable one; viewports with
  // a "picker:" key are still checked.
  const bool unfilteredCapture = current.ActiveCapturePointer() && !StartsWith(current.ViewportKey(), "picker:");
  if (unfilteredCapture || !previous.StablePointerLocalPosition() || !current.StablePointerLocalPosition()) {
    return rawActiveMotion;
  }
  return Agreed(rawActiveMotion,
                Dot(axis, Sub(*current.StablePointerLocalPosition(), *previous.StablePointerLocalPosition())));
}

}  // namespace oxu
