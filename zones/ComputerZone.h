// The computer's own time zone, as the C library sees it, and the GMT+ field
// that "Computer time" fills from it.
#pragma once

#include <cstdint>

#include "zones/ProgramClock.h"
#include "zones/Zones.h"

namespace tarvek {

// The computer's time zone as the C library sees it: the TZ environment
// variable, else the system zone, read afresh at every call. Its summer time
// is what the zone calls summer time, the part of the year ahead of its
// standard time, also where the zone marks winter as a negative saving.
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
// gives is in summer time: then that one, and the clock reads an hour earlier. Standard time is the offset at that
// instant when it is not summer time, else the offset at local noon of 1 January or 1 July of the year, whichever is
// not summer time, else one hour less than the offset.
ZoneCorrections ComputeSystemZoneCorrection(const ZoneRules& zone, int year, int month, int day, bool daylightSaving);

}  // namespace tarvek
