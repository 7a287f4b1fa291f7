#include "platform/engine/services/utc_time.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/base/errors.h"
#include "platform/engine/services/utc_clock.h"

namespace oxu::engine {
namespace {

constexpr std::int64_t kTicksPerDay = 86'400 * UtcTime::TicksPerSecond;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) noexcept {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146'097 + doe - 719'468;
}

struct Date {
  int year;
  int month;
  int day;
};

constexpr Date CivilFromDays(std::int64_t z) noexcept {
  z += 719'468;
  const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const std::int64_t doe = z - era * 146'097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

constexpr bool IsLeapYear(int y) noexcept { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr int DaysInMonth(int y, int m) noexcept {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) noexcept {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

void RequireInRange(std::int64_t ticks) {
  if (ticks < UtcTime::MinUnixTicks || ticks > UtcTime::MaxUnixTicks) {
    throw ArgumentOutOfRangeException("The instant lies outside 0001-01-01 .. 9999-12-31 UTC.");
  }
}

// Reads exactly `count` decimal digits at `pos`.
std::optional<std::int64_t> Digits(std::string_view text, std::size_t pos, std::size_t count) {
  std::int64_t value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

UtcTime UtcTime::Now() { return UtcClock::Current().Now(); }

UtcTime UtcTime::FromUnixTicks(std::int64_t ticks) {
  RequireInRange(ticks);
  return UtcTime(ticks);
}

UtcTime UtcTime::FromUnixMilliseconds(std::int64_t milliseconds) {
  if (milliseconds < MinUnixTicks / TicksPerMillisecond || milliseconds > MaxUnixTicks / TicksPerMillisecond) {
    throw ArgumentOutOfRangeException("The instant lies outside 0001-01-01 .. 9999-12-31 UTC.");
  }
  return UtcTime(milliseconds * TicksPerMillisecond);
}

UtcTime UtcTime::FromUnixSeconds(double seconds) {
  const double ticks = seconds * static_cast<double>(TicksPerSecond);
  // Compared in double before converting, so NaN, infinities and huge values never reach llround.
  if (!(ticks >= static_cast<double>(MinUnixTicks) - 0.5 && ticks <= static_cast<double>(MaxUnixTicks))) {
    throw ArgumentOutOfRangeException("The instant lies outside 0001-01-01 .. 9999-12-31 UTC.");
  }
  return FromUnixTicks(std::llround(ticks));
}

UtcTime UtcTime::FromTimePoint(std::chrono::system_clock::time_point point) {
  return FromUnixTicks(std::chrono::floor<Ticks>(point.time_since_epoch()).count());
}

UtcTime UtcTime::FromCivil(const UtcCivilTime& c) {
  const bool valid = c.year >= 1 && c.year <= 9999 && c.month >= 1 && c.month <= 12 && c.day >= 1 &&
                     c.day <= DaysInMonth(c.year, c.month) && c.hour >= 0 && c.hour <= 23 && c.minute >= 0 &&
                     c.minute <= 59 && c.second >= 0 && c.second <= 59 && c.fractionTicks >= 0 &&
                     c.fractionTicks < TicksPerSecond;
  if (!valid) throw ArgumentOutOfRangeException("The calendar fields do not name a valid UTC instant.");
  const std::int64_t seconds = c.hour * 3600 + c.minute * 60 + c.second;
  return UtcTime(DaysFromCivil(c.year, c.month, c.day) * kTicksPerDay + seconds * TicksPerSecond + c.fractionTicks);
}

std::int64_t UtcTime::UnixMilliseconds() const noexcept { return FloorDiv(ticks_, TicksPerMillisecond); }

double UtcTime::UnixSeconds() const noexcept {
  // Whole seconds and the same-signed remainder convert exactly; only their sum rounds.
  return static_cast<double>(ticks_ / TicksPerSecond) +
         static_cast<double>(ticks_ % TicksPerSecond) / TicksPerSecond;
}

std::chrono::system_clock::time_point UtcTime::ToTimePoint() const {
  using Clock = std::chrono::system_clock;
  // The system clock's finer unit covers only a few centuries around 1970.
  constexpr auto kMax = std::chrono::duration_cast<Ticks>(Clock::duration::max()).count();
  constexpr auto kMin = std::chrono::duration_cast<Ticks>(Clock::duration::min()).count();
  if (ticks_ > kMax || ticks_ < kMin) {
    throw ArgumentOutOfRangeException("The instant lies outside the system clock's range.");
  }
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(Ticks(ticks_)));
}

UtcCivilTime UtcTime::ToCivil() const noexcept {
  const std::int64_t days = FloorDiv(ticks_, kTicksPerDay);
  const std::int64_t ofDay = ticks_ - days * kTicksPerDay;
  const Date date = CivilFromDays(days);
  const std::int64_t seconds = ofDay / TicksPerSecond;
  UtcCivilTime c;
  c.year = date.year;
  c.month = date.month;
  c.day = date.day;
  c.hour = static_cast<int>(seconds / 3600);
  c.minute = static_cast<int>(seconds / 60 % 60);
  c.second = static_cast<int>(seconds % 60);
  c.fractionTicks = ofDay % TicksPerSecond;
  // 1970-01-01 was a Thursday.
  c.dayOfWeek = static_cast<int>(((days % 7) + 7 + 4) % 7);
  return c;
}

UtcTime UtcTime::AddTicks(std::int64_t ticks) const {
  std::int64_t sum = 0;
  if (__builtin_add_overflow(ticks_, ticks, &sum)) {
    throw ArgumentOutOfRangeException("The instant lies outside 0001-01-01 .. 9999-12-31 UTC.");
  }
  return FromUnixTicks(sum);
}

double UtcTime::SecondsSince(UtcTime earlier) const noexcept {
  // Both lie in range, so the difference cannot overflow.
  return static_cast<double>(ticks_ - earlier.ticks_) / TicksPerSecond;
}

std::string UtcTime::ToRoundTripString(UtcDesignator designator) const {
  const UtcCivilTime c = ToCivil();
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld%s", c.year, c.month, c.day, c.hour,
                c.minute, c.second, static_cast<long long>(c.fractionTicks),
                designator == UtcDesignator::Zulu ? "Z" : "+00:00");
  return buffer;
}

std::optional<UtcTime> UtcTime::TryParse(std::string_view text) {
  // "yyyy-MM-ddTHH:mm:ss.fffffff" then "Z" or "+00:00".
  constexpr std::size_t kBody = 27;
  if (text.size() < kBody) return std::nullopt;
  const std::string_view suffix = text.substr(kBody);
  if (suffix != "Z" && suffix != "+00:00") return std::nullopt;
  for (const auto& [pos, separator] : {std::pair{4u, '-'}, {7u, '-'}, {10u, 'T'}, {13u, ':'}, {16u, ':'}, {19u, '.'}}) {
    if (text[pos] != separator) return std::nullopt;
  }
  const auto year = Digits(text, 0, 4);
  const auto month = Digits(text, 5, 2);
  const auto day = Digits(text, 8, 2);
  const auto hour = Digits(text, 11, 2);
  const auto minute = Digits(text, 14, 2);
  const auto second = Digits(text, 17, 2);
  const auto fraction = Digits(text, 20, 7);
  if (!year || !month || !day || !hour || !minute || !second || !fraction) return std::nullopt;
  UtcCivilTime civil;
  civil.year = static_cast<int>(*year);
  civil.month = static_cast<int>(*month);
  civil.day = static_cast<int>(*day);
  civil.hour = static_cast<int>(*hour);
  civil.minute = static_cast<int>(*minute);
  civil.second = static_cast<int>(*second);
  civil.fractionTicks = *fraction;
  try {
    return FromCivil(civil);
  } catch (const ArgumentOutOfRangeException&) {
    return std::nullopt;
  }
}

UtcTime UtcTime::Parse(std::string_view text) {
  if (auto parsed = TryParse(text)) return *parsed;
  throw FormatException("The text is not a UTC instant in the round-trip form yyyy-MM-ddTHH:mm:ss.fffffffZ.");
}

}  // namespace oxu::engine
