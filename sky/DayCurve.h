// The sun's path through a day, one point a minute, and the table of apparent
// against true elevation that gives the elevation seen through the air.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "astro/Observation.h"
#include "atmosphere/ApparentElevationTable.h"
#include "sky/Zone.h"

namespace tarvek {

struct CurvePoint {
  int minute = 0;                   // minutes from the start of the local date, 0 to its length less one
  int readingMinute = 0;            // the clock's reading, minutes from 00:00 of the date
  std::int32_t offsetSeconds = 0;   // the clock's offset from universal time then
  bool repeated = false;            // the reading comes twice that night
  double airless = 0.0;             // elevation of the sun's centre without air, rad
  std::optional<double> refracted;  // the same seen through the air, rad; empty below the lowest visible direction
  double azimuth = 0.0;             // rad from north through east
};

// A date's curve, one point a minute of the local date, from its first
// reading to the next date's: 1,440 points, or 1,380 and 1,500 on the days the
// clock is set forward and back.
std::vector<CurvePoint> ComputeDayCurve(const Observation& observation, const CClockChoice& clock, int year, int month,
                                        int day);

}  // namespace tarvek
