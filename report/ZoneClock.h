// Calculate on a real zone's clock: the entered local date and time read on a
// zone of the system's database (the zone of a picked place), with its real
// summer time and its minutes beyond the whole hour.
#pragma once

#include <cstdint>

#include "astro/SunCalculation.h"
#include "zones/Zones.h"

namespace tarvek {

// Puts the entered local date and time, read on the zone's clock, into the
// calculation: its day number, day fraction and zone corrections. The
// calculation works in whole-hour zones: the one at or just west of the
// offset in force at the entered moment (Australia/Adelaide, +10:30, in
// +10), or the one just east where the entered time lies within the minutes
// beyond the whole hour, so that the date stays. A zone beyond +12 or -12
// (Pacific/Kiritimati, +14; Pacific/Chatham, +12:45 at longitude -176) is
// computed on the same clock a day earlier or later where that is what
// the longitude asks for, so that Calculate's zone check passes. Returns the
// days to add to every moment the report writes, so that it reads as the
// zone's clock (0 for a whole-hour zone). The other inputs must be read first
// (the longitude decides between a day earlier and later).
double ReadOnZoneClock(CSunCalculation& calc, const ZoneRules& zone, int year, int month, int day, int hour, int minute,
                       int second);

}  // namespace tarvek
