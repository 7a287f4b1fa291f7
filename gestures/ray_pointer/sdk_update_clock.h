#pragma once
// The app's own clock of a hand's SDK updates: when the hand-updated callback came (engine frame,
// data version, unscaled time) and what the reads in between saw of it. The data version is the
// SDK's update generation, not a sensor time stamp.
#include <cstdint>

#include "gestures/ray_pointer/ray_observation.h"
#include "platform/json/field.h"

namespace oxu {

class SdkUpdateDiagnostic {
 public:
  bool observed = false;
  std::int32_t frame = -1;
  std::int32_t version = -1;
  std::int32_t callbacks = 0;
  std::int32_t repeatedVersions = 0;
  std::int32_t backwardsVersions = 0;
  double sdkUpdateObservedAt = 0;
  double gapSeconds = 0;
  double maximumGapSeconds = 0;

  OXU_JSON_RECORD(SdkUpdateDiagnostic, observed, frame, version, callbacks, repeatedVersions, backwardsVersions,
                  sdkUpdateObservedAt, gapSeconds, maximumGapSeconds)
};

class SdkUpdateClock {
 public:
  // An update event; a non-finite time is ignored.
  void Observe(std::int32_t frame, std::int32_t version, double now);
  // Fills the read's update fields (41 to 48 of the observation).
  void RecordRead(RayObservation& read, double now);
  [[nodiscard]] const SdkUpdateDiagnostic& Current() const noexcept { return current_; }

 private:
  SdkUpdateDiagnostic current_;
  bool readSeen_ = false;
  std::int32_t readVersion_ = -1;
  double readAt_ = 0;
};

}  // namespace oxu
