// The sun's path through a day, one point a minute, and the table of apparent
// against true elevation that gives the elevation seen through the air.
#pragma once

#include <optional>
#include <vector>

#include "atmosphere/ApparentElevationTable.h"
#include "report/Inputs.h"
#include "sky/Zone.h"

namespace tarvek {

struct CurvePoint {
  int minute = 0;                   // of the shown local day, 0 to 1439
  double airless = 0.0;             // elevation of the sun's centre without air, rad
  std::optional<double> refracted;  // the same seen through the air, rad; empty below the lowest visible direction
  double azimuth = 0.0;             // rad from north through east
};

// The entered date's curve, one point a minute of the shown clock.
std::vector<CurvePoint> ComputeDayCurve(const InputFields& fields, const CClockChoice& clock);

}  // namespace tarvek
