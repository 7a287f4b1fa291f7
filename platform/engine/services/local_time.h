#pragma once
// Local wall-clock time: an instant of the process clock seen through a time zone. The zone is the
// system's unless a test installs a fixed one for a scope, so clocks and dates shown to the user can
// be pinned together with UtcClock.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/services/utc_time.h"

namespace oxu::engine {

class TimeZone {
 public:
  virtual ~TimeZone() = default;
  // Local time minus UTC at `instant`, in 100 ns ticks.
  [[nodiscard]] virtual std::int64_t OffsetTicksAt(UtcTime instant) const = 0;

  [[nodiscard]] static const TimeZone& System();
  // The zone LocalDateTime::Now uses. Thread-safe.
  [[nodiscard]] static const TimeZone& Current();
  // Installs a zone for the process (null restores the system zone); returns the previous one.
  // The zone must outlive its installation.
  static const TimeZone* SetCurrent(const TimeZone* zone);
};

// The zone of the C library (TZ and the system's zone files), daylight saving included.
class SystemTimeZone final : public TimeZone {
 public:
  [[nodiscard]] std::int64_t OffsetTicksAt(UtcTime instant) const override;
};

class FixedOffsetTimeZone final : public TimeZone {
 public:
  explicit FixedOffsetTimeZone(int offsetMinutes) : offsetMinutes_(offsetMinutes) {}
  [[nodiscard]] std::int64_t OffsetTicksAt(UtcTime /*instant*/) const override {
    return static_cast<std::int64_t>(offsetMinutes_) * 60 * UtcTime::TicksPerSecond;
  }

 private:
  int offsetMinutes_;
};

// Installs a zone as the process zone for its lifetime.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const TimeZone& zone) : previous_(TimeZone::SetCurrent(&zone)) {}
  ~ScopedTimeZone() { TimeZone::SetCurrent(previous_); }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  const TimeZone* previous_;
};

// A local date and time counted in 100 ns ticks from 0001-01-01T00:00:00 local time.
class LocalDateTime {
 public:
  static constexpr std::int64_t TicksPerSecond = UtcTime::TicksPerSecond;

  // 0001-01-01T00:00:00.
  constexpr LocalDateTime() = default;

  // The process clock's instant in the process zone.
  [[nodiscard]] static LocalDateTime Now();
  // Throws ArgumentOutOfRangeException when the local time leaves 0001..9999.
  [[nodiscard]] static LocalDateTime FromUtc(UtcTime instant, const TimeZone& zone);
  // Validates the fields as UtcTime::FromCivil does (dayOfWeek is ignored).
  [[nodiscard]] static LocalDateTime FromCivil(const UtcCivilTime& civil);

  [[nodiscard]] constexpr std::int64_t Ticks() const noexcept { return ticks_; }
  // Calendar fields, dayOfWeek included (Sunday 0).
  [[nodiscard]] UtcCivilTime ToCivil() const noexcept;
  // Throws ArgumentOutOfRangeException when the result leaves the range.
  [[nodiscard]] LocalDateTime AddTicks(std::int64_t ticks) const;

  // Culture-independent formatting: "yyyy", "MM", "M", "dd", "d", "HH", "H", "mm", "ss" are
  // replaced by the fields (24-hour clock); every other character is copied.
  [[nodiscard]] std::string Format(std::string_view pattern) const;

  friend constexpr bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
  friend constexpr auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;

 private:
  constexpr explicit LocalDateTime(std::int64_t ticks) : ticks_(ticks) {}
  [[nodiscard]] UtcTime AsWallInstant() const noexcept;

  std::int64_t ticks_ = 0;
};

}  // namespace oxu::engine
