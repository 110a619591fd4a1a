#include "terrain/SightLine.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

#include "atmosphere/Trace.h"
#include "numeric/Angles.h"

namespace tarvek {

namespace {

// Within this of the horizontal the lines of the fan stand closer, by this share
// of the spacing: there the height of a line varies least evenly with its elevation.
constexpr double kNearHorizontal = 0.5 * kDegToRad;
constexpr double kNearHorizontalShare = 0.1;
constexpr double kClosestToHorizontal = 0.1 * kDegToRad;
constexpr double kClosestShare = 0.01;

// The path policy of the line of sight (atmosphere/Trace.h): records the
// observer's point and the end of every step, the climb back from a turning
// point as the descent's points mirrored, and stops at the first point beyond
// the last central angle wanted.
class CSightPath {
 public:
  CSightPath(std::vector<SightPoint>* path, double stopBeyond)
      : m_path(path), m_dStopBeyond(stopBeyond), m_first(path != nullptr ? path->size() : 0) {}

  bool Start(double radius) { return Record(0.0, radius); }
  bool Down(const TraceStep& step) { return Record(step.centralAngle, step.radiusTo); }
  bool Up(const TraceStep& step, double) { return Record(step.centralAngle, step.radiusTo); }
  // The climb back ends at the observer's height at twice the turning point's
  // angle; without a path only that end is held against the stop.
  std::optional<double> ClimbBack(double turningAngle) {
    if (m_path == nullptr) {
      if (2.0 * turningAngle > m_dStopBeyond) return 2.0 * turningAngle;
      return std::nullopt;
    }
    std::vector<SightPoint>& path = *m_path;
    const std::size_t turn = path.size() - 1;
    for (std::size_t i = turn; i-- > m_first;) {
      if (Record(2.0 * turningAngle - path[i].centralAngle, path[i].radiusKm)) return path.back().centralAngle;
    }
    return std::nullopt;
  }

 private:
  // Appends a point; tells whether it lies beyond the last central angle wanted.
  bool Record(double centralAngle, double radius) {
    if (m_path != nullptr) m_path->push_back({centralAngle, radius});
    return centralAngle > m_dStopBeyond;
  }

  std::vector<SightPoint>* m_path;
  double m_dStopBeyond;
  std::size_t m_first;  // the observer's point in the path
};

}  // namespace

// The one trace in its fast form: each index evaluated once, a step ahead,
// to the bits of evaluating it at both ends of every step.
double TraceSightLine(const CAtmosphere& air, double heightKm, double x, double stopBeyond,
                      std::vector<SightPoint>* path) {
  CSightPath sight(path, stopBeyond);
  return TraceRay<CIndexLookahead>(air, TraceGeometry{air.GetRadius(), heightKm}, RaisedElevation(x), sight);
}

CSightFan::CSightFan(const CRefraction& refraction, std::vector<double> distancesKm, double fanStep)
    : m_distanceKm(std::move(distancesKm)),
      m_dObserverHeight(refraction.GetObserverHeight()),
      m_dRadius(refraction.GetAtmosphere().GetRadius()) {
  if (!(fanStep > 0.0)) throw std::invalid_argument("the fan's spacing must be a positive angle");
  for (std::size_t k = 0; k < m_distanceKm.size(); ++k) {
    if (!(m_distanceKm[k] > (k == 0 ? 0.0 : m_distanceKm[k - 1]))) {
      throw std::invalid_argument("the fan's distances must be positive and increasing");
    }
  }
  const double lowest = refraction.MinimalApparentElevation();
  if (IsNoRay(lowest)) throw std::invalid_argument("no line of sight leaves this air");
  const auto spacing = [&](double x) {
    const double a = std::fabs(x);
    return a < kClosestToHorizontal ? fanStep * kClosestShare
           : a < kNearHorizontal    ? fanStep * kNearHorizontalShare
                                    : fanStep;
  };
  for (double x = lowest; x < kHighestLine; x += spacing(x)) {
    const double traced = RaisedElevation(x);
    if (m_elevation.empty() || traced > m_elevation.back()) m_elevation.push_back(traced);
  }
  m_elevation.push_back(kHighestLine);
  for (double x : m_elevation) m_tangent.push_back(std::tan(x));

  const std::size_t lines = m_elevation.size();
  const double R = m_dRadius;
  const double stop = m_distanceKm.empty() ? 0.0 : m_distanceKm.back() / R;
  m_height.assign(lines * m_distanceKm.size(), std::numeric_limits<double>::infinity());
  const CAtmosphere& air = refraction.GetAtmosphere();
  const double top = air.GetTopHeight();
  std::vector<SightPoint> path;
  for (std::size_t i = 0; i < lines; ++i) {
    path.clear();
    TraceSightLine(air, m_dObserverHeight, m_elevation[i], stop, &path);
    // Along each straight step the height is taken linearly in the central
    // angle (the chord's sag over 0.05 km is below a tenth of a millimetre).
    std::size_t p = 0;
    for (std::size_t k = 0; k < m_distanceKm.size(); ++k) {
      const double angle = m_distanceKm[k] / R;
      while (p + 1 < path.size() && path[p + 1].centralAngle < angle) ++p;
      double height;
      if (p + 1 < path.size()) {
        const SightPoint& a = path[p];
        const SightPoint& b = path[p + 1];
        height =
            a.radiusKm + (angle - a.centralAngle) / (b.centralAngle - a.centralAngle) * (b.radiusKm - a.radiusKm) - R;
      } else if (path.back().radiusKm - R >= top) {
        break;  // the line has left the air above every terrain: infinity stays
      } else {
        height = path.back().radiusKm - R;  // a line that ended inside the air keeps its last height
      }
      m_height[k * lines + i] = height;
    }
  }
}

double CSightFan::StraightElevation(double distanceKm, double heightKm) const {
  const double angle = distanceKm / m_dRadius;
  const double r = m_dRadius + heightKm;
  return std::atan2(r * std::cos(angle) - (m_dRadius + m_dObserverHeight), r * std::sin(angle));
}

double CSightFan::ElevationBetween(const double* a, const double* b, double f, double distanceKm, double heightKm,
                                   std::size_t from) const {
  const std::size_t lines = m_elevation.size();
  if (!(heightKm <= Between(a[lines - 1], b[lines - 1], f))) return StraightElevation(distanceKm, heightKm);
  std::size_t lo = from;
  std::size_t hi = lines - 1;
  while (hi - lo > 1) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (Between(a[mid], b[mid], f) < heightKm) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const double low = Between(a[lo], b[lo], f);
  const double share = (heightKm - low) / (Between(a[hi], b[hi], f) - low);
  return std::atan(m_tangent[lo] + share * (m_tangent[hi] - m_tangent[lo]));
}

double CSightFan::Elevation(const double* row, double heightKm, std::size_t from) const {
  const std::size_t lines = m_elevation.size();
  if (!(heightKm <= row[lines - 1])) {
    // Above the highest line: the straight line to the point.
    const std::size_t k = static_cast<std::size_t>(row - m_height.data()) / lines;
    return StraightElevation(m_distanceKm[k], heightKm);
  }
  // The last line at or below the point, above `from`: row[lo] < height <= row[hi].
  std::size_t lo = from;
  std::size_t hi = lines - 1;
  while (hi - lo > 1) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (row[mid] < heightKm) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const double f = (heightKm - row[lo]) / (row[hi] - row[lo]);
  return std::atan(m_tangent[lo] + f * (m_tangent[hi] - m_tangent[lo]));
}

double CSightFan::ApparentElevation(std::size_t k, double heightKm) const {
  const double* row = Row(k);
  if (!(heightKm > row[0])) {
    return heightKm == row[0] ? m_elevation[0] : -std::numeric_limits<double>::infinity();
  }
  return Elevation(row, heightKm, 0);
}

}  // namespace tarvek
