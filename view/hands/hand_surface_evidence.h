/*
 * Holds the value records that the hand display code fills while it runs and that are written out
 * as JSON. Rows enter through the two append methods, which enforce the caps, while the counters
 * and maxima are public and written directly, for instance by the pet step. Snapshot copies the
 * whole record, rows included, so its cost grows with the histories. Each record names its fields
 * a second time in its JSON macro, and the two lists have to be kept in step by hand.
 */
#pragma once
// The hand display limiter's evidence: counters of its modes and releases, the largest offsets it
// applied, each hand's mode, the latest 240 observations and the first 180 holding rows. The
// session report embeds snapshots of it (plain copies: rows are values), never the live record.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/vector3.h"
#include "platform/json/engine_types.h"
#include "platform/json/field.h"
#include "pet/services/pet_visible_surface_service.h"

namespace oxu {

// One row of the rolling history. Zero and false are also the defaults, so a number alone cannot
// tell a measured zero from a value that was never filled in; the observed flags have to be read
// with it.
struct OxuHandSurfaceObservation {
  std::string hand;
  // Optional, so that having no key differs from having an empty one; releaseReason works the same
  // way.
  std::optional<std::string> key;
  std::string mode;
  std::optional<std::string> releaseReason;
  double seconds = 0;
  // Kept beside currentFrame so that a row can show a sample older than the frame it was recorded
  // in.
  std::int32_t sampleFrame = 0;
  std::int32_t currentFrame = 0;
  bool rawSampleCurrent = false;
  bool rawSampleReliable = false;
  bool displayedPoseObserved = false;
  bool displayedIndexObserved = false;
  bool indexLimiterActive = false;
  bool indexPassedSurface = false;
  bool palmInside = false;
  bool indexInside = false;
  float rawPalmDepth = 0;
  float rawIndexDepth = 0;
  float displayedIndexDepth = 0;
  float estimatedDisplayedPalmDepth = 0;
  float requestedOffset = 0;
  float displayedWristOffset = 0;
  bool petSurfaceObserved = false;
  bool petRequiresReliableExit = false;
  engine::Vector3 petSurfacePoint;
  engine::Vector3 petSurfaceNormal;
  engine::Vector3 requestedTranslation;

  [[nodiscard]] OxuHandSurfaceObservation Snapshot() const { return *this; }

  OXU_JSON_RECORD(OxuHandSurfaceObservation, hand, key, mode, releaseReason, seconds, sampleFrame, currentFrame,
                  rawSampleCurrent, rawSampleReliable, displayedPoseObserved, displayedIndexObserved,
                  indexLimiterActive, indexPassedSurface, palmInside, indexInside, rawPalmDepth, rawIndexDepth,
                  displayedIndexDepth, estimatedDisplayedPalmDepth, requestedOffset, displayedWristOffset,
                  petSurfaceObserved, petRequiresReliableExit, petSurfacePoint, petSurfaceNormal,
                  requestedTranslation)
};

// One row of the holding list. It carries the raw and the displayed wrist side by side, with the
// states of limiter, poke and filter, so that they can be compared within a single row.
struct OxuHandSurfaceHoldingObservation {
  std::string hand;
  std::optional<std::string> previousSurfaceKey;
  std::string mode;
  std::optional<std::string> releaseReason;
  double seconds = 0;
  double holdingSeconds = 0;
  std::int32_t sampleFrame = 0;
  std::int32_t currentFrame = 0;
  std::int32_t activeFiniteSurfaces = 0;
  std::int32_t acceptedFiniteSurfaces = 0;
  bool rawSampleCurrent = false;
  bool rawSampleReliable = false;
  bool rawIsdkRootValid = false;
  bool displayedRootValid = false;
  bool limiterActive = false;
  bool pokeActive = false;
  bool filterUsesBlockedTag = false;
  bool filterChecked = false;
  bool displayedPoseObserved = false;
  engine::Vector3 rawIsdkWrist;
  engine::Vector3 displayedWrist;
  engine::Vector3 displayedWristTranslation;
  float displayedWristOffset = 0;

  [[nodiscard]] OxuHandSurfaceHoldingObservation Snapshot() const { return *this; }

  OXU_JSON_RECORD(OxuHandSurfaceHoldingObservation, hand, previousSurfaceKey, mode, releaseReason, seconds,
                  holdingSeconds, sampleFrame, currentFrame, activeFiniteSurfaces, acceptedFiniteSurfaces,
                  rawSampleCurrent, rawSampleReliable, rawIsdkRootValid, displayedRootValid, limiterActive,
                  pokeActive, filterUsesBlockedTag, filterChecked, displayedPoseObserved, rawIsdkWrist,
                  displayedWrist, displayedWristTranslation, displayedWristOffset)
};

// The append methods and the pet code raise their counters with a saturating increment, so in a
// long session a counter stops at its limit instead of overflowing.
struct OxuHandSurfaceEvidence {
  using Observation = OxuHandSurfaceObservation;
  using HoldingObservation = OxuHandSurfaceHoldingObservation;

  // After 241 appends the queue holds 240 rows, samplesWritten is 241 and samplesEvicted is 1.
  static constexpr std::size_t SampleCapacity = 240;
  // The 181st row is not stored: holdingObservations stays at 180 and holdingObservationDropped
  // becomes 1.
  static constexpr std::size_t HoldingSampleCapacity = 180;
  static constexpr std::string_view Implementation =
      "Interaction SDK finite clipped planes per touch surface; SDK HandPokeLimiterVisual holds the displayed "
      "index at one poke surface; SyntheticHand wrist translation holds the displayed palm 2 mm in front; pet "
      "skinned cutout visible surface for pet contact";

  // A copy of the static text in each record, so it is listed and copied like the other fields.
  std::string implementation{Implementation};
  bool configured = false;
  bool rawInputModified = false;
  bool businessPointerHandlers = false;
  bool trueHandVerified = false;
  std::int32_t finiteSurfaces = 0;
  std::int32_t indexModeFrames = 0;
  std::int32_t indexPrewarmFrames = 0;
  std::int32_t indexLimitedFrames = 0;
  std::int32_t palmModeFrames = 0;
  std::int32_t palmLimitedFrames = 0;
  std::int32_t indexUnwarmedEntries = 0;
  // Raised once per hand and step, so two hands on the pet add two in one frame. petLimitedFrames
  // rises only when the offset is above 0.
  std::int32_t petModeFrames = 0;
  std::int32_t petLimitedFrames = 0;
  std::int32_t petDeniedFrames = 0;
  float maxRequestedPetOffset = 0;
  // The pet surface's diagnostics as last seen; empty until a pet surface is seen.
  std::optional<OxuPetVisibleSurfaceDiagnostics> petSurface;
  std::int32_t releases = 0;
  std::int32_t qualityLossReleases = 0;
  std::int32_t holdingReleases = 0;
  std::int32_t staleSampleReleases = 0;
  float maxRequestedPalmOffset = 0;
  float maxDisplayedWristOffset = 0;
  std::string leftMode{"free"};
  std::string rightMode{"free"};
  // A deque, because a full history removes its front row on each append; holdingSamples only
  // grows at its end, so a vector does.
  std::deque<Observation> samples;
  std::int32_t samplesWritten = 0;
  std::int32_t samplesEvicted = 0;
  std::int32_t holdingObservationSessions = 0;
  std::int32_t holdingObservations = 0;
  std::int32_t holdingValidPoseObservations = 0;
  std::int32_t holdingObservationDropped = 0;
  float maxHoldingDisplayedWristOffset = 0;
  float maxHoldingDisplayedWristOffsetAfterRecovery = 0;
  std::vector<HoldingObservation> holdingSamples;

  // Keeps the latest 240: at the cap the oldest row goes (and is counted) before the new one.
  void AppendLatestSample(Observation observation);
  // Stores the row while fewer than 180 are kept; otherwise counts it as dropped.
  void AppendHoldingSample(HoldingObservation observation);
  // A copy that later changes to this record, its rows or the pet diagnostics leave alone.
  [[nodiscard]] OxuHandSurfaceEvidence Snapshot() const { return *this; }

  // A field added to the struct but not to this list is not passed to the macro.
  OXU_JSON_RECORD(OxuHandSurfaceEvidence, implementation, configured, rawInputModified, businessPointerHandlers,
                  trueHandVerified, finiteSurfaces, indexModeFrames, indexPrewarmFrames, indexLimitedFrames,
                  palmModeFrames, palmLimitedFrames, indexUnwarmedEntries, petModeFrames, petLimitedFrames,
                  petDeniedFrames, maxRequestedPetOffset, petSurface, releases, qualityLossReleases, holdingReleases,
                  staleSampleReleases, maxRequestedPalmOffset, maxDisplayedWristOffset, leftMode, rightMode, samples,
                  samplesWritten, samplesEvicted, holdingObservationSessions, holdingObservations,
                  holdingValidPoseObservations, holdingObservationDropped, maxHoldingDisplayedWristOffset,
                  maxHoldingDisplayedWristOffsetAfterRecovery, holdingSamples)
};

}  // namespace oxu
