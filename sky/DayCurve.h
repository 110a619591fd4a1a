// The sun's path through a day, one point a minute, and the table of apparent
// against true elevation that gives the elevation seen through the air.
#pragma once

#include <optional>
#include <vector>

#include "atmosphere/Refraction.h"
#include "report/Inputs.h"
#include "sky/Zone.h"

namespace tarvek {

// Apparent against true elevation for one air state and observer height,
// traced once from the lowest visible direction up to the zenith: close
// together just above the lowest visible direction, every 0.1 degree up to 2
// degrees above it, then every 0.25, 1 and 3 degrees above 2, 10 and 30
// degrees. The true elevation between the points is a cubic in the apparent
// one; Apparent() inverts it by bisection on the cubic. It stays within 1 arc
// second of CRefraction::ApparentElevation (tested).
class CApparentElevationTable {
 public:
  explicit CApparentElevationTable(const CRefraction& refraction);
  // The apparent elevation (rad) at which the true elevation t (rad) is seen,
  // or nothing where t lies below the lowest visible direction.
  std::optional<double> Apparent(double t) const;
  std::size_t Size() const { return m_apparent.size(); }

 private:
  double TrueAt(std::size_t i, double x) const;
  std::vector<double> m_apparent;
  std::vector<double> m_true;
  std::vector<double> m_slope;  // dt/dx at each point
};

struct CurvePoint {
  int minute = 0;                   // of the shown local day, 0 to 1439
  double airless = 0.0;             // elevation of the sun's centre without air, rad
  std::optional<double> refracted;  // the same seen through the air, rad; empty below the lowest visible direction
  double azimuth = 0.0;             // rad from north through east
};

// The entered date's curve, one point a minute of the shown clock.
std::vector<CurvePoint> ComputeDayCurve(const InputFields& fields, const CClockChoice& clock);

}  // namespace tarvek
