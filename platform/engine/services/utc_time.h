#pragma once
// An instant in UTC with 100 ns resolution ("ticks"), counted from the unix epoch. The range is the
// one the four-digit text form can show: 0001-01-01T00:00:00Z up to 9999-12-31T23:59:59.9999999Z.
#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace oxu::engine {

// How the round-trip text marks UTC: "...5Z" or "...5+00:00". The first is what a UTC date-time
// writes, the second what a date-time with a zero offset writes.
enum class UtcDesignator { Zulu, ZeroOffset };

// Calendar fields of an instant in UTC (proleptic Gregorian calendar).
struct UtcCivilTime {
  int year = 1970;
  int month = 1;   // 1..12
  int day = 1;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
  std::int64_t fractionTicks = 0;  // 0..9 999 999
  int dayOfWeek = 4;  // Sunday 0 .. Saturday 6

  friend bool operator==(const UtcCivilTime&, const UtcCivilTime&) = default;
};

class UtcTime {
 public:
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

  static constexpr std::int64_t TicksPerMillisecond = 10'000;
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t MinUnixTicks = -621'355'968'000'000'000;  // 0001-01-01T00:00:00Z
  static constexpr std::int64_t MaxUnixTicks = 2'534'023'007'999'999'999;  // 9999-12-31T23:59:59.9999999Z

  // The unix epoch, 1970-01-01T00:00:00Z.
  constexpr UtcTime() = default;

  // The current instant from the process clock (UtcClock::Current), so tests can pin it.
  [[nodiscard]] static UtcTime Now();

  // Each throws ArgumentOutOfRangeException outside the range above.
  [[nodiscard]] static UtcTime FromUnixTicks(std::int64_t ticks);
  [[nodiscard]] static UtcTime FromUnixMilliseconds(std::int64_t milliseconds);
  // Rounds to the nearest tick, halves away from zero; non-finite seconds are out of range.
  [[nodiscard]] static UtcTime FromUnixSeconds(double seconds);
  // Truncates towards the past to whole ticks, as a clock reading that never runs ahead.
  [[nodiscard]] static UtcTime FromTimePoint(std::chrono::system_clock::time_point point);
  // Validates every field (day within its month, no leap second); dayOfWeek is ignored.
  [[nodiscard]] static UtcTime FromCivil(const UtcCivilTime& civil);

  [[nodiscard]] constexpr std::int64_t UnixTicks() const noexcept { return ticks_; }
  // Floors to whole milliseconds.
  [[nodiscard]] std::int64_t UnixMilliseconds() const noexcept;
  [[nodiscard]] double UnixSeconds() const noexcept;
  [[nodiscard]] std::chrono::system_clock::time_point ToTimePoint() const;
  [[nodiscard]] UtcCivilTime ToCivil() const noexcept;

  // Throws ArgumentOutOfRangeException when the result leaves the range.
  [[nodiscard]] UtcTime AddTicks(std::int64_t ticks) const;
  // this − earlier, in seconds.
  [[nodiscard]] double SecondsSince(UtcTime earlier) const noexcept;

  // The round-trip form with seven fraction digits: "2026-12-26T08:42:35.1234567Z" (or
  // "+00:00" in place of "Z"). The text identifies the instant exactly.
  [[nodiscard]] std::string ToRoundTripString(UtcDesignator designator = UtcDesignator::Zulu) const;

  // Parses the round-trip form strictly: exactly seven fraction digits and "Z" or "+00:00"; Parse
  // throws FormatException otherwise.
  [[nodiscard]] static UtcTime Parse(std::string_view text);
  [[nodiscard]] static std::optional<UtcTime> TryParse(std::string_view text);

  friend constexpr bool operator==(const UtcTime&, const UtcTime&) = default;
  friend constexpr auto operator<=>(const UtcTime&, const UtcTime&) = default;

 private:
  constexpr explicit UtcTime(std::int64_t ticks) : ticks_(ticks) {}

  std::int64_t ticks_ = 0;
};

}  // namespace oxu::engine
