#include "platform/engine/services/utc_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/services/utc_clock.h"

namespace oxu::engine {
namespace {

struct KnownInstant {
  std::int64_t unixTicks;
  const char* text;
  UtcCivilTime civil;
};

TEST(UtcTimeTest, KnownInstantsFormatWithSevenDigitsAndParseBack) {
  const KnownInstant cases[] = {
      {0, "1970-01-01T00:00:00.0000000Z", {1970, 1, 1, 0, 0, 0, 0, 4}},
      {17982745551234567, "2026-12-26T08:42:35.1234567Z", {2026, 12, 26, 8, 42, 35, 1234567, 6}},
      {17092511990000000, "2024-02-29T23:59:59.0000000Z", {2024, 2, 29, 23, 59, 59, 0, 4}},
      {-1, "1969-12-31T23:59:59.9999999Z", {1969, 12, 31, 23, 59, 59, 9999999, 3}},
      {UtcTime::MinUnixTicks, "0001-01-01T00:00:00.0000000Z", {1, 1, 1, 0, 0, 0, 0, 1}},
      {UtcTime::MaxUnixTicks, "9999-12-31T23:59:59.9999999Z", {9999, 12, 31, 23, 59, 59, 9999999, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const UtcTime time = UtcTime::FromUnixTicks(c.unixTicks);
    EXPECT_EQ(time.ToRoundTripString(), c.text);
    EXPECT_EQ(time.ToCivil(), c.civil);
    EXPECT_EQ(UtcTime::FromCivil(c.civil), time);
    EXPECT_EQ(UtcTime::Parse(c.text), time);
    EXPECT_EQ(UtcTime::Parse(time.ToRoundTripString(UtcDesignator::ZeroOffset)), time);
  }
  EXPECT_EQ(UtcTime::FromUnixTicks(17982745551234567).ToRoundTripString(UtcDesignator::ZeroOffset),
            "2026-12-26T08:42:35.1234567+00:00");
}

TEST(UtcTimeTest, FinerInputsRoundToWholeTicks) {
  struct SecondsCase {
    double seconds;
    std::int64_t ticks;
  };
  // Halves go away from zero; double inputs near a tick boundary land on the nearest tick.
  const SecondsCase seconds[] = {
      {0.00000004, 0}, {0.00000005, 1}, {-0.00000005, -1}, {1.23456785, 12345679}, {-2.5e-7, -3},
  };
  for (const auto& c : seconds) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(UtcTime::FromUnixSeconds(c.seconds).UnixTicks(), c.ticks);
  }

  // A clock reading never runs ahead: nanoseconds truncate towards the past.
  using std::chrono::nanoseconds;
  const auto at = [](std::int64_t ns) { return std::chrono::system_clock::time_point(nanoseconds(ns)); };
  EXPECT_EQ(UtcTime::FromTimePoint(at(199)).UnixTicks(), 1);
  EXPECT_EQ(UtcTime::FromTimePoint(at(-1)).ToRoundTripString(), "1969-12-31T23:59:59.9999999Z");

  const UtcTime beforeEpoch = UtcTime::FromUnixTicks(-15'000);
  EXPECT_EQ(beforeEpoch.UnixMilliseconds(), -2);
  EXPECT_DOUBLE_EQ(beforeEpoch.UnixSeconds(), -0.0015);
  EXPECT_EQ(UtcTime::FromTimePoint(beforeEpoch.ToTimePoint()), beforeEpoch);
}

TEST(UtcTimeTest, ParsingIsStrict) {
  const char* bad[] = {
      "",
      "2026-12-26T08:42:35.123456Z",    // six fraction digits
      "2026-12-26T08:42:35.12345678Z",  // eight
      "2026-12-26T08:42:35Z",
      "2026-12-26T08:42:35.1234567",    // no designator
      "2026-12-26T08:42:35.1234567+01:00",
      "2026-12-26T08:42:35.1234567z",
      "2026-12-26t08:42:35.1234567Z",
      "2026-12-26 08:42:35.1234567Z",
      "2026-12-26T08:42:35.1234567Z ",
      "2026-02-29T00:00:00.0000000Z",  // not a leap year
      "2026-04-31T00:00:00.0000000Z",
      "2026-13-01T00:00:00.0000000Z",
      "2026-12-26T24:00:00.0000000Z",
      "2026-12-26T23:60:00.0000000Z",
      "2026-12-26T23:59:60.0000000Z",  // no leap seconds
      "0000-12-31T00:00:00.0000000Z",
      "2026-12-2xT08:42:35.1234567Z",
      "+2026-12-26T08:42:35.123456Z",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(UtcTime::TryParse(text).has_value());
    EXPECT_THROW((void)UtcTime::Parse(text), FormatException);
  }
}

TEST(UtcTimeTest, InstantsOutsideTheRangeAreRefused) {
  EXPECT_THROW((void)UtcTime::FromUnixTicks(UtcTime::MaxUnixTicks + 1), ArgumentOutOfRangeException);
  EXPECT_THROW((void)UtcTime::FromUnixTicks(UtcTime::MinUnixTicks - 1), ArgumentOutOfRangeException);
  EXPECT_THROW((void)UtcTime::FromUnixTicks(UtcTime::MaxUnixTicks).AddTicks(1), ArgumentOutOfRangeException);
  EXPECT_THROW((void)UtcTime().AddTicks(std::numeric_limits<std::int64_t>::max()), ArgumentOutOfRangeException);
  EXPECT_THROW((void)UtcTime::FromUnixMilliseconds(std::numeric_limits<std::int64_t>::min()),
               ArgumentOutOfRangeException);
  for (double seconds : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, 253402300800.0}) {
    SCOPED_TRACE(seconds);
    EXPECT_THROW((void)UtcTime::FromUnixSeconds(seconds), ArgumentOutOfRangeException);
  }
  // Representable here but beyond the system clock's nanosecond range.
  EXPECT_THROW((void)UtcTime::FromUnixTicks(UtcTime::MinUnixTicks).ToTimePoint(), ArgumentOutOfRangeException);
  EXPECT_THROW((void)UtcTime::FromCivil({2026, 2, 29, 0, 0, 0, 0, 0}), ArgumentOutOfRangeException);
  EXPECT_THROW((void)UtcTime::FromCivil({2026, 1, 1, 0, 0, 0, UtcTime::TicksPerSecond, 0}),
               ArgumentOutOfRangeException);
}

TEST(UtcTimeTest, NowReadsTheInstalledClockUntilItsScopeEnds) {
  ManualUtcClock clock(UtcTime::Parse("2026-12-26T08:42:35.1234567Z"));
  {
    ScopedUtcClock scope(clock);
    EXPECT_EQ(UtcTime::Now().ToRoundTripString(), "2026-12-26T08:42:35.1234567Z");
    clock.AdvanceTicks(UtcTime::TicksPerSecond / 2);
    EXPECT_EQ(UtcTime::Now().ToRoundTripString(), "2026-12-26T08:42:35.6234567Z");
    EXPECT_DOUBLE_EQ(UtcTime::Now().SecondsSince(UtcTime::Parse("2026-12-26T08:42:35.1234567Z")), 0.5);
  }
  const UtcTime before = UtcTime::FromTimePoint(std::chrono::system_clock::now());
  const UtcTime now = UtcTime::Now();
  const UtcTime after = UtcTime::FromTimePoint(std::chrono::system_clock::now());
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
}

}  // namespace
}  // namespace oxu::engine
