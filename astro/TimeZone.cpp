#include "astro/TimeZone.h"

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

int WrapHours(int h) {
  if (h < -12) h += 24;
  if (h > 12) h -= 24;
  return h;
}

// Offset of local standard time from universal time, in seconds east, for the
// year of the instant: the offset at the instant when summer time is not in
// force there, else at 1 January or 1 July of that year, whichever is not in
// summer time.
long StandardOffsetSeconds(const std::tm& local) {
  if (local.tm_isdst <= 0) {
    return local.tm_gmtoff;
  }
  for (int month : {0, 6}) {
    std::tm probe{};
    probe.tm_year = local.tm_year;
    probe.tm_mon = month;
    probe.tm_mday = 1;
    probe.tm_hour = 12;
    probe.tm_isdst = -1;
    const std::time_t t = std::mktime(&probe);
    std::tm probeLocal{};
    if (t != static_cast<std::time_t>(-1) && localtime_r(&t, &probeLocal) && probeLocal.tm_isdst == 0) {
      return probeLocal.tm_gmtoff;
    }
  }
  return local.tm_gmtoff - 3600;  // summer time all year: one hour ahead of standard
}

}  // namespace

ZoneCorrections ComputeSystemZoneCorrection(int year, int month, int day, bool daylightSaving) {
  tzset();
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = 1;
  when.tm_min = 1;
  when.tm_sec = 1;
  when.tm_isdst = -1;
  const std::time_t instant = std::mktime(&when);
  std::tm local{};
  std::tm universal{};
  if (!localtime_r(&instant, &local) || !gmtime_r(&instant, &universal)) {
    return {0, 0};
  }
  const int withSummer = WrapHours(universal.tm_hour - local.tm_hour);

  // Standard time: the local clock shifted back by the summer-time hour.
  const std::time_t standardClock = instant + StandardOffsetSeconds(local);
  std::tm standardLocal{};
  gmtime_r(&standardClock, &standardLocal);
  const int standard = WrapHours(universal.tm_hour - standardLocal.tm_hour);
  return {daylightSaving ? withSummer : standard, standard};
}

}  // namespace tarvek
