// Calculate on a real zone's clock: the entered local date and time read on a
// zone of the system's database (the zone of a picked place), with its real
// summer time and its minutes beyond the whole hour.
#pragma once

#include <cstdint>

#include "astro/SunCalculation.h"
#include "zones/FrameReading.h"
#include "zones/Zones.h"

namespace tarvek {

// Puts the entered local date and time, read on the zone's clock, into the
// calculation: its day number, day fraction and zone corrections, in the
// frame ReadOnClock (zones/FrameReading.h) gives for the longitude's zone,
// so that Calculate's zone check passes. A reading the clock jumps over is
// read as the first reading after the jump, never as one the clock does not
// show. The reading's shownShiftDays, added to every moment the report
// writes, make it read as the zone's clock (0 for a whole-hour zone). The
// other inputs must be read first (the longitude decides between a day
// earlier and later).
FrameReading ReadOnZoneClock(CSunCalculation& calc, const ZoneRules& zone, int year, int month, int day, int hour,
                             int minute, int second);

}  // namespace tarvek
