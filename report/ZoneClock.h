// Calculate on a real zone's clock: the entered local date and time read on a
// zone of the system's database (the zone of a picked place), with its real
// summer time and its minutes beyond the whole hour.
#pragma once

#include <cstdint>

#include "astro/SunCalculation.h"
#include "zones/Zones.h"

namespace tarvek {

// Whether the clock shows a reading: it does; it jumps over it (summer time
// begins), and the reading after the jump is taken; or it skips the whole
// date (a zone that moved across the date line).
enum class ClockReading { kShown, kInGap, kDateSkipped };

// What the entered reading is on the zone's clock.
struct ZoneReading {
  double shownShiftDays = 0.0;  // to add to every moment the report writes
  std::int64_t universal = 0;   // the instant, seconds since 1970 UT
  ClockReading reading = ClockReading::kShown;
  std::int64_t readAs = 0;  // the clock's reading at the instant, seconds since 1970 of its own reading
  ZoneOffset offset;        // the offset in force at the instant
};

// Puts the entered local date and time, read on the zone's clock, into the
// calculation: its day number, day fraction and zone corrections. A reading
// the clock jumps over is read as the first reading after the jump (the
// instant UniversalOfReading gives), never as one the clock does not show.
// The calculation works in whole-hour zones: the one at or just west of the
// offset in force at that instant (Australia/Adelaide, +10:30, in +10), or
// the one just east where the reading lies within the minutes beyond the
// whole hour, so that the date stays. A zone beyond +12 or -12
// (Pacific/Kiritimati, +14; Pacific/Chatham, +12:45 at longitude -176) is
// computed on the same clock a day earlier or later where that is what the
// longitude asks for, so that Calculate's zone check passes. The days to add
// to every moment the report writes make it read as the zone's clock (0 for a
// whole-hour zone). The other inputs must be read first (the longitude
// decides between a day earlier and later).
ZoneReading ReadOnZoneClock(CSunCalculation& calc, const ZoneRules& zone, int year, int month, int day, int hour,
                            int minute, int second);

}  // namespace tarvek
