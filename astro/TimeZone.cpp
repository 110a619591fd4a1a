#include "astro/TimeZone.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <initializer_list>

namespace tarvek {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return IsLeapYear(year) ? 29 : 28;
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    default:
      return 0;
  }
}

int DayOfWeek(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
    return -1;
  }
  using namespace std::chrono;
  const weekday wd{sys_days{std::chrono::year{year} / month / day}};
  return static_cast<int>(wd.c_encoding()) + 1;  // c_encoding: 0 = Sunday
}

ZoneCorrections ComputeZoneCorrection(int zoneHoursEast, bool daylightSaving, int year, int month, int day,
                                      double latitude) {
  ZoneCorrections zc{-zoneHoursEast, -zoneHoursEast};
  if (!daylightSaving) {
    return zc;
  }
  const int w = DayOfWeek(year, month, day);
  // d - w >= 24: the last Sunday of March or later; d - w < 23: before the last
  // Sunday of September. A day without a weekday gives d - w = d + 1.
  const bool northernSummer =
      (month >= 4 && month <= 8) || (month == 3 && day - w >= 24) || (month == 9 && day - w < 23);
  if (northernSummer) {
    zc.withSummerTime -= 1;
  }
  if (!(latitude < 0.0)) {
    return zc;
  }
  zc.withSummerTime = (zc.withSummerTime == zc.standard) ? zc.standard - 1 : zc.standard;
  return zc;
}

namespace {

constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kSecondsPerDay = 86400;

int WrapHours(int h) {
  if (h < -12) h += 24;
  if (h > 12) h -= 24;
  return h;
}

// The hour that a clock shows at a count of seconds since 1970-01-01 00:00.
int HourOf(std::int64_t seconds) {
  const std::int64_t inDay = ((seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay;
  return static_cast<int>(inDay / kSecondsPerHour);
}

// The year of a clock's reading in seconds since 1970-01-01 00:00.
int YearOf(std::int64_t seconds) {
  using namespace std::chrono;
  const sys_days date = floor<days>(sys_seconds{std::chrono::seconds{seconds}});
  return static_cast<int>(year_month_day{date}.year());
}

// The local clock's reading on a date, in seconds since 1970-01-01 00:00 of
// the same clock. Months and days out of range run on into the next (or back
// into the previous) ones.
std::int64_t LocalSeconds(int year, int month, int day, std::int64_t secondsOfDay) {
  using namespace std::chrono;
  const int monthsFromJanuary = month - 1;
  const int yearShift = monthsFromJanuary >= 0 ? monthsFromJanuary / 12 : -((11 - monthsFromJanuary) / 12);
  const unsigned monthOfYear = static_cast<unsigned>(monthsFromJanuary - 12 * yearShift + 1);
  const sys_days date =
      sys_days{std::chrono::year{year + yearShift} / std::chrono::month{monthOfYear} / 1} + days{day - 1};
  return static_cast<std::int64_t>(date.time_since_epoch().count()) * kSecondsPerDay + secondsOfDay;
}

// The universal instant at which the zone's clock reads local: of the offsets
// in force 12 hours before and after, the one that gives back the same offset,
// the earlier instant when both do. When neither does, the clock jumps over
// local; of the instants the two offsets give, the one in summer time, else
// the one the offset before the jump gives.
std::int64_t UniversalOf(const ZoneRules& zone, std::int64_t local) {
  const std::int32_t before = zone(local - 12 * kSecondsPerHour).secondsEast;
  const std::int32_t after = zone(local + 12 * kSecondsPerHour).secondsEast;
  for (const std::int32_t offset : {std::max(before, after), std::min(before, after)}) {
    if (zone(local - offset).secondsEast == offset) return local - offset;
  }
  const std::int64_t past = local - before;  // the clock reads later than local
  const std::int64_t early = local - after;  // the clock reads earlier than local
  return zone(early).summerTime && !zone(past).summerTime ? early : past;
}

// The offset of standard time in the year of a local date, from the offset at
// an instant of that date.
std::int64_t StandardOffsetSeconds(const ZoneRules& zone, int year, const ZoneOffset& at) {
  if (!at.summerTime) {
    return at.secondsEast;
  }
  for (const int month : {1, 7}) {
    const ZoneOffset probe = zone(UniversalOf(zone, LocalSeconds(year, month, 1, 12 * kSecondsPerHour)));
    if (!probe.summerTime) {
      return probe.secondsEast;
    }
  }
  return static_cast<std::int64_t>(at.secondsEast) - kSecondsPerHour;  // summer time all year
}

}  // namespace

ZoneRules ComputerZone() {
  return [](std::int64_t universalSeconds) {
    tzset();
    const auto instant = static_cast<std::time_t>(universalSeconds);
    std::tm local{};
    if (localtime_r(&instant, &local) == nullptr) {
      return ZoneOffset{0, false};
    }
    return ZoneOffset{static_cast<std::int32_t>(local.tm_gmtoff), local.tm_isdst > 0};
  };
}

ZoneCorrections ComputeSystemZoneCorrection(const ZoneRules& zone, int year, int month, int day, bool daylightSaving) {
  const std::int64_t universal = UniversalOf(zone, LocalSeconds(year, month, day, 1 * kSecondsPerHour + 61));
  const ZoneOffset at = zone(universal);
  const int universalHour = HourOf(universal);
  const int withSummer = WrapHours(universalHour - HourOf(universal + at.secondsEast));
  const int localYear = YearOf(universal + at.secondsEast);
  const int standard = WrapHours(universalHour - HourOf(universal + StandardOffsetSeconds(zone, localYear, at)));
  return {daylightSaving ? withSummer : standard, standard};
}

}  // namespace tarvek
