// The table of apparent against true elevation that gives the day curve the
// elevation seen through the air, without a search for every minute.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "atmosphere/Refraction.h"

namespace tarvek {

// Apparent against true elevation for one air state and observer height,
// traced once, one trace a point, from the lowest visible direction up to the
// zenith: close together just above the lowest visible direction and, for an
// observer who sees below the horizontal, just below the horizontal; every
// 0.05 degree below the horizontal, within a degree above it and within half a
// degree of the lowest visible direction, then every 0.1, 0.25, 1 and 3
// degrees above 1, 3, 10 and 30 degrees (some 110 to 250 traces). Each point
// is the stair-free true elevation (CRefraction::SmoothTrueElevation), which
// runs through the middle of the traced stairs. Between the points the true
// elevation is a cubic in u = sqrt(x - lowest), which follows the steep rise
// just above a lowest direction set by trapped rays; its slopes are three-point
// differences, and at the zenith end the slope of the parabola through the
// last three points. The pieces below the horizontal and above it are joined
// by a straight line, for the trace counts a descending ray's path twice and
// its stairs differ there; for an observer above 11 km the piece below is
// split again at the ray that turns at 11 km, where the true elevation has a
// kink. Apparent() inverts the cubic by bisection, without tracing.
//
// Accuracy (tested over air states and heights from sea level to 35 km): the
// stair-free true elevation at the table's apparent elevation is the target
// within 0.3 arc second above the horizontal and 0.6 below it; the table lies
// within 1 arc second of CRefraction::ApparentElevation (on average 0.4), near
// the zenith within 0.3, except below the horizontal of a raised observer,
// where the search's own stairs scatter it by up to 1.4 arc seconds (measured
// at 1 and 3 km) and 2.1 (11 to 35 km). Not followed: where the index jumps at
// 11 km (air not at 0 degrees Celsius at sea level), the descending rays of an
// observer above 11 km that turn near 11 km fold back, so that one true
// elevation is seen at two or three apparent ones (images of the sun one
// above the other); the table keeps only rising points, and the search finds
// one image or another by where its bracket starts: up to 1.03 degrees apart
// (observer at 11.5 km, 253 K at sea level), 0.07 to 0.18 degree at 12 to
// 35 km in air of 293 and 313 K.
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
  // Whether point i is the last of a piece, joined to the next by a straight
  // line.
  bool IsJoin(std::size_t i) const { return std::binary_search(m_joins.begin(), m_joins.end(), i); }
  // The last points of the pieces below the horizontal, rising; none when
  // every visible direction rises.
  std::vector<std::size_t> m_joins;
};

}  // namespace tarvek
