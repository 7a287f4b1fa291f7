#pragma once
// Timing and distance limits of the touch model (seconds, metres, metres per second). The defaults
// are the member initialisers.
namespace oxu {

struct CharacterTouchSettings {
  float enterSeconds = 0.04F;             // a new zone must be seen this long before a hand enters it
  float exitSeconds = 0.08F;              // no zone must be seen this long before a hand leaves
  float maximumSampleAgeSeconds = 0.15F;  // oldest frame, and longest gap between accepted frames
  float headPatSeconds = 0.65F;
  float bodyTapSeconds = 0.45F;
  float strokeMinimumSeconds = 0.2F;      // moving time before a stroke begins
  float strokeDistanceMetres = 0.025F;    // path length before a stroke begins
  float strokeMinimumSpeed = 0.02F;       // slower steps are a resting finger
  float strokeMaximumSpeed = 1.2F;        // faster steps are a jump and break a stroke
  float strokePauseSeconds = 0.25F;       // a stroke without counted movement this long expires

  // Checks the fields in declaration order: ArgumentOutOfRangeException naming the first field that
  // is not finite or out of range (the two debounce times may be 0, the rest must be above 0), then
  // ArgumentException "Stroke speed interval is invalid" unless the minimum speed is below the maximum.
  void Validate() const;
  [[nodiscard]] CharacterTouchSettings Copy() const { return *this; }
};

}  // namespace oxu
