// Calendar helpers, the daylight-saving rule and the computer's time zone.
//
// A zone correction is the number of whole hours to add to local clock time to
// get universal time: the negative of the "GMT+" value, one less while summer
// time applies.
#pragma once

#include <cstdint>

namespace tarvek {

// Gregorian leap year: divisible by 4, except centuries not divisible by 400.
bool IsLeapYear(int year);
// Days in a month of a year (28 to 31); 0 for a month outside 1..12.
int DaysInMonth(int year, int month);
// Weekday of a date, 1 = Sunday to 7 = Saturday; -1 for a date that does not
// exist (31 September).
int DayOfWeek(int year, int month, int day);

struct ZoneCorrections {
  std::int32_t withSummerTime;  // the zone correction used by the calculation
  std::int32_t standard;        // the same without the summer-time hour
};

// The zone correction from the GMT+ value z (hours east of Greenwich), the
// daylight-saving box, the date and the latitude (radians, north positive).
// With the box checked, summer time runs by a fixed calendar rule,
// on whole days: from the last Sunday of March up to the Saturday before the
// last Sunday of September in the northern hemisphere (latitude 0 included),
// and the rest of the year south of the equator. A date without a weekday
// (31 September) counts as outside the northern summer.
ZoneCorrections ComputeZoneCorrection(int zoneHoursEast, bool daylightSaving, int year, int month, int day,
                                      double latitude);

// The computer's zone corrections for a date, from its time-zone settings (the
// TZ environment variable, else the system zone), as the difference of the
// hours that the universal and the local clock show at local 01:01:01 on that
// date, wrapped into -12..12 (a zone 5.5 hours east gives -6). withSummerTime
// applies the computer's summer time on that date when daylightSaving is true
// and equals standard otherwise. Works for every date from 1900 to 2100.
ZoneCorrections ComputeSystemZoneCorrection(int year, int month, int day, bool daylightSaving);

}  // namespace tarvek
