/*
 * Times the updates of a hand and the reads made between them. Observe keeps the latest update
 * with its counters and gaps; RecordRead copies that into an observation and measures it against a
 * separate memory of the previous read.
 */
#include "gestures/ray_pointer/sdk_update_clock.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/base/saturating.h"

namespace oxu {

void SdkUpdateClock::Observe(std::int32_t frame, std::int32_t version, double now) {
  if (!std::isfinite(now)) return;
  if (current_.observed) {
    if (version == current_.version) engine::SaturatingIncrement(current_.repeatedVersions);
    if (version < current_.version) engine::SaturatingIncrement(current_.backwardsVersions);
    // A clock that steps back gives a gap of 0, not a negative one.
    current_.gapSeconds = std::max(0.0, now - current_.sdkUpdateObservedAt);
    current_.maximumGapSeconds = std::max(current_.maximumGapSeconds, current_.gapSeconds);
  }
  current_.frame = frame;
  current_.version = version;
  current_.observed = true;
  current_.sdkUpdateObservedAt = now;
  engine::SaturatingIncrement(current_.callbacks);
}

void SdkUpdateClock::RecordRead(RayObservation& read, double now) {
  read.sdkUpdateObserved = current_.observed;
  read.sdkUpdateFrame = current_.frame;
  read.sdkUpdateVersion = current_.version;
  read.sdkUpdateObservedAt = current_.sdkUpdateObservedAt;
  read.sdkUpdateGapSeconds = current_.gapSeconds;
  const bool finite = std::isfinite(now);
  read.sdkUpdateAgeSeconds = current_.observed && finite ? std::max(0.0, now - current_.sdkUpdateObservedAt) : 0.0;
  read.sdkReadGapSeconds = readSeen_ && finite ? std::max(0.0, now - readAt_) : 0.0;
  // The first read counts as changed. The caller must have filled read.dataVersion before this
  // call.
  read.sdkVersionChangedSincePreviousRead = !readSeen_ || read.dataVersion != readVersion_;
  // A read with a non-finite time is not remembered, so the next gap reaches back to the last
  // usable one.
  if (finite) {
    readSeen_ = true;
    readAt_ = now;
    readVersion_ = read.dataVersion;
  }
}

}  // namespace oxu
