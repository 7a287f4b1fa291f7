#pragma once
// Checks shared by the recognisers' option and frame constructors, and the key normalisation every
// frame applies. Option checks raise ArgumentOutOfRangeException naming the parameter.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace oxu {

// Finite and greater than 0.
void RequirePositiveOption(double value, std::string_view parameter);
// Finite, not negative and within [minimum, maximum].
void RequireOptionInRange(double value, double minimum, double maximum, std::string_view parameter);
// Finite and not negative: the shape of every "now" and frame time.
[[nodiscard]] bool IsValidTime(double seconds) noexcept;

// The common admission checks of a hand's frame: stale when a sample is stored and the frame is not
// strictly newer in both sequence and time; expired when it lies in the future or is older than
// `maximumAgeSeconds` (with the shared limit slack).
[[nodiscard]] bool IsStaleFrame(bool hasSample, std::uint64_t storedSequence, double storedTime,
                                std::uint64_t sequence, double time) noexcept;
[[nodiscard]] bool IsExpiredFrame(double frameTime, double now, double maximumAgeSeconds) noexcept;
// A gap between a hand's stored sample and this frame longer than the limit (with the shared limit
// slack); a hand's first frame never is one.
[[nodiscard]] bool IsObservationGap(bool hasSample, double storedTime, double time,
                                    double maximumGapSeconds) noexcept;

// One reliable frame of a hand that waits to rearm: on the trigger (pose or surface) the exit timer is
// cleared; off it the timer starts at the frame time unless running. True once the exit has lasted
// `exitStableSeconds` and the cooldown has run out, both with the shared limit slack.
[[nodiscard]] bool ExitRearmElapsed(std::optional<double>& exitStarted, bool onTrigger, double time,
                                    double exitStableSeconds, double cooldownUntil) noexcept;

// True for an absent key or one made only of white space.
[[nodiscard]] bool IsBlankKey(const std::optional<std::string>& key) noexcept;
// Blank keys are stored as absent; anything else is kept verbatim (keys compare ordinally).
[[nodiscard]] std::optional<std::string> NormalizeKey(std::optional<std::string> key);

}  // namespace oxu
