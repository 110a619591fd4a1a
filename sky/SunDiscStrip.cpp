#include "sky/SunDiscStrip.h"

#include <algorithm>
#include <cmath>

#include "astro/Constants.h"
#include "sky/SunDay.h"
#include "zones/Calendar.h"

namespace tarvek {

namespace {

constexpr double kBelowSeen = 0.1 * kDegToRad;
constexpr double kAboveHorizon = 1.5 * kDegToRad;
constexpr int kMostMinutes = 30;

}  // namespace

SunDiscStrip ComputeSunDiscStrip(const Observation& observation, const CClockChoice& clock, int year, int month,
                                 int day, bool morning) {
  SunDiscStrip strip;
  strip.morning = morning;
  strip.horizonAngle = observation.horizonAngleRad;
  CSunDayEngine engine(observation, clock);
  const SunDay d = engine.Compute(CivilDay{year, month, day});
  if (d.skipped) return strip;
  const CRefraction& refraction = engine.Sun().Refraction();
  const double radius = refraction.GetSolarRadius();
  strip.horizonTrue = d.events.horizonTrue;
  const double target = d.events.horizonTrue - radius;
  std::optional<double> centre = engine.Crossing(d, target, morning);
  if (centre) {
    strip.event = engine.MomentOf(d, *centre);
  } else if (d.culminationsFound) {
    // No sunrise or sunset: the culmination nearest the horizon.
    const bool polarNight = !(d.events.highestElevation > target);
    centre = polarNight ? d.events.highestSun : morning ? d.events.lowestSun : engine.NextLowerCulmination(d).moment;
  } else {
    centre = morning ? 0.25 : 0.75;  // at the poles, where the sun neither turns nor crosses
  }
  // The curve over every true elevation a disc of the strip may be seen at;
  // the strip begins a tenth of a degree below the lowest one.
  const double highest = strip.horizonTrue + kAboveHorizon + radius;
  strip.curve = ComputeTransferCurve(refraction, highest);
  double lowestSeen = strip.horizonTrue;
  for (const TransferPoint& p : strip.curve.points) {
    if (!IsNoRay(p.trueElevation)) lowestSeen = std::fmin(lowestSeen, p.trueElevation);
  }
  const double lowest = lowestSeen - radius - kBelowSeen;
  for (int k = -kMostMinutes; k <= kMostMinutes; ++k) {
    const double moment = *centre + k * kOneOver1440;
    const SunPosition p = engine.PositionAt(d, moment);
    if (p.elevation < lowest || p.elevation > strip.horizonTrue + kAboveHorizon) continue;
    strip.discs.push_back({k, engine.MomentOf(d, moment), p.azimuth, ShapeDisc(strip.curve, p.elevation, radius)});
  }
  return strip;
}

}  // namespace tarvek
