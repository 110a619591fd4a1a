// A reading of a real zone's clock as the calculation takes it: the instant
// it is, and the whole-hour frame the calculation computes that instant in.
#pragma once

#include <cstdint>

#include "zones/Calendar.h"
#include "zones/Zones.h"

namespace tarvek {

// Whether the clock shows a reading: it does; it jumps over it (summer time
// begins), and the reading after the jump is taken; or it skips the whole
// date (a zone that moved across the date line).
enum class ClockReading { kShown, kInGap, kDateSkipped };

struct FrameReading {
  std::int64_t universal = 0;  // the instant, seconds since 1970 UT
  ClockReading reading = ClockReading::kShown;
  std::int64_t readAs = 0;  // the clock's reading at the instant: the entered one, or the first after a jump
  ZoneOffset offset;        // in force at the instant
  // The frame: the date of the reading, moved a day where the zone lies
  // across the date line from its longitude; the whole-hour zone correction
  // (whole hours, frame to UT); the frame's time of day; the days to add to
  // a frame's moment to read it on the clock (the minutes beyond the hour).
  CivilDay frameDate;
  std::int32_t dayShift = 0;
  std::int32_t zoneCorrection = 0;
  std::int32_t standardZoneCorrection = 0;  // the same without the summer-time hour
  std::int64_t frameSecondsOfDay = 0;
  double shownShiftDays = 0.0;
};

// The entered reading on the zone's clock. The frame's zone is the whole
// hour at or just west of the offset in force at the instant
// (Australia/Adelaide, +10:30, in +10), or the one just east where the
// reading lies within the minutes beyond the whole hour, so that the date
// stays. A zone beyond +12 or -12 (Pacific/Kiritimati, +14; Pacific/Chatham,
// +12:45 at longitude -176) is read on the same clock a day earlier or later
// where that keeps the frame's zone within 4 hours of the one the longitude
// suggests (suggestedCorrection, whole hours to UT).
FrameReading ReadOnClock(const ZoneRules& zone, int year, int month, int day, int hour, int minute, int second,
                         std::int32_t suggestedCorrection);

}  // namespace tarvek
