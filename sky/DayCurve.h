// The sun's path through a day, one point a minute, and the table of apparent
// against true elevation that gives the elevation seen through the air.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "astro/Observation.h"
#include "atmosphere/ApparentElevationTable.h"
#include "zones/ClockChoice.h"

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

// How a curve finds the elevation through the air.
enum class CurveThroughAir {
  // From the table of apparent against true elevation, and near and below
  // the horizontal of a raised observer (up to 3 degrees above it) along the
  // direct search (CApparentElevationTable::Searched): within 1 arc second of
  // the search everywhere, within 0.1 where it follows it. The figures the
  // command line prints. A minute that follows the search costs some 8
  // traces below 11 km and 17 above.
  kAsSearched,
  // From the table alone, no trace after it: for drawing. Below the
  // horizontal of a raised observer the search's stairs lie up to 3 arc
  // seconds from it below 11 km, and above 11 km, where rays that turn near
  // 11 km fold back, the table shows one image of the sun where the search may
  // find another, up to a degree apart.
  kFromTable,
};

// A date's curve, one point a minute of the local date, from its first
// reading to the next date's: 1,440 points, or 1,380 and 1,500 on the days the
// clock is set forward and back.
std::vector<CurvePoint> ComputeDayCurve(const Observation& observation, const CClockChoice& clock, int year, int month,
                                        int day, CurveThroughAir air = CurveThroughAir::kAsSearched);

}  // namespace tarvek
