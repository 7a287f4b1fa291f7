#pragma once
// Geometry that lets the ray pinch recogniser tell hand movement the user means (moving the pinched
// hand, or turning the wrist) from movement that is not meant (the body or head moving, the
// workspace moving with the head, jitter, the ray sliding while the hand stays still). Movement is
// counted only as far as the measures relative to the head and relative to the surface agree.
// Stateless and side-effect free apart from the out-parameters; distances in metres.
#include <optional>

#include "gestures/common/gesture_point.h"
#include "gestures/common/head_basis.h"
#include "gestures/ray_pinch/ray_pinch_frame.h"
#include "gestures/ray_pinch/ray_pinch_hand_state.h"
#include "gestures/ray_pinch/ray_pinch_scroll_observation.h"

namespace oxu {

class RayScrollCaptureGeometry {
 public:
  using HeadBasis = oxu::HeadBasis;
  using State = RayPinchHandState;
  using Observation = RayPinchScrollObservation;

  // Largest |cos| between two directions that still count as perpendicular, and largest off-plane
  // distance of a pointer that lies in its viewport.
  static constexpr double PerpendicularTolerance = 0.001;
  static constexpr double PlaneTolerance = 0.001;

  [[nodiscard]] static double Dot(const GesturePoint& a, const GesturePoint& b) noexcept;
  [[nodiscard]] static GesturePoint Cross(const GesturePoint& a, const GesturePoint& b) noexcept;
  [[nodiscard]] static GesturePoint Add(const GesturePoint& a, const GesturePoint& b) noexcept;
  [[nodiscard]] static GesturePoint Sub(const GesturePoint& a, const GesturePoint& b) noexcept;
  [[nodiscard]] static GesturePoint Unit(const GesturePoint& p) noexcept;
  [[nodiscard]] static bool PointWithFiniteLength(const GesturePoint& p) noexcept;
  [[nodiscard]] static bool DirectionValid(const GesturePoint& p) noexcept;

  // Head (or wrist) basis from an observed forward and up. Both absent: success, basis not present.
  static bool TryDirectionBasis(const std::optional<GesturePoint>& observedForward,
                                const std::optional<GesturePoint>& observedUp, HeadBasis& basis);
  // Viewport basis: Right along the surface's right, Forward along its normal.
  static bool TrySurfaceBasis(const GesturePoint& surfaceRight, const GesturePoint& surfaceUp, HeadBasis& basis);

  // The smaller of two movements that agree in sign; 0 when they disagree or either is negligible.
  [[nodiscard]] static double Agreed(double a, double b) noexcept;
  // How much of a world movement the active measure accounts for, 0..1.
  [[nodiscard]] static double Fraction(double active, double world) noexcept;
  // Wrist movement along the axis, counted only as far as it is movement relative to the head and
  // relative to the surface alike.
  [[nodiscard]] static double ActiveProjection(const GesturePoint& wrist, const GesturePoint& head,
                                               const GesturePoint& surface, const GesturePoint& axis) noexcept;
  // Meant wrist movement along the axis from the earlier wrist, head and surface to the frame's;
  // with both head bases present the movement in the head's own frame must agree as well.
  [[nodiscard]] static double ProjectedMovement(const GesturePoint& wrist, const GesturePoint& head,
                                                const GesturePoint& surface, const HeadBasis& previousBasis,
                                                const RayPinchFrame& f, const GesturePoint& axis,
                                                const std::optional<GesturePoint>& currentSurface = std::nullopt);
  // Projected movement since the press.
  [[nodiscard]] static double Travel(const State& s, const RayPinchFrame& f, const GesturePoint& axis);
  // Length of the projected travel along the three world axes.
  [[nodiscard]] static double ActiveDistance(const State& s, const RayPinchFrame& f);
  // The wrist moved further in one frame than a hand can.
  [[nodiscard]] static bool FrameJump(const State& s, const RayPinchFrame& f, double maximumFrameTravelMetres);
  // The captured pointer moved further in one frame than a hand can.
  [[nodiscard]] static bool PointerJump(const std::optional<Observation>& previous,
                                        const std::optional<Observation>& current,
                                        double maximumFrameTravelMetres);

  // Whether a scroll observation is usable; writes its viewport basis and its wrist basis.
  static bool ScrollObservationValid(const std::optional<Observation>& o, bool requirePointer, HeadBasis& surface,
                                     HeadBasis& wrist);
  // The same for an observation at hand (no optional made around a copy of it).
  static bool ScrollObservationValid(const Observation& o, bool requirePointer, HeadBasis& surface, HeadBasis& wrist);
  // Where a ray meets a plane, in the plane's local X/Y (Z set to 0); fails for a ray parallel to the
  // plane or a plane behind the ray.
  static bool ProjectOnCurrentPlane(const GesturePoint& origin, const GesturePoint& direction,
                                    const GesturePoint& planeOrigin, const HeadBasis& plane, GesturePoint& point);
  // Movement of the raw pointer between two observations, both rays projected on where the viewport
  // is now, which removes the viewport's own movement.
  static bool TryCurrentPlanePointerDelta(const Observation& previous, const Observation& current,
                                          GesturePoint& delta);
  // Pointer motion along axisLocal on a viewport that moves rigidly with the head, measured from the
  // state's previous step; 0 unless it is the hand's own doing.
  [[nodiscard]] static double CompensatedCaptureMotion(const State& s, const RayPinchFrame& f,
                                                       const Observation& previous, const Observation& current,
                                                       const GesturePoint& axisLocal);
  // Motion of a captured pointer along axisLocal, since the previous step (incremental) or since the
  // press; with useStable, only as far as the pointer the user sees moved too.
  [[nodiscard]] static double CaptureMotion(const State& s, const RayPinchFrame& f, bool incremental,
                                            const GesturePoint& axisLocal, bool useStable);
  // The raw motion limited to what the visible (stable) pointer did.
  [[nodiscard]] static double VisibleMotion(const Observation& previous, const Observation& current,
                                            const GesturePoint& axis, double rawActiveMotion);
};

}  // namespace oxu
