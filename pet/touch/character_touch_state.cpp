/*
 * Turns timed samples of two hands into at most one running reaction. Consume advances the clock
 * and runs the timers, then checks the frame, steps both hands and lets Resolve continue, hand
 * over, upgrade or start a reaction. Hands are debounced and measured on the frame's sample time,
 * while reactions are timed on the caller's current time; either may stand still but not go back.
 * Tick runs the timers alone, so a reaction also ends when no frames arrive.
 */
#include "pet/touch/character_touch_state.h"

#include <cmath>
#include <limits>

#include "platform/engine/base/errors.h"

namespace oxu {
namespace {

// Accumulated times and distances are sums of many small steps; their threshold comparisons allow
// this much rounding.
constexpr double kAccumulationTolerance = 1e-7;

constexpr CharacterTouchHand HandAt(int index) noexcept {
  return index == 0 ? CharacterTouchHand::Left : CharacterTouchHand::Right;
}

}  // namespace

void CharacterTouchState::Hand::Clear(bool block) noexcept {
  // Must read the old zone before it is cleared: a hand that was on a zone reports Exit, and its
  // next step turns that into None.
  phase = zone != CharacterTouchZone::None ? CharacterTouchPhase::Exit : CharacterTouchPhase::None;
  zone = CharacterTouchZone::None;
  candidate = CharacterTouchZone::None;
  entered = false;
  strokeBegan = false;
  stroke = false;
  hasPoint = false;
  distance = 0.0;
  movingSeconds = 0.0;
  blocked = block;
}

void CharacterTouchState::Hand::ExpireStroke(double time, const CharacterTouchSettings& settings) noexcept {
  // Also drops the partial path of a stroke that has not begun, so short movements split by long
  // rests do not add up. With a pause of 0.25 and the last movement at 1.00, the stroke survives
  // at 1.25 and is gone at 1.26.
  if (time - lastMovement > settings.strokePauseSeconds) {
    stroke = false;
    distance = 0.0;
    movingSeconds = 0.0;
  }
}

void CharacterTouchState::Hand::Step(const CharacterTouchSample& sample, double time,
                                     const CharacterTouchSettings& settings) noexcept {
  entered = false;
  strokeBegan = false;
  phase = zone != CharacterTouchZone::None ? CharacterTouchPhase::Stay : CharacterTouchPhase::None;
  // A lost hand leaves its zone at once, without the exit debounce, and is blocked.
  if (!sample.Reliable || !sample.OwnershipGranted || !sample.SurfacePoint.IsFinite()) {
    Clear(true);
    return;
  }
  // Only a reliable, granted sample with a finite point gets this far, so lost tracking cannot
  // pass for lifting off.
  if (blocked) {
    // Lifting off unblocks; the hand counts again from its next frame.
    if (!sample.HeadContact && !sample.BodyContact) blocked = false;
    return;
  }
  const CharacterTouchZone seen = sample.Zone();
  // Each change of the seen zone restarts the debounce. With 0.04 to enter, a head first seen at
  // 2.00 is not entered at 2.02 but is at 2.04; a glimpse of no zone between them starts the wait
  // again.
  if (seen != candidate) {
    candidate = seen;
    candidateAt = time;
  }
  if (seen != zone) {
    const double debounce = seen != CharacterTouchZone::None ? settings.enterSeconds : settings.exitSeconds;
    if (time - candidateAt + kAccumulationTolerance >= debounce) ChangeZone(seen, time);
  }
  // While a change is still being debounced the last point is dropped, so the way across the gap
  // is not measured, but a running stroke lasts until its pause expires.
  if (seen != CharacterTouchZone::Head || zone != CharacterTouchZone::Head) {
    hasPoint = false;
    ExpireStroke(time, settings);
    return;
  }
  // Expiring first makes movement after a long rest start from zero. The new point is stored only
  // after the step from the old one is measured.
  ExpireStroke(time, settings);
  MeasureStroke(sample, time, settings);
  point = sample.SurfacePoint;
  pointAt = time;
  hasPoint = true;
}

// A direct change between head and body is an entry into the new zone.
void CharacterTouchState::Hand::ChangeZone(CharacterTouchZone next, double time) noexcept {
  zone = next;
  entered = next != CharacterTouchZone::None;
  phase = entered ? CharacterTouchPhase::Enter : CharacterTouchPhase::Exit;
  stroke = false;
  hasPoint = false;
  distance = 0.0;
  movingSeconds = 0.0;
  if (next == CharacterTouchZone::Head) lastMovement = time;
}

void CharacterTouchState::Hand::MeasureStroke(const CharacterTouchSample& sample, double time,
                                              const CharacterTouchSettings& settings) noexcept {
  // Two accepted frames may share a sample time, which would divide by zero below.
  if (!hasPoint || !(time > pointAt)) return;
  const double step = CharacterTouchPoint::Distance(sample.SurfacePoint, point);
  const double seconds = time - pointAt;
  const double speed = step / seconds;
  // At 0.004 m per 0.02 s the speed is 0.2 and counts. With the default limits the path suffices
  // at the seventh step (0.028 m), but the stroke begins at the tenth, when 0.2 s have been
  // gathered. An infinite speed from an overflowed distance fails here and is handled as a jump.
  if (std::isfinite(speed) && speed >= settings.strokeMinimumSpeed && speed <= settings.strokeMaximumSpeed) {
    lastMovement = time;
    distance += step;
    movingSeconds += seconds;
    if (!stroke && distance + kAccumulationTolerance >= settings.strokeDistanceMetres &&
        movingSeconds + kAccumulationTolerance >= settings.strokeMinimumSeconds) {
      strokeBegan = true;
      stroke = true;
    }
  } else if (speed > settings.strokeMaximumSpeed) {
    // A jump (a lost and re-found fingertip) is no stroke.
    stroke = false;
    distance = 0.0;
    movingSeconds = 0.0;
  }
  // A slower step is a resting finger: nothing changes, and the stroke expires after the pause.
}

// Clocks at minus infinity let any finite first time pass. The hands start unblocked, unlike after
// Interrupt, so a finger already on the pet can enter.
CharacterTouchState::CharacterTouchState(const CharacterTouchSettings& settings)
    : settings_(settings.Copy()),
      lastSample_(-std::numeric_limits<double>::infinity()),
      now_(-std::numeric_limits<double>::infinity()) {
  settings_.Validate();
  hands_[0].Clear(false);
  hands_[1].Clear(false);
}

bool CharacterTouchState::HasContact() const noexcept {
  return hands_[0].zone != CharacterTouchZone::None || hands_[1].zone != CharacterTouchZone::None;
}

// Throws for None, which `owner_` holds when no reaction runs, so ContinueReaction must be called
// only during one.
int CharacterTouchState::IndexOf(CharacterTouchHand hand) {
  if (hand != CharacterTouchHand::Left && hand != CharacterTouchHand::Right) {
    throw engine::ArgumentOutOfRangeException("hand");
  }
  return static_cast<int>(hand);
}

CharacterTouchZone CharacterTouchState::Zone(CharacterTouchHand hand) const { return hands_[IndexOf(hand)].zone; }
CharacterTouchPhase CharacterTouchState::Phase(CharacterTouchHand hand) const { return hands_[IndexOf(hand)].phase; }
bool CharacterTouchState::RequiresRelease(CharacterTouchHand hand) const { return hands_[IndexOf(hand)].blocked; }
const CharacterTouchState::Hand& CharacterTouchState::HandState(CharacterTouchHand hand) const {
  return hands_[IndexOf(hand)];
}

bool CharacterTouchState::AcceptTime(double currentTime) noexcept {
  if (!std::isfinite(currentTime) || currentTime < now_) return false;
  now_ = currentTime;
  return true;
}

bool CharacterTouchState::AcceptFrame(const CharacterTouchFrame& frame) const noexcept {
  if (frame.Sequence < 0 || frame.Sequence <= lastSequence_) return false;
  const double sampledAt = frame.SampledAt;
  if (!std::isfinite(sampledAt) || sampledAt < lastSample_ || sampledAt > now_) return false;
  // A frame exactly as old as the limit is still accepted.
  return !(now_ - sampledAt > settings_.maximumSampleAgeSeconds);
}

bool CharacterTouchState::Consume(const CharacterTouchFrame& frame, double currentTime) {
  if (!AcceptTime(currentTime)) return false;
  // Runs before the frame is looked at, so a gap that is too long blocks both hands first. With a
  // limit of 0.15, a frame consumed 0.2 s after the last sample ends the reaction as stale, and
  // its touch does not count until the finger lifts.
  RunTimers();
  // A refused frame leaves the last sample time alone and so does not put off staleness, though
  // the clock has moved on.
  if (!AcceptFrame(frame)) return false;
  lastSequence_ = frame.Sequence;
  hasSample_ = true;
  lastSample_ = frame.SampledAt;
  if (!frame.Available) {
    Interrupt(CharacterTouchEnd::Interrupted);
    return true;
  }
  hands_[0].Step(frame.Left, frame.SampledAt, settings_);
  hands_[1].Step(frame.Right, frame.SampledAt, settings_);
  Resolve();
  return true;
}

void CharacterTouchState::Tick(double currentTime) {
  if (AcceptTime(currentTime)) RunTimers();
}

void CharacterTouchState::RunTimers() {
  // Tested first, so a reaction that is both stale and due to complete ends as Stale.
  if (hasSample_ && now_ - lastSample_ > settings_.maximumSampleAgeSeconds) {
    Interrupt(CharacterTouchEnd::Stale);
    return;
  }
  const double running = now_ - reactionAt_;
  if ((reaction_ == CharacterTouchReaction::BodyTap && running >= settings_.bodyTapSeconds) ||
      (reaction_ == CharacterTouchReaction::HeadPat && running >= settings_.headPatSeconds)) {
    End(CharacterTouchEnd::Completed);
    return;
  }
  if (reaction_ == CharacterTouchReaction::HeadStroke) {
    hands_[0].ExpireStroke(now_, settings_);
    hands_[1].ExpireStroke(now_, settings_);
    if (!hands_[0].Strokes() && !hands_[1].Strokes()) End(CharacterTouchEnd::Released);
  }
}

void CharacterTouchState::Resolve() {
  // False means the reaction has just ended, so an entry in this same frame can start the next
  // one.
  if (reaction_ != CharacterTouchReaction::None && ContinueReaction()) return;
  StartReaction();
}

bool CharacterTouchState::ContinueReaction() {
  const CharacterTouchZone reactionZone =
      reaction_ == CharacterTouchReaction::BodyTap ? CharacterTouchZone::Body : CharacterTouchZone::Head;
  const int ownerIndex = IndexOf(owner_);
  const Hand& owner = hands_[ownerIndex];
  const Hand& other = hands_[1 - ownerIndex];
  if (owner.blocked) {
    if (other.blocked || other.zone != reactionZone ||
        (reaction_ == CharacterTouchReaction::HeadStroke && !other.Strokes())) {
      End(CharacterTouchEnd::Unreliable);
      return false;
    }
    owner_ = HandAt(1 - ownerIndex);  // a hand-over keeps the token
  } else if (owner.zone == CharacterTouchZone::None && other.zone == reactionZone) {
    // If the other hand is elsewhere, the lifted hand stays owner and a pat or tap runs out its
    // time.
    owner_ = HandAt(1 - ownerIndex);
  }
  // Read again because the owner may have changed above; `owner` and `other` still name the old
  // roles.
  const int current = IndexOf(owner_);
  const bool anyStrokes = hands_[0].Strokes() || hands_[1].Strokes();
  if (reaction_ == CharacterTouchReaction::HeadPat && anyStrokes) {
    // The upgrade is a fresh start with a new generation, so the pat's token can no longer
    // complete it.
    Start(CharacterTouchReaction::HeadStroke, hands_[current].Strokes() ? current : 1 - current);
    return true;
  }
  if (reaction_ == CharacterTouchReaction::HeadStroke) {
    if (!anyStrokes) {
      End(CharacterTouchEnd::Released);
      return false;
    }
    if (!hands_[current].Strokes()) owner_ = HandAt(1 - current);
  }
  // No new reaction while a pat or tap runs, except the upgrade to a stroke.
  return true;
}

// Stroke goes before pat and pat before tap, and left before right within each. If the left hand
// enters the body as the right enters the head, the right one's pat starts. The flags last one
// step, so a resting finger does not repeat its pat.
void CharacterTouchState::StartReaction() {
  for (int i = 0; i < 2; ++i) {
    if (hands_[i].strokeBegan) return Start(CharacterTouchReaction::HeadStroke, i);
  }
  for (int i = 0; i < 2; ++i) {
    if (hands_[i].entered && hands_[i].zone == CharacterTouchZone::Head) return Start(CharacterTouchReaction::HeadPat, i);
  }
  for (int i = 0; i < 2; ++i) {
    if (hands_[i].entered && hands_[i].zone == CharacterTouchZone::Body) return Start(CharacterTouchReaction::BodyTap, i);
  }
}

void CharacterTouchState::Start(CharacterTouchReaction reaction, int owner) noexcept {
  reaction_ = reaction;
  owner_ = HandAt(owner);
  endReason_ = CharacterTouchEnd::None;
  reactionAt_ = now_;
  ++generation_;
}

// The generation keeps its value, so the ended reaction's token stays recognisable as the last one.
void CharacterTouchState::End(CharacterTouchEnd reason) noexcept {
  endReason_ = reason;
  reaction_ = CharacterTouchReaction::None;
  owner_ = CharacterTouchHand::None;
}

bool CharacterTouchState::Complete(CharacterTouchToken token) {
  // The first test is needed because an ended reaction's token still matches the generation.
  if (reaction_ == CharacterTouchReaction::None || token.Generation != generation_) return false;
  End(CharacterTouchEnd::Completed);
  return true;
}

void CharacterTouchState::Interrupt(CharacterTouchEnd reason) {
  hands_[0].Clear(true);
  hands_[1].Clear(true);
  // Keeps RunTimers from reporting staleness again until an available frame is accepted.
  hasSample_ = false;
  End(reason);
}

void CharacterTouchState::SetOneShotDurations(float headPatSeconds, float bodyTapSeconds) {
  CharacterTouchSettings next = settings_.Copy();
  next.headPatSeconds = headPatSeconds;
  next.bodyTapSeconds = bodyTapSeconds;
  // Validating the copy means a throw leaves the old settings in force. New durations also apply
  // to a running reaction at the next timer run.
  next.Validate();
  settings_ = next;
}

}  // namespace oxu
