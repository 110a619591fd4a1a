// Calendar helpers, the daylight-saving rule and real time zones' corrections.
//
// A zone correction is the number of whole hours to add to local clock time to
// get universal time: the negative of the "GMT+" value, one less while summer
// time applies.
#pragma once

#include <cstdint>
#include <functional>

#include "zones/Zones.h"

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

// The computer's time zone as the C library sees it: the TZ environment
// variable, else the system zone, read afresh at every call.
ZoneRules ComputerZone();

// A zone's corrections for a date, as the difference of the hours that the
// universal and the local clock show at local 01:01:01 on that date, wrapped
// into -12..12 (a zone 5.5 hours east gives -6). withSummerTime applies the
// zone's summer time on that date when daylightSaving is true and equals
// standard otherwise. A day past the end of its month runs on into the next
// (30 February is 2 March), as the C library's mktime counts.
//
// The local time is found as mktime finds it: where the clock is set back and
// 01:01:01 comes twice, the earlier instant; where the clock jumps forward over
// 01:01:01, the instant that the offset before the jump gives, so the clock
// reads an hour later, unless only the instant that the offset after the jump
// gives is in summer time (a zone whose winter counts as summer time, such as
// Europe/Dublin): then that one, and the clock reads an hour earlier. Standard time is the offset at that instant when
// it is not summer time, else the offset at local noon of 1 January or 1 July of the year, whichever is not summer
// time, else one hour less than the offset.
ZoneCorrections ComputeSystemZoneCorrection(const ZoneRules& zone, int year, int month, int day, bool daylightSaving);

}  // namespace tarvek
