#include "zones/ProgramClock.h"

#include "zones/Calendar.h"

namespace tarvek {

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

const char* ProgramSummerRule(double latitude) {
  return latitude < 0.0 ? "last Sunday of September to the day before the last Sunday of March"
                        : "last Sunday of March to the day before the last Sunday of September";
}

}  // namespace tarvek
