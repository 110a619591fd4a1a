#include "report/ZoneClock.h"

#include <cstdlib>

#include "astro/Constants.h"
#include "numeric/Truncate.h"
#include "zones/Calendar.h"
#include "zones/Offsets.h"

namespace tarvek {

double ReadOnZoneClock(CSunCalculation& calc, const ZoneRules& zone, int year, int month, int day, int hour, int minute,
                       int second) {
  const std::int64_t secondsOfDay = static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second;
  const std::int64_t instant = UniversalOfReading(zone, DaySeconds(year, month, day) + secondsOfDay);
  const ZoneOffset at = zone(instant);
  // The clock that reads the same a day later or earlier keeps the zone
  // correction within reach of the longitude's.
  const std::int32_t suggested = Trunc(calc.m_dLongitude * kLongitudeToZoneHours);
  int dayShift = 0;
  std::int64_t offset = at.secondsEast;
  for (const int k : {0, -1, 1}) {
    const std::int64_t shifted = at.secondsEast + static_cast<std::int64_t>(k) * 86400;
    const std::int64_t whole = shifted >= 0 ? shifted / 3600 : -((-shifted + 3599) / 3600);
    if (std::llabs(-whole - suggested) <= 4) {
      dayShift = k;
      offset = shifted;
      break;
    }
  }
  // The whole hour at or west of the offset, and the minutes beyond it; the
  // hour east of it where the entered time lies within those minutes.
  std::int64_t whole = offset >= 0 ? offset / 3600 : -((-offset + 3599) / 3600);
  std::int64_t rest = offset - whole * 3600;
  if (secondsOfDay < rest) {
    whole += 1;
    rest -= 3600;
  }
  const std::int64_t frame = secondsOfDay - rest;
  calc.ComputeDayNumber(year, month, day);
  calc.m_nDayNumber += dayShift;
  calc.ComputeDayFraction(static_cast<int>(frame / 3600), static_cast<int>(frame / 60 % 60),
                          static_cast<int>(frame % 60));
  calc.m_nZoneCorrection = static_cast<std::int32_t>(-whole);
  calc.m_nStdZoneCorrection = calc.m_nZoneCorrection + (at.summerTime ? 1 : 0);
  return static_cast<double>(rest) / 86400.0;
}

}  // namespace tarvek
