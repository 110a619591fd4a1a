#include "sky/DayCurve.h"

#include <cmath>

#include "astro/Constants.h"
#include "astro/SunCalculation.h"
#include "sky/SunDay.h"

namespace tarvek {

std::vector<CurvePoint> ComputeDayCurve(const Observation& observation, const CClockChoice& clock, int year, int month,
                                        int day) {
  CSunCalculation calc;
  calc.Observe(observation);
  const CivilDay date{year, month, day};
  const CivilDay next = date.Shifted(1);
  const DateClock c = clock.For(year, month, day);
  calc.m_nDayNumber = date.DayNumber();
  calc.m_nZoneCorrection = c.zoneCorrection;
  const CApparentElevationTable table(calc.m_refraction);
  const std::int64_t start = clock.DateStart(year, month, day);
  const std::int64_t end = clock.DateStart(next.year, next.month, next.day);
  const std::int64_t midnight = DaySeconds(year, month, day);
  const std::int64_t frameMidnight = midnight + static_cast<std::int64_t>(c.zoneCorrection) * 3600;
  // The frame's moment of the date's first reading: where the clock keeps its
  // noon offset all day, the rest of the offset beyond the whole hours.
  const double startShift = static_cast<double>(frameMidnight - start) / 86400.0;
  const int minutes = end > start ? static_cast<int>((end - start) / 60) : 0;
  std::vector<CurvePoint> curve(static_cast<std::size_t>(minutes));
  for (int i = 0; i < minutes; ++i) {
    calc.m_dDayFraction = static_cast<double>(i) * kOneOver1440 - startShift;
    calc.ComputeSunPosition();
    CurvePoint& p = curve[static_cast<std::size_t>(i)];
    const std::int64_t instant = start + static_cast<std::int64_t>(i) * 60;
    const ZoneOffset offset = clock.At(instant);
    p.minute = i;
    p.readingMinute = static_cast<int>((instant + offset.secondsEast - midnight) / 60);
    p.offsetSeconds = offset.secondsEast;
    p.repeated = ReadingComesTwice(clock.Rules(), instant);
    p.airless = calc.m_dElevation;
    p.refracted = table.Apparent(calc.m_dElevation);
    p.azimuth = calc.m_dAzimuth;
  }
  return curve;
}

}  // namespace tarvek
