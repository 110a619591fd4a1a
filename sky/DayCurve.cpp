#include "sky/DayCurve.h"

#include <algorithm>
#include <cmath>

#include "astro/Constants.h"
#include "astro/SunCalculation.h"

namespace tarvek {

std::vector<CurvePoint> ComputeDayCurve(const InputFields& fields, const CClockChoice& clock) {
  CSunCalculation calc;
  ReadInputs(calc, fields);
  const DateClock c = clock.For(static_cast<std::int16_t>(fields.year), static_cast<std::int16_t>(fields.month),
                                static_cast<std::int16_t>(fields.day));
  calc.m_nZoneCorrection = c.zoneCorrection;
  const CApparentElevationTable table(calc.m_refraction);
  std::vector<CurvePoint> curve(1440);
  for (int i = 0; i < 1440; ++i) {
    calc.m_dDayFraction = static_cast<double>(i) * kOneOver1440 - c.shiftDays;
    calc.ComputeSunPosition();
    CurvePoint& p = curve[static_cast<std::size_t>(i)];
    p.minute = i;
    p.airless = calc.m_dElevation;
    p.refracted = table.Apparent(calc.m_dElevation);
    p.azimuth = calc.m_dAzimuth;
  }
  return curve;
}

}  // namespace tarvek
