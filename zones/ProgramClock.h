// The program's own clock: whole hours east of Greenwich ("GMT+") and a
// summer-time box with the program's calendar rule, as the main dialog and
// the settings file hold them.
//
// A zone correction is the number of whole hours to add to local clock time to
// get universal time: the negative of the "GMT+" value, one less while summer
// time applies.
#pragma once

#include <cstdint>

namespace tarvek {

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

// The program's rule in words, for the line that names the clock in use:
// "last Sunday of March to the day before the last Sunday of September", the
// other way round south of the equator.
const char* ProgramSummerRule(double latitude);

}  // namespace tarvek
