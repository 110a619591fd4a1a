// The strip of the sun's discs around sunrise or sunset, one a minute, as
// the observation's air shapes them (atmosphere/ApparentSun.h), with the
// transfer curve they are shaped by: what --sun-disc draws and a window's
// Air tab shows.
#pragma once

#include <optional>
#include <vector>

#include "astro/Observation.h"
#include "atmosphere/ApparentSun.h"
#include "sky/DayTable.h"
#include "zones/ClockChoice.h"

namespace tarvek {

struct StripDisc {
  int minute = 0;        // from the event, or from the culmination where the sun neither rises nor sets
  ClockMoment moment;    // on the clock
  double azimuth = 0.0;  // rad
  ApparentDisc disc;     // its true centre, radius and images
};

struct SunDiscStrip {
  bool morning = true;           // around sunrise (or the morning's culmination), else sunset
  Moment event;                  // the refracted sunrise or sunset through the air, where it happens
  double horizonTrue = 0.0;      // the true elevation seen at the observation horizon, rad
  double horizonAngle = 0.0;     // the observation horizon, apparent, rad
  TransferCurve curve;           // true against apparent elevation over the strip's range
  std::vector<StripDisc> discs;  // every minute, earliest first
};

// The discs every minute around the date's refracted sunrise (morning) or
// sunset, through the observation's air (its measured air where it has
// one): from the minute the top of its rim stands a tenth of a degree below
// the lowest true elevation the air lets the eye see to the minute its
// centre stands 1.5 degrees above the true elevation seen at the
// observation horizon, at most 30 minutes either side. Where the sun does not rise or set
// that day, around the culmination nearest the horizon: the upper one in a
// polar night, the lower one on a polar day.
SunDiscStrip ComputeSunDiscStrip(const Observation& observation, const CClockChoice& clock, int year, int month,
                                 int day, bool morning);

}  // namespace tarvek
