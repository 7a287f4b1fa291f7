/*
 * Checks the geometry that decides how much of a pointer's movement over a viewport counts as
 * scrolling. The early tests take the building blocks one by one: direction bases, agreement of
 * two movements, projection on an axis or a plane, observation validity and pointer jumps. The
 * later ones put them together through CaptureMotion, which compares a state made by PreviousStep
 * with a new frame. Viewport and FrameAt give a plain starting point that a case then changes, so
 * a result can be traced to the few values that differ.
 */
#include "gestures/ray_pinch/ray_scroll_capture_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace oxu {
namespace {

using G = RayScrollCaptureGeometry;
using Obs = RayPinchScrollObservation;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const GesturePoint kRight{1, 0, 0};
const GesturePoint kUp{0, 1, 0};
const GesturePoint kForward{0, 0, 1};

// The tolerance absorbs rounding only. A NaN coordinate fails, since no comparison with NaN holds.
void ExpectPoint(const GesturePoint& actual, const GesturePoint& expected) {
  EXPECT_NEAR(actual.X, expected.X, 1e-12);
  EXPECT_NEAR(actual.Y, expected.Y, 1e-12);
  EXPECT_NEAR(actual.Z, expected.Z, 1e-12);
}

// A viewport 1 m ahead of a head at the origin, facing it, pointed at from a wrist below the head.
Obs::Fields Viewport(double pointerY = 0.0) {
  Obs::Fields o;
  o.ViewportKey = "background:list";
  o.InstanceIdentity = "list-1";
  o.SourceValid = true;
  o.SurfaceOrigin = {0, 0, 1};
  o.SurfaceRight = kRight;
  o.SurfaceUp = kUp;
  o.PointerLocalPosition = GesturePoint{0, pointerY, 0};
  return o;
}

// The head looks straight ahead and the frame's surface stays at 1 m whatever is passed in, so
// wrist and head position are what differ between frames.
RayPinchFrame::Fields FrameAt(const GesturePoint& wrist, const GesturePoint& head = {0, 0, 0}) {
  RayPinchFrame::Fields f;
  f.Sequence = 1;
  f.Reliability = HandTrackingReliability::Reliable;
  f.RawWrist = wrist;
  f.HeadPosition = head;
  f.HeadForward = kForward;
  f.HeadUp = kUp;
  f.SurfaceOrigin = {0, 0, 1};
  f.SurfaceAxis = kUp;
  return f;
}

// Drops the two bases that ScrollObservationValid fills, for cases that care about the verdict
// alone.
bool Valid(const Obs::Fields& fields, bool requirePointer = false) {
  HeadBasis surface, wrist;
  return G::ScrollObservationValid(Obs(fields), requirePointer, surface, wrist);
}

TEST(RayScrollCaptureGeometryTest, DirectionBasisNeedsBothPerpendicularDirectionsOrNeither) {
  struct Case {
    const char* name;
    std::optional<GesturePoint> forward;
    std::optional<GesturePoint> up;
    bool ok;
    bool present;
  };
  // Two absent directions succeed without a basis, while one alone is an error. The tilted rows
  // bracket the tolerance: an up vector leaning 0.0009 towards forward passes and 0.002 does not.
  // Lengths need not be 1, as the last row shows with 5 and 0.5.
  const Case cases[] = {
      {"both absent", std::nullopt, std::nullopt, true, false},
      {"forward only", kForward, std::nullopt, false, false},
      {"up only", std::nullopt, kUp, false, false},
      {"zero forward", GesturePoint{0, 0, 0}, kUp, false, false},
      {"squared length at 1e-12", GesturePoint{0, 0, 1e-6}, kUp, false, false},
      {"non-finite up", kForward, GesturePoint{0, kNaN, 0}, false, false},
      {"not perpendicular", kForward, GesturePoint{0, 1, 0.002}, false, false},
      {"within the perpendicular tolerance", kForward, GesturePoint{0, 1, 0.0009}, true, true},
      {"scaled directions", GesturePoint{0, 0, 5}, GesturePoint{0, 0.5, 0}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadBasis basis;
    // Starts as true so that the rows expecting false prove that the call clears the flag, both on
    // failure and when the directions are absent.
    basis.Present = true;
    EXPECT_EQ(G::TryDirectionBasis(c.forward, c.up, basis), c.ok);
    EXPECT_EQ(basis.Present, c.present);
  }
  HeadBasis basis;
  // Lengths 2 and 3 go in and unit axes come out; Right is derived from the other two.
  ASSERT_TRUE(G::TryDirectionBasis(GesturePoint{0, 0, 2}, GesturePoint{0, 3, 0}, basis));
  ExpectPoint(basis.Right, kRight);
  ExpectPoint(basis.Up, kUp);
  ExpectPoint(basis.Forward, kForward);

  // A head turned 90 degrees to the right: its right points backwards, its forward along world X.
  ASSERT_TRUE(G::TryDirectionBasis(kRight, kUp, basis));
  ExpectPoint(basis.Right, {0, 0, -1});
  // Local takes the components along right, up and forward: (1, 2, 3) gives -3 along (0, 0, -1), 2
  // along Y and 1 along X. World must undo this exactly.
  ExpectPoint(basis.Local({1, 2, 3}), {-3, 2, 1});
  ExpectPoint(basis.World(basis.Local({1, 2, 3})), {1, 2, 3});
}

TEST(RayScrollCaptureGeometryTest, AgreementKeepsTheSmallerCommonMovement) {
  struct Case {
    double a, b, agreed;
  };
  // With equal signs the value nearer zero wins, with opposite signs the result is 0. Movements up
  // to 1e-10 count as none, and 2e-10 already passes, so the cut lies between them. NaN also gives
  // 0 and does not spread into the sum.
  const Case cases[] = {
      {0.02, 0.01, 0.01}, {-0.01, -0.03, -0.01}, {0.01, -0.01, 0.0},   {1e-10, 1.0, 0.0},
      {1.0, -1e-10, 0.0}, {2e-10, 1.0, 2e-10},   {kNaN, 1.0, 0.0},     {0.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(G::Agreed(c.a, c.b), c.agreed) << c.a << " " << c.b;
  }
  // The share is held between 0 and 1: 0.02 of 0.01 gives 1 and a negative part gives 0. A whole
  // of 1e-10 gives 0, although dividing by it would yield a huge number that clamps to 1.
  EXPECT_DOUBLE_EQ(G::Fraction(0.005, 0.01), 0.5);
  EXPECT_DOUBLE_EQ(G::Fraction(0.02, 0.01), 1.0);
  EXPECT_DOUBLE_EQ(G::Fraction(-0.005, 0.01), 0.0);
  EXPECT_DOUBLE_EQ(G::Fraction(0.005, 1e-10), 0.0);
}

TEST(RayScrollCaptureGeometryTest, OnlyWristMovementRelativeToHeadAndSurfaceCounts) {
  struct Case {
    const char* name;
    GesturePoint wrist, head, surface;
    double expected;
  };
  const GesturePoint up5{0, 0.05, 0};
  // A movement has to show against the head and the surface as well as in the world. With the head
  // up by 0.025 the wrist gains 0.025 on it, the smaller value. In the last row the head rises
  // 0.1, so the wrist rises 0.05 in the world but sinks 0.05 relative to the head, and the signs
  // cancel the movement.
  const Case cases[] = {
      {"wrist alone", up5, {}, {}, 0.05},
      {"wrist carried by the head", up5, up5, {}, 0.0},
      {"wrist carried by the surface", up5, {}, up5, 0.0},
      {"head moved half as far", up5, {0, 0.025, 0}, {}, 0.025},
      {"head moved against the wrist", up5, {0, 0.1, 0}, {}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(G::ActiveProjection(c.wrist, c.head, c.surface, kUp), c.expected, 1e-12);
  }

  // The same with head bases: a head that only turns does not move the wrist in its own frame.
  HeadBasis straight;
  ASSERT_TRUE(G::TryDirectionBasis(kForward, kUp, straight));
  const GesturePoint wrist0{0, -0.3, 0.4};
  // The wrist goes from -0.3 to -0.25 while head and surface stay, so all 0.05 counts. In the
  // second frame the head rises by the same 0.05 and nothing is left.
  auto moved = FrameAt({0, -0.25, 0.4});
  EXPECT_NEAR(G::ProjectedMovement(wrist0, {}, {0, 0, 1}, straight, RayPinchFrame::Create(moved), kUp), 0.05,
              1e-12);
  auto carried = FrameAt({0, -0.25, 0.4}, {0, 0.05, 0});
  EXPECT_DOUBLE_EQ(G::ProjectedMovement(wrist0, {}, {0, 0, 1}, straight, RayPinchFrame::Create(carried), kUp), 0.0);
}

TEST(RayScrollCaptureGeometryTest, RayProjectsOnAPlaneAheadOfIt) {
  HeadBasis plane;
  ASSERT_TRUE(G::TrySurfaceBasis(kRight, kUp, plane));
  // The third axis follows from right and up and points away from the viewer, the way a ray from
  // the head travels.
  ExpectPoint(plane.Forward, kForward);
  struct Case {
    const char* name;
    GesturePoint origin, direction;
    bool ok;
    GesturePoint local;
  };
  // The plane is at z = 1 and results are relative to its origin. The slanted ray climbs 1 for
  // every 2 forward, so it meets the plane after half its direction vector, at height 0.5.
  // Starting at z = 2 and heading forward, the crossing lies behind the start and is refused.
  const Case cases[] = {
      {"straight ahead", {0.1, 0.2, 0}, {0, 0, 1}, true, {0.1, 0.2, 0}},
      {"slanted", {0, 0, 0}, {0, 1, 2}, true, {0, 0.5, 0}},
      {"from behind the plane, facing away", {0, 0, 2}, {0, 0, 1}, false, {}},
      {"almost parallel", {0, 0, 0}, {1, 0, 9e-7}, false, {}},
      {"zero direction", {0, 0, 0}, {0, 0, 0}, false, {}},
      {"non-finite origin", {kNaN, 0, 0}, {0, 0, 1}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled with values that no case expects, so a call that reports success without writing its
    // output fails the comparison.
    GesturePoint local{9, 9, 9};
    EXPECT_EQ(G::ProjectOnCurrentPlane(c.origin, c.direction, {0, 0, 1}, plane, local), c.ok);
    if (c.ok) ExpectPoint(local, c.local);
  }
}

TEST(RayScrollCaptureGeometryTest, ScrollObservationValidity) {
  struct Case {
    const char* name;
    std::function<void(Obs::Fields&)> change;
    bool requirePointer;
    bool valid;
  };
  // Pairs of rows pin the limits: a pointer may lie 0.001 off the plane but not 0.002, and during
  // an active capture the raw and stable pointers may differ by 5e-7 but not by 1e-5. Optional
  // parts are also checked in combination, so an otherwise good viewport is refused when one part
  // lacks the other it depends on.
  const Case cases[] = {
      {"plain viewport", [](Obs::Fields&) {}, true, true},
      {"source not valid", [](Obs::Fields& o) { o.SourceValid = false; }, false, false},
      {"blank viewport key", [](Obs::Fields& o) { o.ViewportKey = "  "; }, false, false},
      {"no identity", [](Obs::Fields& o) { o.InstanceIdentity.reset(); }, false, false},
      {"right and up not perpendicular", [](Obs::Fields& o) { o.SurfaceUp = {0.01, 1, 0}; }, false, false},
      {"pointer required but absent", [](Obs::Fields& o) { o.PointerLocalPosition.reset(); }, true, false},
      {"pointer optional and absent", [](Obs::Fields& o) { o.PointerLocalPosition.reset(); }, false, true},
      {"pointer 0.002 off the plane", [](Obs::Fields& o) { o.PointerLocalPosition = GesturePoint{0, 0, 0.002}; },
       false, false},
      {"pointer 0.001 off the plane", [](Obs::Fields& o) { o.PointerLocalPosition = GesturePoint{0, 0, 0.001}; },
       false, true},
      {"stable pointer without a pointer",
       [](Obs::Fields& o) {
         // Clears the raw pointer but gives a stable one, which is refused even though this row
         // does not require a pointer.
         o.PointerLocalPosition.reset();
         o.StablePointerLocalPosition = GesturePoint{};
       },
       false, false},
      {"active capture with diverging pointers",
       [](Obs::Fields& o) {
         o.ActiveCapturePointer = true;
         o.StablePointerLocalPosition = GesturePoint{0, 1e-5, 0};
       },
       false, false},
      {"active capture with matching pointers",
       [](Obs::Fields& o) {
         o.ActiveCapturePointer = true;
         o.StablePointerLocalPosition = GesturePoint{0, 5e-7, 0};
       },
       false, true},
      {"stable origin without direction", [](Obs::Fields& o) { o.StablePointerOrigin = GesturePoint{}; }, false,
       false},
      {"wrist orientation without a raw pointer direction",
       [](Obs::Fields& o) {
         o.RawWristForward = kForward;
         o.RawWristUp = kUp;
       },
       false, false},
      {"compensation outside body content",
       [](Obs::Fields& o) {
         o.CompensateRigidSurfaceMotion = true;
         // This ray does hit the pointer, so the viewport key is what gets the row refused; the
         // next row differs in having a content key, and in requiring a pointer, and passes.
         o.RawPointerOrigin = GesturePoint{0, 0, 0};
         o.RawPointerDirection = kForward;
       },
       false, false},
      {"compensation on body content with a matching raw ray",
       [](Obs::Fields& o) {
         o.ViewportKey = "content:doc";
         o.CompensateRigidSurfaceMotion = true;
         o.RawPointerOrigin = GesturePoint{0, 0, 0};
         o.RawPointerDirection = kForward;
       },
       true, true},
      {"compensation whose raw ray misses the pointer",
       [](Obs::Fields& o) {
         o.ViewportKey = "content:doc";
         o.CompensateRigidSurfaceMotion = true;
         // Raised by 0.01, the forward ray meets the plane at height 0.01 while the pointer is at
         // 0, so the two contradict each other.
         o.RawPointerOrigin = GesturePoint{0, 0.01, 0};
         o.RawPointerDirection = kForward;
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each row, so changes do not leak into the next one.
    auto fields = Viewport();
    c.change(fields);
    EXPECT_EQ(Valid(fields, c.requirePointer), c.valid);
  }
  HeadBasis surface, wrist;
  EXPECT_FALSE(G::ScrollObservationValid(std::nullopt, false, surface, wrist));
}

TEST(RayScrollCaptureGeometryTest, PointerJumpsBeyondTheFrameTravelLimit) {
  auto stable = [](double pointerY, double stableY) {
    auto f = Viewport(pointerY);
    f.StablePointerLocalPosition = GesturePoint{0, stableY, 0};
    return Obs(f);
  };
  // The limit itself is still allowed: 0.15 is no jump and 0.151 is.
  EXPECT_FALSE(G::PointerJump(Obs(Viewport(0.0)), Obs(Viewport(0.15)), 0.15));
  EXPECT_TRUE(G::PointerJump(Obs(Viewport(0.0)), Obs(Viewport(0.151)), 0.15));
  // The raw pointer moves just 0.01 here, but the stable one moves 0.2, and that alone makes it a
  // jump.
  EXPECT_TRUE(G::PointerJump(stable(0.0, 0.0), stable(0.01, 0.2), 0.15));
  EXPECT_FALSE(G::PointerJump(stable(0.0, 0.0), stable(0.01, 0.01), 0.15));
  // Without a pointer on one side, or without an earlier observation, there is no distance to
  // measure. The answer is then no jump, even with the other pointer 1 m out.
  auto noPointer = Viewport();
  noPointer.PointerLocalPosition.reset();
  EXPECT_FALSE(G::PointerJump(Obs(noPointer), Obs(Viewport(1.0)), 0.15));
  EXPECT_FALSE(G::PointerJump(std::nullopt, Obs(Viewport(1.0)), 0.15));
}

// A capture state one step before `f`: the previous frame had the wrist at wrist0 and the pointer
// observation `previous`.
RayPinchHandState PreviousStep(const GesturePoint& wrist0, const Obs& previous,
                               const GesturePoint& head0 = {0, 0, 0}) {
  RayPinchHandState s;
  s.PreviousWrist = wrist0;
  s.PreviousHead = head0;
  // Taken from the observation, so the earlier surface position agrees with the viewport the
  // pointer was measured on.
  s.PreviousSurface = previous.SurfaceOrigin();
  // Uses the same directions as FrameAt, so the head does not turn between the two steps. They are
  // perpendicular unit vectors, so the result needs no check.
  G::TryDirectionBasis(kForward, kUp, s.PreviousHeadBasis);
  s.ScrollPrevious = previous;
  // Start and previous are the same observation, which makes the tested frame the first one after
  // the capture began.
  s.ScrollStart = previous;
  return s;
}

// Takes the frame by value because it puts the current observation into it. Motion is measured
// along world up, hence the Y.
double CaptureY(const RayPinchHandState& s, RayPinchFrame::Fields frame, const Obs& current, bool useStable = false) {
  frame.ScrollObservation = current;
  return G::CaptureMotion(s, RayPinchFrame::Create(frame), true, kUp, useStable);
}

// Ray of the wrist pitched up by `radians` about the X axis.
GesturePoint Pitched(double radians) { return {0, std::sin(radians), std::cos(radians)}; }
// Stays perpendicular to Pitched for the same angle, as the direction basis demands; at angle 0
// the pair is kForward and kUp.
GesturePoint PitchedUp(double radians) { return {0, std::cos(radians), -std::sin(radians)}; }

Obs Pointed(double pointerY, double pitch, std::optional<double> stableY = std::nullopt) {
  auto f = Viewport(pointerY);
  // Wrist orientation is valid only next to a raw pointer direction, so both are set together and
  // from the same angle.
  f.RawPointerDirection = Pitched(pitch);
  f.RawWristForward = Pitched(pitch);
  f.RawWristUp = PitchedUp(pitch);
  if (stableY) f.StablePointerLocalPosition = GesturePoint{0, *stableY, 0};
  return Obs(f);
}

TEST(RayScrollCaptureGeometryTest, CaptureMotionCountsTranslationAndWristRotationButNotSliding) {
  const GesturePoint wrist0{0, -0.3, 0.4};
  struct Case {
    const char* name;
    GesturePoint wrist1;
    GesturePoint head1;
    double pitch1;
    double pointerY1;
    double expected;
  };
  // The hand must cause the movement, by shifting or by turning. A turn of 0.02 rad sweeps a ray
  // about 0.012 m over the 0.6 m from wrist to plane, more than the pointer's 0.01, and all of
  // that 0.01 counts. The hand that rises 0.005 also yields the pointer's full 0.01, so the result
  // is not scaled down to the hand's path. A still hand, an opposite turn or a hand moving with
  // the head gives 0.
  const Case cases[] = {
      {"hand translates with the pointer", {0, -0.29, 0.4}, {}, 0.0, 0.01, 0.01},
      {"hand translates half as far as the pointer", {0, -0.295, 0.4}, {}, 0.0, 0.01, 0.01},
      {"wrist turns and the pointer follows", wrist0, {}, 0.02, 0.01, 0.01},
      {"wrist turns against the pointer", wrist0, {}, -0.02, 0.01, 0.0},
      {"pointer slides while the hand is still", wrist0, {}, 0.0, 0.01, 0.0},
      {"head carries the hand along", {0, -0.29, 0.4}, {0, 0.01, 0}, 0.0, 0.01, 0.0},
      {"pointer moves 1e-10 m", {0, -0.29, 0.4}, {}, 0.0, 1e-10, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = PreviousStep(wrist0, Pointed(0.0, 0.0));
    // The tolerance is finer than the 1e-10 of the last row, so letting that tiny movement through
    // would fail.
    EXPECT_NEAR(CaptureY(s, FrameAt(c.wrist1, c.head1), Pointed(c.pointerY1, c.pitch1)), c.expected, 1e-12);
  }
}

TEST(RayScrollCaptureGeometryTest, VisibleMotionIsLimitedByTheStablePointer) {
  const GesturePoint wrist0{0, -0.3, 0.4};
  const auto s = PreviousStep(wrist0, Pointed(0.0, 0.0, 0.0));
  // The stable pointer lags behind: only its share is visible.
  EXPECT_NEAR(CaptureY(s, FrameAt({0, -0.29, 0.4}), Pointed(0.01, 0.0, 0.004), true), 0.004, 1e-12);
  // The same input without the stable pointer gives the full raw movement, which shows that the
  // flag alone makes the difference.
  EXPECT_NEAR(CaptureY(s, FrameAt({0, -0.29, 0.4}), Pointed(0.01, 0.0, 0.004), false), 0.01, 1e-12);

  auto capture = [](const char* key) {
    auto f = Viewport(0.01);
    f.ViewportKey = key;
    f.ActiveCapturePointer = true;
    // Set to the same point as the raw pointer, since an active capture with diverging pointers is
    // not a valid observation.
    f.StablePointerLocalPosition = GesturePoint{0, 0.01, 0};
    return Obs(f);
  };
  auto before = Viewport(0.0);
  before.StablePointerLocalPosition = GesturePoint{0, 0.0, 0};
  // An active capture is shown unfiltered, except on the picker, whose pointer still follows the stable one.
  EXPECT_DOUBLE_EQ(G::VisibleMotion(Obs(before), capture("background:list"), kUp, 0.03), 0.03);
  // The stable pointer went from 0 to 0.01, so the offered 0.03 is cut to 0.01 here, while the
  // list above keeps all of it.
  EXPECT_DOUBLE_EQ(G::VisibleMotion(Obs(before), capture("picker:tabs"), kUp, 0.03), 0.01);
}

TEST(RayScrollCaptureGeometryTest, CompensationRemovesMotionOfAViewportCarriedByTheHead) {
  // Body content 1 m ahead; the raw ray starts at the wrist and points at the pointer.
  auto body = [](const GesturePoint& head, const GesturePoint& wrist, double pointerY) {
    Obs::Fields o = Viewport(pointerY);
    o.ViewportKey = "content:doc";
    o.CompensateRigidSurfaceMotion = true;
    // The viewport hangs 1 m ahead of the head and shifts with it, which is the carried motion to
    // be removed.
    o.SurfaceOrigin = {head.X, head.Y, head.Z + 1};
    o.RawPointerOrigin = wrist;
    const GesturePoint hit{o.SurfaceOrigin.X, o.SurfaceOrigin.Y + pointerY, o.SurfaceOrigin.Z};
    // Aimed from wrist to hit point and left at its natural length. Compensation requires the raw
    // ray to meet the pointer, so computing it from both keeps the observation valid.
    o.RawPointerDirection = G::Sub(hit, wrist);
    return Obs(o);
  };
  const GesturePoint wrist0{0, -0.3, 0.4};
  const auto s = PreviousStep(wrist0, body({}, wrist0, 0.0));

  // Head, viewport and hand move up together: the pointer stays put on the viewport.
  const GesturePoint up{0, 0.02, 0};
  const GesturePoint wristCarried = G::Add(wrist0, up);
  auto carried = FrameAt(wristCarried, up);
  // Wrist and hit point both rise by 0.02, so the ray keeps its direction (0, 0.3, 0.6) and the
  // pointer its place on the viewport, and no motion results.
  EXPECT_DOUBLE_EQ(CaptureY(s, carried, body(up, wristCarried, 0.0)), 0.0);

  // The hand rises 1 cm alone: its ray moves up the viewport, and that counts.
  const GesturePoint wristRaised{0, -0.29, 0.4};
  const double pointerY = 0.01;
  auto raised = FrameAt(wristRaised);
  const double motion = CaptureY(s, raised, body({}, wristRaised, pointerY));
  // Rules out that the comparison below passes because both values are zero.
  EXPECT_GT(motion, 0.0);
  GesturePoint delta;
  ASSERT_TRUE(G::TryCurrentPlanePointerDelta(body({}, wrist0, 0.0), body({}, wristRaised, pointerY), delta));
  // The expected value comes from TryCurrentPlanePointerDelta and not from a written number, tying
  // CaptureMotion to that function for compensated content.
  EXPECT_NEAR(motion, delta.Y, 1e-12);

  // Both observations must ask for compensation.
  EXPECT_FALSE(G::TryCurrentPlanePointerDelta(Obs(Viewport(0.0)), body({}, wrist0, 0.0), delta));
}

}  // namespace
}  // namespace oxu
