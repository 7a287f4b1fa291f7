#pragma once
// One frame of touch input for the pet: a sample per hand, stamped with the producer's sequence and
// sample time, and the token that names one started reaction.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "pet/touch/character_touch_zone.h"

namespace oxu {

struct CharacterTouchPoint {
  double X = 0.0;
  double Y = 0.0;
  double Z = 0.0;

  [[nodiscard]] bool IsFinite() const noexcept { return std::isfinite(X) && std::isfinite(Y) && std::isfinite(Z); }
  [[nodiscard]] static double Distance(const CharacterTouchPoint& a, const CharacterTouchPoint& b) noexcept {
    const double dx = a.X - b.X, dy = a.Y - b.Y, dz = a.Z - b.Z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  friend bool operator==(const CharacterTouchPoint&, const CharacterTouchPoint&) = default;
};

struct CharacterTouchSample {
  // The hand and its index finger are tracked reliably and no system gesture is under way.
  bool Reliable = false;
  // The workspace granted this hand to the pet in this frame.
  bool OwnershipGranted = false;
  bool HeadContact = false;
  bool BodyContact = false;
  // The fingertip's stroke position; only the distance between a hand's consecutive samples counts,
  // so the origin is the producer's.
  CharacterTouchPoint SurfacePoint;

  [[nodiscard]] CharacterTouchZone Zone() const noexcept {
    if (HeadContact) return CharacterTouchZone::Head;
    return BodyContact ? CharacterTouchZone::Body : CharacterTouchZone::None;
  }
};

struct CharacterTouchFrame {
  std::int64_t Sequence = 0;  // strictly increasing per producer
  double SampledAt = 0.0;     // seconds, on the clock of the current time given with the frame
  bool Available = false;     // pet input is available at all in this frame
  CharacterTouchSample Left;
  CharacterTouchSample Right;
};

// Names one started reaction; every start, an upgrade included, gets a new generation.
struct CharacterTouchToken {
  std::int64_t Generation = 0;
  friend bool operator==(const CharacterTouchToken&, const CharacterTouchToken&) = default;
};

}  // namespace oxu

template <>
struct std::hash<oxu::CharacterTouchToken> {
  std::size_t operator()(const oxu::CharacterTouchToken& token) const noexcept {
    return std::hash<std::int64_t>{}(token.Generation);
  }
};
