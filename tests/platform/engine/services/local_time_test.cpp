#include "platform/engine/services/local_time.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/services/utc_clock.h"

namespace oxu::engine {
namespace {

UtcTime At(int year, int month, int day, int hour, int minute, int second) {
  return UtcTime::FromCivil({.year = year, .month = month, .day = day, .hour = hour, .minute = minute, .second = second});
}

TEST(LocalTimeTest, NowReadsTheProcessClockThroughTheInstalledZone) {
  struct Case {
    int offsetMinutes;
    const char* text;
    int dayOfWeek;
  };
  // 2026-10-06 23:30:05Z is a Tuesday in UTC.
  const Case cases[] = {
      {0, "2026-10-06 23:30:05", 2},
      {480, "2026-10-07 07:30:05", 3},   // UTC+8 crosses midnight into Wednesday
      {-330, "2026-10-06 18:00:05", 2},  // half-hour zones
  };
  ManualUtcClock clock(At(2026, 10, 6, 23, 30, 5));
  const ScopedUtcClock pinned(clock);
  for (const Case& c : cases) {
    const FixedOffsetTimeZone zone(c.offsetMinutes);
    const ScopedTimeZone scoped(zone);
    const LocalDateTime now = LocalDateTime::Now();
    EXPECT_EQ(now.Format("yyyy-MM-dd HH:mm:ss"), c.text) << c.offsetMinutes;
    EXPECT_EQ(now.ToCivil().dayOfWeek, c.dayOfWeek) << c.offsetMinutes;
  }
}

TEST(LocalTimeTest, FormatPadsOnlyTheDoubledTokensAndCopiesEverythingElse) {
  const LocalDateTime local = LocalDateTime::FromCivil({.year = 2026, .month = 3, .day = 7, .hour = 9, .minute = 5});
  EXPECT_EQ(local.Format("HH:mm"), "09:05");
  EXPECT_EQ(local.Format("M月d日 H时"), "3月7日 9时");
  EXPECT_EQ(local.Format("MM/dd"), "03/07");
  // Ticks count whole seconds from 0001-01-01, so a second boundary is a tick boundary.
  EXPECT_EQ(local.AddTicks(LocalDateTime::TicksPerSecond).Ticks() / LocalDateTime::TicksPerSecond,
            local.Ticks() / LocalDateTime::TicksPerSecond + 1);
  EXPECT_EQ(LocalDateTime().Format("yyyy-MM-dd HH:mm"), "0001-01-01 00:00");
}

}  // namespace
}  // namespace oxu::engine
