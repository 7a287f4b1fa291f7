#include "platform/engine/services/local_time.h"

#include <atomic>
#include <ctime>

#include "platform/engine/base/errors.h"

namespace oxu::engine {
namespace {

std::atomic<const TimeZone*> installedZone{nullptr};

// Wall times are kept as UtcTime-shaped instants, so the calendar arithmetic is shared.
constexpr std::int64_t kEpochTicks = -UtcTime::MinUnixTicks;

void AppendPadded(std::string& out, int value, int digits) {
  std::string text = std::to_string(value);
  while (static_cast<int>(text.size()) < digits) text.insert(text.begin(), '0');
  out += text;
}

}  // namespace

const TimeZone& TimeZone::System() {
  static const SystemTimeZone zone;
  return zone;
}

const TimeZone& TimeZone::Current() {
  const TimeZone* zone = installedZone.load();
  return zone != nullptr ? *zone : System();
}

const TimeZone* TimeZone::SetCurrent(const TimeZone* zone) { return installedZone.exchange(zone); }

std::int64_t SystemTimeZone::OffsetTicksAt(UtcTime instant) const {
  const auto seconds = static_cast<std::time_t>(instant.UnixSeconds());
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return 0;
  return static_cast<std::int64_t>(local.tm_gmtoff) * UtcTime::TicksPerSecond;
}

LocalDateTime LocalDateTime::Now() { return FromUtc(UtcTime::Now(), TimeZone::Current()); }

LocalDateTime LocalDateTime::FromUtc(UtcTime instant, const TimeZone& zone) {
  const UtcTime wall = instant.AddTicks(zone.OffsetTicksAt(instant));
  return LocalDateTime(wall.UnixTicks() + kEpochTicks);
}

LocalDateTime LocalDateTime::FromCivil(const UtcCivilTime& civil) {
  return LocalDateTime(UtcTime::FromCivil(civil).UnixTicks() + kEpochTicks);
}

UtcTime LocalDateTime::AsWallInstant() const noexcept { return UtcTime::FromUnixTicks(ticks_ - kEpochTicks); }

UtcCivilTime LocalDateTime::ToCivil() const noexcept { return AsWallInstant().ToCivil(); }

LocalDateTime LocalDateTime::AddTicks(std::int64_t ticks) const {
  return LocalDateTime(AsWallInstant().AddTicks(ticks).UnixTicks() + kEpochTicks);
}

std::string LocalDateTime::Format(std::string_view pattern) const {
  const UtcCivilTime c = ToCivil();
  std::string out;
  std::size_t i = 0;
  auto take = [&](std::string_view token) {
    if (pattern.substr(i, token.size()) != token) return false;
    i += token.size();
    return true;
  };
  while (i < pattern.size()) {
    if (take("yyyy")) AppendPadded(out, c.year, 4);
    else if (take("MM")) AppendPadded(out, c.month, 2);
    else if (take("M")) AppendPadded(out, c.month, 1);
    else if (take("dd")) AppendPadded(out, c.day, 2);
    else if (take("d")) AppendPadded(out, c.day, 1);
    else if (take("HH")) AppendPadded(out, c.hour, 2);
    else if (take("H")) AppendPadded(out, c.hour, 1);
    else if (take("mm")) AppendPadded(out, c.minute, 2);
    else if (take("ss")) AppendPadded(out, c.second, 2);
    else out += pattern[i++];
  }
  return out;
}

}  // namespace oxu::engine
