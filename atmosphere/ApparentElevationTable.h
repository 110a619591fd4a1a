// The table of apparent against true elevation that gives the day curve the
// elevation seen through the air, without a search for every minute.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

#include "atmosphere/Premises.h"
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
// the zenith within 0.3. Below the horizontal of a raised observer the
// search's own stairs scatter it from the table by up to 1.4 arc seconds at 1
// and 3 km in ordinary air, 3.1 at 10.95 km in thin warm air; above 11 km, in air whose index jumps at 11 km or that is
// given high up, rays that turn near 11 km fold back, so that one true elevation is seen at two or three apparent ones,
// and the table, which keeps only rising points, lies up to a degree from the search. There Searched() follows the
// search itself.
// The width of the last bracket of CApparentElevationTable::Searched, 0.2 arc
// second in radians.
inline constexpr double kSearchedBracket = 0.2 / 3600.0 * kDegToRad;

class CApparentElevationTable {
 public:
  explicit CApparentElevationTable(const CRefraction& refraction);
  // The apparent elevation (rad) at which the true elevation t (rad) is seen,
  // or nothing where t lies below the lowest visible direction.
  std::optional<double> Apparent(double t) const;
  // The apparent elevation (rad) that the direct search
  // refraction.ApparentElevation(t, lowest, t + 5 degrees, tolerance) finds
  // for the true elevation t (rad), within half of kSearchedBracket (0.1 arc
  // second); refraction is the one the table was traced from. For the targets
  // below FollowsSearchBelow(), where the search's stairs, folds and falls
  // take it farther from the table than the table's own error. It runs the
  // search's bisection step by step from the same bracket and decides a step
  // from the table where the table's true elevation at the midpoint lies
  // clear of the target by more than the table's measured distance from the
  // trace (kTableTraceMargin, kTableTraceMarginPerSlope in
  // atmosphere/Premises.h): there the trace would decide it the same way.
  // Other steps are traced, and it stops at a bracket kSearchedBracket wide:
  // each step taken as the search takes it, the search's answer lies in that
  // bracket, and the middle is returned. Some 8 traces instead of the
  // search's 26 for an observer below 11 km; above it the table is not near
  // enough the trace everywhere and every step is traced (some 17).
  //
  // Nothing where t lies below the lowest visible direction, or where the
  // search's upper end, 5 degrees above t, sends a ray that does not leave or
  // whose true elevation is not above t: the refraction there exceeds
  // 5 degrees (air far denser than ordinary given high up), the search ends
  // at an end of its bracket, not at t, and the table's Apparent() is the
  // figure.
  std::optional<double> Searched(const CRefraction& refraction, double t) const;
  // How the table decides a step of Searched() at the apparent elevation x
  // (rad) for the target t (rad): whether the traced true elevation at x lies
  // above t, or nothing where the table is not near enough to say.
  std::optional<bool> TableSays(double x, double t) const;
  // Below this apparent elevation (rad) the table may lie farther from the
  // search than 1 arc second, and a curve follows the search with Searched():
  // kTableHoldsAbove above the horizontal or, where the horizontal ray is
  // trapped, above the lowest ray that leaves; the horizontal itself for an
  // observer on the ground whose horizontal ray leaves and is refracted by
  // less than kGroundTableHoldsBelowRefraction. Through a measured air the
  // table's distance from the trace is not known: infinity, and every step
  // of Searched() is traced.
  double FollowsSearchBelow() const { return m_followsSearchBelow; }
  std::size_t Size() const { return m_apparent.size(); }

 private:
  // The true elevation between points i and i + 1 at u = sqrt(x - lowest).
  double TrueAt(std::size_t i, double u) const;
  double m_lowest = 0.0;  // the lowest visible direction, rad
  std::vector<double> m_apparent;
  std::vector<double> m_root;  // sqrt(apparent - lowest)
  std::vector<double> m_true;
  std::vector<double> m_slope;  // dt/du at each point
  double m_followsSearchBelow = 0.0;
  // Whether the interval from point i to i + 1 may decide a step of
  // Searched(): within a piece, with no point left out between its ends, where
  // the table's distance from the trace was measured.
  std::vector<bool> m_decides;
  // Whether point i is the last of a piece, joined to the next by a straight
  // line.
  bool IsJoin(std::size_t i) const { return std::binary_search(m_joins.begin(), m_joins.end(), i); }
  // The last points of the pieces below the horizontal, rising; none when
  // every visible direction rises.
  std::vector<std::size_t> m_joins;
};

}  // namespace tarvek
