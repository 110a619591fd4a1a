/*
 * Reads the entered local time on a zone's clock and stores the resulting day, day fraction and
 * zone corrections in the calculation, whose longitude must already be set.
 */
#include "report/ZoneClock.h"

#include "astro/Constants.h"
#include "numeric/Truncate.h"

namespace tarvek {

FrameReading ReadOnZoneClock(CSunCalculation& calc, const ZoneRules& zone, int year, int month, int day, int hour,
                             int minute, int second) {
  const FrameReading read =
      ReadOnClock(zone, year, month, day, hour, minute, second, Trunc(calc.m_dLongitude * kLongitudeToZoneHours));
  calc.ComputeDayNumber(read.frameDate.year, read.frameDate.month, read.frameDate.day);
  calc.m_nDayNumber += read.dayShift;
  const std::int64_t frame = read.frameSecondsOfDay;
  // Splits seconds since midnight: 45296 gives 12, 34 and 56.
  calc.ComputeDayFraction(static_cast<int>(frame / 3600), static_cast<int>(frame / 60 % 60),
                          static_cast<int>(frame % 60));
  calc.m_nZoneCorrection = read.zoneCorrection;
  calc.m_nStdZoneCorrection = read.standardZoneCorrection;
  return read;
}

}  // namespace tarvek
