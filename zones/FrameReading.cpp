#include "zones/FrameReading.h"

#include <cstdlib>

#include "zones/Offsets.h"

namespace tarvek {

FrameReading ReadOnClock(const ZoneRules& zone, int year, int month, int day, int hour, int minute, int second,
                         std::int32_t suggestedCorrection) {
  FrameReading read;
  const std::int64_t entered =
      DaySeconds(year, month, day) + static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second;
  read.universal = UniversalOfReading(zone, entered);
  read.offset = zone(read.universal);
  read.readAs = ReadingOf(read.universal, read.offset.secondsEast);
  const CivilDay date{year, month, day};
  const CivilDay next = date.Shifted(1);
  if (UniversalOfReading(zone, DaySeconds(next.year, next.month, next.day)) <=
      UniversalOfReading(zone, DaySeconds(year, month, day))) {
    read.reading = ClockReading::kDateSkipped;
  } else if (read.readAs != entered) {
    read.reading = ClockReading::kInGap;
  }
  read.frameDate = CivilDay::OfSeconds(read.readAs);
  const std::int64_t secondsOfDay =
      read.readAs - DaySeconds(read.frameDate.year, read.frameDate.month, read.frameDate.day);
  // The clock that reads the same a day later or earlier keeps the zone
  // correction within reach of the longitude's.
  std::int64_t offset = read.offset.secondsEast;
  for (const int k : {0, -1, 1}) {
    const std::int64_t shifted = read.offset.secondsEast + static_cast<std::int64_t>(k) * 86400;
    if (std::llabs(-WholeHoursAtOrWest(shifted) - suggestedCorrection) <= 4) {
      read.dayShift = k;
      offset = shifted;
      break;
    }
  }
  // The whole hour at or west of the offset, and the minutes beyond it; the
  // hour east of it where the reading lies within those minutes.
  std::int64_t whole = WholeHoursAtOrWest(offset);
  std::int64_t rest = offset - whole * 3600;
  if (secondsOfDay < rest) {
    whole += 1;
    rest -= 3600;
  }
  read.frameSecondsOfDay = secondsOfDay - rest;
  read.zoneCorrection = static_cast<std::int32_t>(-whole);
  read.standardZoneCorrection = read.zoneCorrection + (read.offset.summerTime ? 1 : 0);
  read.shownShiftDays = static_cast<double>(rest) / 86400.0;
  return read;
}

}  // namespace tarvek
