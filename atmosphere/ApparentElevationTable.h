// The table of apparent against true elevation that gives the day curve the
// elevation seen through the air, without a search for every minute.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "atmosphere/Refraction.h"

namespace tarvek {

// Apparent against true elevation for one air state and observer height,
// traced once, one trace a point, from the lowest visible direction up to the
// zenith: close together just above the lowest visible direction and, for an
// observer who sees below the horizontal, just below the horizontal; every
// 0.05 degree within a degree of the horizon and half a degree of the lowest
// visible direction, then every 0.1, 0.25, 1 and 3 degrees above 1, 3, 10 and
// 30 degrees (some 110 to 160 traces). Each point is the stair-free true
// elevation (CRefraction::SmoothTrueElevation), which runs through the middle
// of the traced stairs. Between the points the true elevation is a cubic in
// u = sqrt(x - lowest), which follows the steep rise just above a lowest
// direction set by trapped rays; below the horizontal and above it are two
// pieces joined by a straight line, for the trace counts a descending ray's
// path twice and its stairs differ there. Apparent() inverts the cubic by
// bisection, without tracing.
//
// Accuracy (tested over air states and heights from sea level to 35 km): the
// stair-free true elevation at the table's apparent elevation is the target
// within 0.3 arc second; the table lies within 1 arc second of
// CRefraction::ApparentElevation (on average 0.4) except below the horizontal
// of a raised observer, where the search's own stairs scatter it by up to
// 1.4 arc seconds (measured at 1 and 3 km).
class CApparentElevationTable {
 public:
  explicit CApparentElevationTable(const CRefraction& refraction);
  // The apparent elevation (rad) at which the true elevation t (rad) is seen,
  // or nothing where t lies below the lowest visible direction.
  std::optional<double> Apparent(double t) const;
  std::size_t Size() const { return m_apparent.size(); }

 private:
  // The true elevation between points i and i + 1 at u = sqrt(x - lowest).
  double TrueAt(std::size_t i, double u) const;
  double m_lowest = 0.0;  // the lowest visible direction, rad
  std::vector<double> m_apparent;
  std::vector<double> m_root;  // sqrt(apparent - lowest)
  std::vector<double> m_true;
  std::vector<double> m_slope;  // dt/du at each point
  // The last point below the horizontal, joined to the next by a straight
  // line; none when every visible direction rises.
  std::size_t m_join = static_cast<std::size_t>(-1);
};

}  // namespace tarvek
