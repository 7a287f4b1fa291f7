/*
 * Turns tracking frames of two hands into scroll events. A contact becomes a candidate, travel
 * beyond a dead zone makes its hand the single owner, and later frames give deltas until the sweep
 * ends. Step filters each frame in a fixed order, from clock and freshness through observation,
 * geometry and pose to ownership, and hands a surviving candidate to Sweep. End and
 * InterruptInPlace put hands into rearm, which holds until a surface exit is confirmed. Results
 * are built in reused members, and Update and Interrupt return copies of them.
 */
#include "gestures/scroll/gesture_scroll_controller.h"

#include <algorithm>
#include <cmath>

#include "gestures/common/gesture_tolerances.h"
#include "gestures/common/gesture_validation.h"
#include "gestures/common/gesture_vector.h"
#include "platform/engine/base/errors.h"

namespace oxu {

namespace {

constexpr double kSlack = GestureTolerances::LimitSlack;
constexpr double kDelta = GestureTolerances::DeltaEpsilon;
// A cosine between unit vectors; it tolerates a turn of about 0.26 degrees.
constexpr double kAxisAgreement = 0.99999;
constexpr double kOrthogonality = 0.001;

// An absent key or one shorter than the prefix does not match.
bool StartsWith(const std::optional<std::string>& key, std::string_view prefix) {
  return key && key->compare(0, prefix.size(), prefix) == 0;
}

std::int32_t Sign(double v) { return v > 0.0 ? 1 : v < 0.0 ? -1 : 0; }

// Compares squares to avoid a root; a move of exactly the limit still passes.
bool Moved(const GesturePoint& a, const GesturePoint& b, double limit) {
  return a.DistanceSquared(b) > limit * limit;
}

}  // namespace

GesturePoint GestureScrollController::MotionBasis::Local(const GesturePoint& p) const noexcept {
  return {gv::Dot(p, Right), gv::Dot(p, Up), gv::Dot(p, Forward)};
}

// Undoes Local only while the three axes are perpendicular unit vectors, which HeadBasis and
// SurfaceBasis establish.
GesturePoint GestureScrollController::MotionBasis::World(const GesturePoint& l) const noexcept {
  return gv::Add(gv::Add(gv::Scale(Right, l.X), gv::Scale(Up, l.Y)), gv::Scale(Forward, l.Z));
}

GestureScrollController::GestureScrollController(std::optional<GestureScrollOptions> options)
    : options_(options.value_or(GestureScrollOptions())) {}

// Without an owner this is the hand updated last, unless only the other one has a candidate.
int GestureScrollController::ShownHand() const noexcept {
  if (owner_ >= 0) return owner_;
  int shown = lastHand_;
  if (!hands_[shown].Candidate && hands_[1 - shown].Candidate) shown = 1 - shown;
  return shown;
}

GestureScrollPhase GestureScrollController::Phase() const noexcept {
  if (owner_ >= 0) return GestureScrollPhase::Sweeping;
  const HandState& hand = hands_[ShownHand()];
  // Rearm is tested first, so a hand that must still leave the surface is not shown as a
  // candidate.
  return hand.Rearm       ? GestureScrollPhase::ReturnWait
         : hand.Candidate ? GestureScrollPhase::ContactCandidate
                          : GestureScrollPhase::Idle;
}

const std::optional<std::string>& GestureScrollController::ShownSource() const noexcept {
  return hands_[ShownHand()].Source;
}

GestureScrollSnapshot GestureScrollController::Snapshot() const {
  GestureScrollSnapshot s;
  FillSnapshot(s);
  return s;
}

// Reads the live state, so callers must fill the snapshot before or after their own changes
// depending on which moment the result should show.
void GestureScrollController::FillSnapshot(GestureScrollSnapshot& s) const {
  s.DirectionLocked = direction_;
  s.UsesSecondaryAxis = secondary_;
  // The largest travel reached in the sweep, which can exceed the current travel after a reversal.
  s.TravelMetres = peak_;
  s.Source = ShownSource();  // a kept snapshot's string keeps its storage
  s.Phase = Phase();
  if (owner_ >= 0) {
    s.Owner = OwnerHand(owner_);
    s.SuppressTap = s.SuppressAttach = true;
    return;
  }
  s.Owner.reset();
  s.SuppressTap = s.SuppressAttach = hands_[ShownHand()].Rearm;
}

GestureScrollResult& GestureScrollController::Ordinary(int hand, Kind kind, std::string_view reason, Forced forced) {
  // The sweep of either hand suppresses tap and attach for both.
  const bool suppress = owner_ >= 0 || hands_[hand].Rearm;
  // Each hand has one result slot, so the returned reference is overwritten by that hand's next
  // result.
  GestureScrollResult& r = results_[static_cast<std::size_t>(hand)];
  r.Kind = kind;
  r.Reason = reason;
  r.DeltaMetres = 0.0;
  r.Termination = Termination::None;
  r.SuppressTap = forced.Tap || suppress;
  r.SuppressAttach = forced.Attach || suppress;
  FillSnapshot(r.Snapshot);
  return r;
}

// Requires an owner, since owner_ indexes both arrays.
GestureScrollResult& GestureScrollController::End(Kind kind, std::string_view reason, Termination termination,
                                                  bool suppressAttach) {
  HandState& hand = hands_[owner_];
  GestureScrollResult& r = results_[static_cast<std::size_t>(owner_)];
  r.Kind = kind;
  r.Reason = reason;
  r.DeltaMetres = 0.0;
  r.Termination = termination;
  r.SuppressTap = true;
  r.SuppressAttach = suppressAttach;
  // Filled before the reset below, so the final result still reports the sweep's direction and
  // peak travel; owner and phase are then set to the state after the end.
  FillSnapshot(r.Snapshot);
  r.Snapshot.Owner.reset();
  r.Snapshot.Phase = GestureScrollPhase::ReturnWait;
  hand.Rearm = true;
  hand.ExitStarted.reset();
  hand.CooldownUntil = clock_ + options_.Get().CooldownSeconds;
  hand.Candidate = false;
  owner_ = -1;
  direction_ = 0;
  peak_ = 0.0;
  return r;
}

// A bad frame restarts the surface-exit timing and drops the hand's candidate. For the owner it
// ends the sweep and ignores forced; for another hand a Cancelled kind becomes None, because no
// sweep was cancelled.
GestureScrollResult& GestureScrollController::Invalid(int hand, Kind kind, std::string_view reason, Forced forced) {
  hands_[hand].ExitStarted.reset();
  if (hand == owner_) return End(kind, reason, Termination::AbnormalCancellation);
  hands_[hand].Candidate = false;
  return Ordinary(hand, kind == Kind::Rejected ? Kind::Rejected : Kind::None, reason, forced);
}

std::optional<GestureScrollController::MotionBasis> GestureScrollController::HeadBasis(const Fields& f) {
  if (!f.HeadForward || !f.HeadUp) return std::nullopt;
  const auto forward = gv::Unit(*f.HeadForward);
  const auto up0 = gv::Unit(*f.HeadUp);
  // The runtime hands over unit directions, so the perpendicularity check reads them as given.
  if (!forward || !up0 || std::abs(gv::Dot(*f.HeadForward, *f.HeadUp)) > kOrthogonality) return std::nullopt;
  const auto right = gv::Unit(gv::Cross(*up0, *forward));
  if (!right) return std::nullopt;
  // Recomputing up from the other two axes removes the small tilt that the perpendicularity check
  // lets through.
  const auto up = gv::Unit(gv::Cross(*forward, *right));
  if (!up) return std::nullopt;
  return MotionBasis{*right, *up, *forward};
}

// Builds the basis with its up along the scroll axis, so the surface can be compared between
// frames even while it turns.
std::optional<GestureScrollController::MotionBasis> GestureScrollController::SurfaceBasis(const Fields& f) {
  if (!f.SurfaceRight) return std::nullopt;
  const auto right = gv::Unit(*f.SurfaceRight);
  const auto axis = gv::Unit(f.SurfaceAxis);
  if (!right || !axis || std::abs(gv::Dot(*f.SurfaceRight, *axis)) > kOrthogonality) return std::nullopt;
  const auto forward = gv::Unit(gv::Cross(*right, *axis));
  if (!forward) return std::nullopt;
  const auto up = gv::Unit(gv::Cross(*forward, *right));
  if (!up) return std::nullopt;
  return MotionBasis{*right, *up, *forward};
}

bool GestureScrollController::WantsCompensation(const HandState& hand, const Fields& f) const {
  // A frame without contact falls back on the source the hand already holds.
  const auto& source = f.ContactSource ? f.ContactSource : hand.Source;
  // One direction is enough to ask for compensation; Step then rejects the frame unless both bases
  // can be built, so partial data does not silently select the rigid method.
  return StartsWith(source, "content:") && (f.HeadForward || f.HeadUp || f.SurfaceRight);
}

// Measures the whole travel since the start point, once relative to the surface and once to the
// head, and adds the offset saved by Rebase. If the hand moved 0.05 along the axis, the surface
// 0.01 and the head 0.02, gv::Agree receives 0.04 and 0.03.
double GestureScrollController::RigidTravel(const HandState& hand, const GesturePoint& axis, double offset,
                                            const GesturePoint& motion, const GesturePoint& head,
                                            const GesturePoint& surface) {
  const GesturePoint m = gv::Sub(motion, hand.MotionStart);
  const double surfaceRelative = gv::Dot(gv::Sub(m, gv::Sub(surface, hand.SurfaceStart)), axis);
  const double headRelative = gv::Dot(gv::Sub(m, gv::Sub(head, hand.HeadStart)), axis);
  return gv::Agree(surfaceRelative, headRelative) + offset;
}

// Covers one frame only, and also passes the raw movement to gv::Agree beside the two relative
// ones.
double GestureScrollController::RigidIncrement(const HandState& hand, const GesturePoint& axis, const Fields& f,
                                               const GesturePoint& motion) {
  const GesturePoint dm = gv::Sub(motion, hand.PreviousMotion);
  const double raw = gv::Dot(dm, axis);
  const double surfaceRelative = gv::Dot(gv::Sub(dm, gv::Sub(f.SurfaceOrigin, hand.PreviousSurface)), axis);
  const double headRelative = gv::Dot(gv::Sub(dm, gv::Sub(f.HeadPosition, hand.PreviousHead)), axis);
  return gv::Agree(raw, surfaceRelative, headRelative);
}

// Relies on Step having confirmed that HeadBasis succeeds for this frame, as its result is
// dereferenced unchecked.
double GestureScrollController::CompensatedIncrement(const HandState& hand, const GesturePoint& axis,
                                                     const Fields& f, const GesturePoint& motion) {
  // Where the previous motion point would be had it moved rigidly with the head.
  const auto current = HeadBasis(f);
  const GesturePoint local = hand.PreviousHeadBasis.Local(gv::Sub(hand.PreviousMotion, hand.PreviousHead));
  const GesturePoint carried = gv::Add(f.HeadPosition, current->World(local));
  const double raw = gv::Dot(gv::Sub(motion, hand.PreviousMotion), axis);
  const double headRelative = gv::Dot(gv::Sub(motion, carried), axis);
  // Both views must show movement. A still hand during a head turn has no raw movement, and a hand
  // carried along by the head has none relative to it; neither may scroll.
  if (std::abs(raw) <= kDelta || std::abs(headRelative) <= kDelta) return 0.0;
  return gv::Agree(raw, headRelative);
}

// Call only after the frame's increments have been computed, since they read the values replaced
// here.
void GestureScrollController::UpdatePrevious(HandState& hand, const Fields& f, const GesturePoint& motion) {
  hand.PreviousWrist = f.RawWrist;
  hand.PreviousMotion = motion;
  hand.PreviousHead = f.HeadPosition;
  hand.PreviousSurface = f.SurfaceOrigin;
  if (hand.Compensated) {
    hand.PreviousHeadBasis = *HeadBasis(f);
    hand.PreviousSurfaceBasis = *SurfaceBasis(f);
  }
}

// Makes the current point the new reference. With keepTravel a running sweep goes on from its
// travel so far; without it, travel starts again at 0.
void GestureScrollController::Rebase(HandState& hand, const Fields& f, const GesturePoint& motion, bool keepTravel) {
  if (hand.Compensated) {
    if (!keepTravel) hand.MainCompensatedTravel = hand.SecondaryCompensatedTravel = 0.0;
    hand.Axis = *gv::Unit(f.SurfaceAxis);
    if (hand.HasSecondary) hand.SecondaryAxis = *gv::Unit(*f.SecondarySurfaceAxis);
  }
  if (keepTravel) {
    // Continue from the travel reached at the previous frame, so the new point causes no jump.
    const double main = RigidTravel(hand, hand.Axis, hand.MainTravelOffset, hand.PreviousMotion, hand.PreviousHead,
                                    hand.PreviousSurface);
    const double second = hand.HasSecondary ? RigidTravel(hand, hand.SecondaryAxis, hand.SecondaryTravelOffset,
                                                          hand.PreviousMotion, hand.PreviousHead, hand.PreviousSurface)
                                            : 0.0;
    hand.MainTravelOffset = main;
    hand.SecondaryTravelOffset = second;
  } else {
    hand.MainTravelOffset = hand.SecondaryTravelOffset = 0.0;
  }
  hand.MotionIdentity = *f.MotionPointIdentity;
  hand.MotionStart = motion;
  hand.HeadStart = f.HeadPosition;
  hand.SurfaceStart = f.SurfaceOrigin;
  UpdatePrevious(hand, f, motion);
}

void GestureScrollController::BeginCandidate(HandState& hand, const Fields& f, const GesturePoint& motion) {
  hand.Candidate = true;
  hand.Source = f.ContactSource;
  hand.Geometry = f.SourceGeometryEpoch;
  // Compensated and HasSecondary must be set before Rebase, which uses them to decide which bases
  // and axes to store.
  hand.Compensated = WantsCompensation(hand, f);
  hand.Axis = *gv::Unit(f.SurfaceAxis);
  hand.HasSecondary = f.SecondarySurfaceAxis.has_value();
  if (hand.HasSecondary) hand.SecondaryAxis = *gv::Unit(*f.SecondarySurfaceAxis);
  Rebase(hand, f, motion, false);
}

GestureScrollResult GestureScrollController::Update(const GestureScrollFrame& frame) {
  return Update(frame, frame.Time());
}

GestureScrollResult GestureScrollController::Update(const GestureScrollFrame& frame, double now) {
  return Step(frame, now);
}

const GestureScrollResult& GestureScrollController::Step(const GestureScrollFrame& frame, double now) {
  // Thrown before any state changes, so the controller stays usable with the next valid time.
  if (!IsValidTime(now)) throw engine::ArgumentOutOfRangeException("now");
  const Fields& f = frame.Get();
  const auto& o = options_.Get();
  const int index = HandIndex(f.Hand);
  HandState& hand = hands_[index];
  // An equal time is accepted, so both hands can be updated with the same now. A regressed or
  // stale frame is turned away without touching a running sweep.
  if (now < clock_) return Ordinary(index, Kind::Rejected, "CLOCK_REGRESSED");
  clock_ = now;
  if (IsStaleFrame(hand.HasSample, hand.Sequence, hand.Time, f.Sequence, f.Time)) {
    return Ordinary(index, Kind::Rejected, "STALE_TRACKING_SAMPLE");
  }
  // Unlike a stale frame, an expired one ends the owner's sweep. It returns before the sample is
  // recorded, so the next gap is measured from the last recorded frame.
  if (IsExpiredFrame(f.Time, now, o.MaximumSampleAgeSeconds)) {
    return Invalid(index, Kind::Rejected, "EXPIRED_FRAME");
  }
  // Must be computed before the sample time below is overwritten.
  const bool gap = IsObservationGap(hand.HasSample, hand.Time, f.Time, o.MaximumFrameGapSeconds);
  hand.HasSample = true;
  hand.Sequence = f.Sequence;
  hand.Time = f.Time;
  lastHand_ = index;

  // Zero stands for no revision seen yet, so the first frame adopts its revision without an
  // interrupt.
  if (revision_ == 0) {
    revision_ = f.WorkspaceRevision;
  } else if (f.WorkspaceRevision != revision_) {
    revision_ = f.WorkspaceRevision;
    // A new revision affects both hands, not just the one in this frame.
    return InterruptInPlace("WORKSPACE_REVISION_CHANGED");
  }

  const GesturePoint& motion = frame.RawMotionPoint();
  // Tested after the sample is recorded, so one gap costs one frame and the next is compared with
  // this time.
  if (gap) return Invalid(index, Kind::Cancelled, "OBSERVATION_GAP");
  if (f.Reliability != HandTrackingReliability::Reliable) return Invalid(index, Kind::Cancelled, "TRACKING_UNRELIABLE");
  if (!f.ContactObservationValid) return Invalid(index, Kind::Cancelled, "CONTACT_NOT_OBSERVED");
  if (!f.PoseObservationValid) return Invalid(index, Kind::Cancelled, "POSE_NOT_OBSERVED");
  if (!f.FrameStable) return Invalid(index, Kind::Cancelled, "REFERENCE_UNSTABLE");
  if (f.Blocked) return Invalid(index, Kind::Cancelled, "INPUT_BLOCKED", {true, true});
  const bool geometry = f.RawWrist.IsFinite() && motion.IsFinite() && f.HeadPosition.IsFinite() &&
                        f.SurfaceOrigin.IsFinite() && gv::IsValidAxis(f.SurfaceAxis) &&
                        (!f.SecondarySurfaceAxis || gv::IsValidAxis(*f.SecondarySurfaceAxis));
  if (!geometry) return Invalid(index, Kind::Rejected, "INVALID_GEOMETRY");
  const bool compensate = WantsCompensation(hand, f);
  // Later code dereferences both bases without a check and depends on this test.
  if (compensate && (!HeadBasis(f) || !SurfaceBasis(f))) {
    return Invalid(index, Kind::Rejected, "INVALID_MOTION_REFERENCE");
  }
  // A pose conflicts when palm and fist are both reported, or when either is reported while the
  // pose is unknown. Only the unknown case forces both suppressions.
  if ((f.OpenPalm && (f.ClosedFist || !f.GesturePoseKnown)) || (f.ClosedFist && !f.GesturePoseKnown)) {
    const bool unknown = !f.GesturePoseKnown;
    return Invalid(index, Kind::Rejected, "CONFLICTING_HAND_POSE", {unknown, unknown});
  }
  if (!f.CapturedSourceValid) return Invalid(index, Kind::Cancelled, "SOURCE_INVALID");

  if (f.AttachTimingOwned) {
    hand.ExitStarted.reset();
    if (index == owner_) {
      return End(Kind::Cancelled, "ATTACH_TIMING_OWNS_HAND", Termination::AbnormalCancellation, !f.GesturePoseKnown);
    }
    ForgetContact(hand);
    auto& r = Ordinary(index, Kind::None, "ATTACH_TIMING_OWNS_HAND", {true, false});
    // Replaces the value from Ordinary, which would suppress attach during rearm or the other
    // hand's sweep; here only an unknown pose may do so.
    r.SuppressAttach = !f.GesturePoseKnown;
    return r;
  }

  // Comes before any candidate handling, so the contact left over from a finished sweep cannot
  // start another one. The frame that confirms the exit only reports Rearmed.
  if (hand.Rearm) {
    if (ExitRearmElapsed(hand.ExitStarted, f.ContactSource.has_value(), f.Time, o.ExitStableSeconds,
                         hand.CooldownUntil)) {
      hand.Source.reset();
      hand.Rearm = false;
      hand.ExitStarted.reset();
      return Ordinary(index, Kind::Rearmed, "SURFACE_EXIT_CONFIRMED", {false, !f.GesturePoseKnown});
    }
    return Ordinary(index, Kind::None, "RETURN_REQUIRES_SURFACE_EXIT");
  }

  const bool isOwner = index == owner_;
  if (owner_ >= 0 && !isOwner) {
    // The waiting hand loses its candidate and has to build up its travel from 0 once the sweep is
    // over.
    hand.Candidate = false;
    return Ordinary(index, Kind::None, "SCROLL_OWNER_BUSY");
  }
  // An unknown pose blocks only a hand that is not sweeping; the owner continues through it, as it
  // does through an open palm below. A closed fist stops either.
  if (!isOwner && !f.GesturePoseKnown) {
    ForgetContact(hand);
    return Ordinary(index, Kind::None, "GESTURE_POSE_UNKNOWN", {true, true});
  }
  if (f.ClosedFist) return Invalid(index, Kind::Cancelled, "CLOSED_FIST");
  if (f.OpenPalm && !isOwner) {
    ForgetContact(hand);
    return Ordinary(index, Kind::None, "OPEN_PALM_RESERVED_FOR_ATTACH");
  }
  if (isOwner) {
    // Tested before the missing contact, so a frame with both is reported as a cancellation and
    // not as a reliable surface exit.
    if (f.SourceGeometryEpoch != hand.Geometry) {
      return End(Kind::Cancelled, "SOURCE_OR_GEOMETRY_CHANGED", Termination::AbnormalCancellation);
    }
    if (!f.ContactSource) return End(Kind::Ended, "CONTACT_LEFT_SURFACE", Termination::ReliableSurfaceExit);
  } else if (!f.ContactSource) {
    ForgetContact(hand);
    return Ordinary(index, Kind::None, "NO_CONTACT");
  }

  if (hand.Candidate) {
    if (f.ContactSource != hand.Source || f.SourceGeometryEpoch != hand.Geometry) {
      if (isOwner) return End(Kind::Cancelled, "SOURCE_OR_GEOMETRY_CHANGED", Termination::AbnormalCancellation);
      // Nothing has scrolled yet, so moving to another source just starts a new candidate there,
      // while the owner is cancelled.
      BeginCandidate(hand, f, motion);
      return Ordinary(index, Kind::None, "CONTACT_CANDIDATE");
    }
    return Sweep(index, f, motion);
  }
  BeginCandidate(hand, f, motion);
  return Ordinary(index, Kind::None, "CONTACT_CANDIDATE");
}

// Handles the frames after a candidate's first. Until the hand owns the scroll it measures travel
// against the dead zone; afterwards it produces deltas, by one rule for picker sources and another
// for the rest.
GestureScrollResult& GestureScrollController::Sweep(int index, const Fields& f, const GesturePoint& motion) {
  const auto& o = options_.Get();
  HandState& hand = hands_[index];
  const bool isOwner = index == owner_;
  // The two methods keep separate travel totals, so a switch in the middle of a contact cannot be
  // carried over.
  if (WantsCompensation(hand, f) != hand.Compensated) return Invalid(index, Kind::Cancelled, "MOTION_REFERENCE_CHANGED");
  const auto axis = *gv::Unit(f.SurfaceAxis);
  const auto second = f.SecondarySurfaceAxis ? gv::Unit(*f.SecondarySurfaceAxis) : std::nullopt;
  bool axesKept = second.has_value() == hand.HasSecondary;
  if (axesKept && !hand.Compensated) {
    axesKept = gv::Dot(axis, hand.Axis) >= kAxisAgreement && (!second || gv::Dot(*second, hand.SecondaryAxis) >= kAxisAgreement);
  } else if (axesKept && second) {
    // A compensated surface may turn in space, so the secondary axis is compared within the
    // surface's own basis: turning both together passes, while a change between them cancels.
    const auto surface = *SurfaceBasis(f);
    axesKept = gv::Dot(hand.PreviousSurfaceBasis.Local(hand.SecondaryAxis), surface.Local(*second)) >= kAxisAgreement;
  }
  if (!axesKept) return Invalid(index, Kind::Cancelled, "SURFACE_AXIS_CHANGED");
  // Checked before the identity change below, so a wrist jump is caught even on a frame where the
  // motion point switches.
  if (Moved(f.RawWrist, hand.PreviousWrist, o.MaximumFrameTravelMetres)) {
    return Invalid(index, Kind::Cancelled, "HAND_SAMPLE_JUMP");
  }
  if (*f.MotionPointIdentity != hand.MotionIdentity) {
    // Positions of two different points cannot be subtracted, so this frame gives no delta. The
    // owner keeps its travel, while a candidate starts over.
    Rebase(hand, f, motion, isOwner);
    return Ordinary(index, Kind::None, "MOTION_POINT_CHANGED");
  }
  if (Moved(motion, hand.PreviousMotion, o.MaximumFrameTravelMetres)) {
    return Invalid(index, Kind::Cancelled, "MOTION_POINT_SAMPLE_JUMP");
  }

  double mainTravel = 0.0, secondTravel = 0.0, mainStep = 0.0, secondStep = 0.0;
  if (hand.Compensated) {
    const double threshold = o.MinimumDeltaMetres + kDelta;
    mainStep = CompensatedIncrement(hand, axis, f, motion);
    // Tiny steps are dropped before they are summed, so jitter cannot add up to the dead zone.
    if (std::abs(mainStep) <= threshold) mainStep = 0.0;
    if (second) {
      secondStep = CompensatedIncrement(hand, *second, f, motion);
      if (std::abs(secondStep) <= threshold) secondStep = 0.0;
    }
    hand.MainCompensatedTravel += mainStep;
    hand.SecondaryCompensatedTravel += secondStep;
    hand.Axis = axis;
    if (second) hand.SecondaryAxis = *second;
    mainTravel = hand.MainCompensatedTravel;
    secondTravel = hand.SecondaryCompensatedTravel;
  } else {
    // Computed afresh from the start point, so slow movement counts in full, unlike in the
    // compensated sum.
    mainTravel = RigidTravel(hand, hand.Axis, hand.MainTravelOffset, motion, f.HeadPosition, f.SurfaceOrigin);
    if (second) {
      secondTravel = RigidTravel(hand, hand.SecondaryAxis, hand.SecondaryTravelOffset, motion, f.HeadPosition,
                                 f.SurfaceOrigin);
    }
  }

  const bool picker = StartsWith(hand.Source, "picker:");
  if (!isOwner) {
    UpdatePrevious(hand, f, motion);
    // A tie goes to the main axis. The choice is stored when the sweep starts and is not made
    // again during it.
    const bool useSecondary = second && std::abs(secondTravel) > std::abs(mainTravel);
    const double travel = useSecondary ? secondTravel : mainTravel;
    const double deadZone = picker ? o.PickerStartDistanceMetres : o.StartDistanceMetres;
    if (std::abs(travel) + kSlack < deadZone) return Ordinary(index, Kind::None, "BELOW_SCROLL_DEADZONE");
    // Ownership and direction are set before Ordinary is called, so the Started result already
    // shows the sweep and its suppressions.
    owner_ = index;
    secondary_ = useSecondary;
    direction_ = Sign(travel);
    peak_ = std::abs(travel);
    auto& r = Ordinary(index, Kind::Started, "NATURAL_SWEEP");
    // Only the part beyond the dead zone scrolls, which avoids a jump at the start: with a dead
    // zone of 0.02, a travel of -0.025 gives -0.005.
    r.DeltaMetres = std::max(0.0, std::abs(travel) - deadZone) * direction_;
    return r;
  }

  const double locked = secondary_ ? secondTravel : mainTravel;
  if (picker) {
    UpdatePrevious(hand, f, motion);
    // Positive means onward in the direction locked at the start, whichever sign that had.
    const double v = locked * direction_;
    // Measured from the furthest point, not from the last frame, so a slow retreat also ends the
    // sweep. With a limit of 0.01 and a peak of 0.06, a travel of 0.045 ends it.
    if (peak_ - v > o.ReverseDistanceMetres + kSlack) {
      return End(Kind::Ended, "RETURN_MOTION", Termination::ReliableReturn);
    }
    // Picker scrolling only ever advances.
    const double gain = std::max(0.0, v - peak_);
    // Ground regained after a small retreat is not counted twice: from a peak of 0.06, back to
    // 0.055 and on to 0.062, only 0.002 is reported.
    peak_ = std::max(peak_, v);
    if (gain <= kSlack) return Ordinary(index, Kind::None, "SWEEP_PAUSED");
    auto& r = Ordinary(index, Kind::Delta, "NATURAL_SWEEP");
    r.DeltaMetres = gain * direction_;
    return r;
  }

  double delta = 0.0;
  if (hand.Compensated) {
    delta = secondary_ ? secondStep : mainStep;
  } else {
    // Uses the movement of this frame alone, so content can scroll back and forth in one sweep
    // without passing the dead zone again.
    delta = RigidIncrement(hand, secondary_ ? hand.SecondaryAxis : hand.Axis, f, motion);
  }
  UpdatePrevious(hand, f, motion);
  // The previous points have already advanced, so a movement dropped here is not carried into the
  // next frame.
  if (std::abs(delta) <= o.MinimumDeltaMetres + kDelta) {
    return Ordinary(index, Kind::None, std::abs(delta) <= kDelta ? "SWEEP_PAUSED" : "SWEEP_MICRO_MOTION");
  }
  // Follows each delta, whereas a picker sweep keeps its first direction.
  direction_ = Sign(delta);
  peak_ = std::max(peak_, std::abs(locked));
  auto& r = Ordinary(index, Kind::Delta, "NATURAL_SWEEP");
  r.DeltaMetres = delta;
  return r;
}

GestureScrollResult GestureScrollController::Interrupt(std::optional<std::string_view> reason) {
  return InterruptInPlace(reason);
}

// Puts every hand that had a candidate or a sweep into rearm, so a contact already on the surface
// cannot resume after the interruption.
GestureScrollResult& GestureScrollController::InterruptInPlace(std::optional<std::string_view> reason) {
  const std::string_view why = reason.value_or("CONTEXT_CHANGED");
  GestureScrollResult& r = interrupted_;
  FillSnapshot(r.Snapshot);  // the state before the interruption
  const int formerOwner = owner_;
  for (int i = 0; i < 2; ++i) {
    HandState& hand = hands_[i];
    if (hand.Candidate || i == owner_) hand.Rearm = true;
    // An interrupted sweep is an abnormal end like any other: its hand waits out the cooldown too.
    if (i == owner_) hand.CooldownUntil = clock_ + options_.Get().CooldownSeconds;
    hand.ExitStarted.reset();
    hand.Candidate = false;
  }
  owner_ = -1;
  direction_ = 0;
  peak_ = 0.0;
  // Copies the text because the result only views it and the caller's string may be gone sooner;
  // the next interrupt overwrites it.
  interruptReason_.assign(why);
  r.Kind = Kind::None;
  r.Reason = interruptReason_;
  r.DeltaMetres = 0.0;
  r.Termination = Termination::None;
  r.Snapshot.Owner.reset();
  // Only a running sweep is reported as Cancelled; otherwise the kind stays None and the flags
  // follow the hand updated last.
  if (formerOwner >= 0) {
    r.Kind = Kind::Cancelled;
    r.Termination = Termination::AbnormalCancellation;
    r.SuppressTap = r.SuppressAttach = true;
    r.Snapshot.Phase = GestureScrollPhase::ReturnWait;
  } else {
    const bool rearm = hands_[lastHand_].Rearm;
    r.SuppressTap = r.SuppressAttach = rearm;
    r.Snapshot.Phase = rearm ? GestureScrollPhase::ReturnWait : GestureScrollPhase::Idle;
  }
  // The snapshot was filled before the interruption, so its flags have to be brought into line
  // with the result.
  r.Snapshot.SuppressTap = r.SuppressTap;
  r.Snapshot.SuppressAttach = r.SuppressAttach;
  return r;
}

}  // namespace oxu
