// The line of sight through the layered air, and the fan of them from which
// the skyline is read.
//
// A line of sight is the path of the light that reaches the observer from the
// apparent elevation x: the refraction's own trace (atmosphere/Trace.h),
// followed from the observer outward in straight steps of 0.05 km with
// Snell's law across the change of index at every step, with a path policy
// that records where the ray passes. A ray below the horizontal first runs
// down to its turning point and climbs back over the same central angle to
// the observer's height (the descent mirrored), then goes on as the rising
// ray of elevation |x|. An apparent elevation of magnitude below 1e-5 degree
// is traced at +1e-5 degree. Followed to the end, the ray reaches the sun's
// sphere at the central angle from which CRefraction finds the true
// elevation: it is the same trace. The true elevation of a line of sight is
// CRefraction::TrueElevation.
//
// Geometry: the ground of the air is the sphere of radius R (6378.4 km); a
// point of the path is its central angle from the observer (rad) and its radius
// (km); a distance over the ground is R times the central angle. Elevations are
// radians from the observer's horizontal plane, positive upward.
#pragma once

#include <cstddef>
#include <limits>
#include <vector>

#include "atmosphere/Atmosphere.h"
#include "atmosphere/Refraction.h"
#include "numeric/Angles.h"

namespace tarvek {

// One point of a traced path: an end of one step.
struct SightPoint {
  double centralAngle;  // from the observer, rad
  double radiusKm;      // from the planet's centre, km
};

// Traces the line of sight seen at the apparent elevation x (rad) by an
// observer heightKm above the surface of this air. Appends to path (when not
// null) the observer's point and the end of every step, in the order of
// increasing central angle, and stops tracing at the first point beyond
// stopBeyond (rad). Returns the central angle at which the ray reaches the
// sun's sphere, as CRefraction's trace does, or NO_RAY where it meets the
// ground or does not leave the air; where it stopped at stopBeyond, the
// central angle of its last point (without a path, the climb back from a
// turning point is held against stopBeyond only where it ends, at the
// observer's height).
double TraceSightLine(const CAtmosphere& air, double heightKm, double x, double stopBeyond,
                      std::vector<SightPoint>* path);

// The fan: lines of sight from the lowest visible direction up to 89.5
// degrees, one every fanStep (0.1 degree by default; a tenth of it within 0.5
// degree of the horizontal, a hundredth within 0.1 degree), traced once for one
// air and one observer height, each resampled at the given distances over the
// ground as its height above the surface there.
//
// A terrain point at one of those distances and a height is seen at the
// apparent elevation of the line of sight that passes through it: between the
// two neighbouring lines of the fan, the tangent of the elevation is
// interpolated linearly in the height. The height of a line at a fixed
// distance is nearly linear in that tangent (straight lines over a plane
// would make it exactly linear; the curvature of the ground and the bending
// of the air add terms in the square of the distance over the radius).
// Against the line that one trace sends through the point, the fan's
// elevation agrees (the tests hold it so):
//  - within 0.002 arc second for lines rising at 0.05 degree or more;
//  - within 0.6 arc second for lines rising less steeply, and 0.06 arc second
//    for descending lines short of their turning point: near the horizontal
//    the trace's straight steps turn the ray's direction only to first order
//    in the step, and the heights of single traces vary unevenly with x;
//  - within 5 arc seconds beyond the turning point of a descending line: the
//    trace finds the turning point to within one step and mirrors the descent
//    from there, so the height of single lines moves in stairs (of a step
//    times the line's slope) as the elevation changes, and the fan runs
//    smoothly through them.
// A point lower than the lowest line is seen below the lowest visible
// direction; one above the highest line (nearer than a few metres to a cliff
// above the observer) is taken at its straight-line elevation.
class CSightFan {
 public:
  static constexpr double kDefaultFanStep = 0.1 * kDegToRad;  // rad
  static constexpr double kHighestLine = 89.5 * kDegToRad;    // rad

  // The fan for the air and the observer height of this refraction (its
  // lowest visible direction is searched there), resampled at the distances
  // (km over the ground, increasing, positive).
  CSightFan(const CRefraction& refraction, std::vector<double> distancesKm, double fanStep = kDefaultFanStep);

  // The lowest visible direction, rad: the lowest line of the fan.
  double Lowest() const { return m_elevation.front(); }
  std::size_t Lines() const { return m_elevation.size(); }
  std::size_t Distances() const { return m_distanceKm.size(); }
  double DistanceKm(std::size_t k) const { return m_distanceKm[k]; }
  double ObserverHeightKm() const { return m_dObserverHeight; }

  // The apparent elevation (rad) at which the point at distance k and
  // heightKm above the surface is seen; -infinity below the lowest line.
  double ApparentElevation(std::size_t k, double heightKm) const;

  // The highest point along one direction, found point after point from the
  // observer outward: a point lower than the line just below the best so far
  // costs one comparison.
  class CHighest {
   public:
    explicit CHighest(const CSightFan& fan) : m_fan(fan) {}
    // Offers the point at distance k and heightKm above the surface.
    void Offer(std::size_t k, double heightKm) {
      const double* row = m_fan.Row(k);
      if (!(heightKm > row[m_line])) return;  // at or below a line not above the best
      const double x = m_fan.Elevation(row, heightKm, m_line);
      if (x > m_elevation) {
        m_elevation = x;
        m_distanceKm = m_fan.m_distanceKm[k];
        while (m_line + 1 < m_fan.m_elevation.size() && m_fan.m_elevation[m_line + 1] <= x) ++m_line;
      }
    }
    // Offers the point heightKm above the surface at distanceKm, a share f
    // (0 to 1) of the way from distance k to distance k + 1: the lines'
    // heights there are interpolated linearly between the two (over one
    // spacing of the points a line's height departs from its chord by
    // under a tenth of a millimetre).
    void OfferBetween(std::size_t k, double f, double distanceKm, double heightKm) {
      if (!(f > 0.0) || k + 1 >= m_fan.m_distanceKm.size()) {
        Offer(k, heightKm);
        return;
      }
      const double* a = m_fan.Row(k);
      const double* b = m_fan.Row(k + 1);
      if (!(heightKm > Between(a[m_line], b[m_line], f))) return;
      const double x = m_fan.ElevationBetween(a, b, f, distanceKm, heightKm, m_line);
      if (x > m_elevation) {
        m_elevation = x;
        m_distanceKm = distanceKm;
        while (m_line + 1 < m_fan.m_elevation.size() && m_fan.m_elevation[m_line + 1] <= x) ++m_line;
      }
    }
    // The best apparent elevation (rad), the lowest visible direction where
    // no point rose above it.
    double Elevation() const { return m_elevation; }
    // The distance of the point seen there (km), or NaN where the lowest
    // visible direction was not beaten.
    double DistanceKm() const { return m_distanceKm; }

   private:
    const CSightFan& m_fan;
    std::size_t m_line = 0;  // the highest line at or below the best
    double m_elevation = m_fan.Lowest();
    double m_distanceKm = std::numeric_limits<double>::quiet_NaN();
  };

 private:
  const double* Row(std::size_t k) const { return &m_height[k * m_elevation.size()]; }
  // A line's height a share f of the way between two distances; +infinity
  // where it has left the air at either.
  static double Between(double a, double b, double f) {
    return a == std::numeric_limits<double>::infinity() || b == std::numeric_limits<double>::infinity()
               ? std::numeric_limits<double>::infinity()
               : a + f * (b - a);
  }
  // The elevation of a point above line `from` of the row.
  double Elevation(const double* row, double heightKm, std::size_t from) const;
  // The same between rows a and b, a share f of the way, at distanceKm.
  double ElevationBetween(const double* a, const double* b, double f, double distanceKm, double heightKm,
                          std::size_t from) const;
  // The straight line from the eye to a point above the highest line.
  double StraightElevation(double distanceKm, double heightKm) const;

  std::vector<double> m_distanceKm;
  std::vector<double> m_elevation;  // of each line, as traced (raised), rad
  std::vector<double> m_tangent;    // tan of each
  // Height above the surface of line i at distance k, km, at [k * lines + i];
  // +infinity beyond the point where the line leaves the top of the air.
  std::vector<double> m_height;
  double m_dObserverHeight;
  double m_dRadius;
};

}  // namespace tarvek
