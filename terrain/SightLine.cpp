#include "terrain/SightLine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "numeric/Angles.h"

namespace tarvek {

namespace {

// The refraction's limit on the steps of one trace: a longer path circles the
// planet inside the air.
constexpr long kMaxSteps = 1000000;

// Within this of the horizontal the lines of the fan stand closer, by this share
// of the spacing: there the height of a line varies least evenly with its elevation.
constexpr double kNearHorizontal = 0.5 * kDegToRad;
constexpr double kNearHorizontalShare = 0.1;
constexpr double kClosestToHorizontal = 0.1 * kDegToRad;
constexpr double kClosestShare = 0.01;

// Appends a point; tells whether it lies beyond the last central angle wanted.
bool Record(std::vector<SightPoint>* path, double centralAngle, double radius, double stopBeyond) {
  if (path != nullptr) path->push_back({centralAngle, radius});
  return centralAngle > stopBeyond;
}

}  // namespace

// The loops are CRefraction's trace in its plain form, operation for
// operation: the index at the ends of each step is the same value whether it
// is carried from the step before or evaluated again at the same radius.
double TraceSightLine(const CAtmosphere& air, double heightKm, double x, double stopBeyond,
                      std::vector<SightPoint>* path) {
  const double R = air.GetRadius();
  const double h = heightKm;
  const double step = kTraceStepKm;
  if (!(std::fabs(x) >= kLeastTracedElevation)) x = kLeastTracedElevation;
  const double sigma = kRightAngle - x;  // zenith angle at the observer
  const double ground = R + 0.0;
  const double nObserverRadius = air.RefractiveIndex((R + h) - R);

  double phi = 0.0;
  double r = R + h;
  const std::size_t first = path != nullptr ? path->size() : 0;
  if (Record(path, phi, r, stopBeyond)) return phi;

  if (x < 0.0) {
    double s = std::sin(sigma);
    double nStart = nObserverRadius;
    long steps = 0;
    do {
      const double q = std::sqrt(1.0 - s * s);
      const double delta = s * step / r;
      const double rNext = r - q * step;
      phi = phi + delta;
      const double nEnd = air.RefractiveIndex(rNext - R);
      s = nStart / nEnd * (s + delta * q);
      r = rNext;
      nStart = nEnd;
      if (Record(path, phi, r, stopBeyond)) return phi;
      if (s >= 1.0) break;
      if (++steps > kMaxSteps) return NO_RAY;
    } while (r > ground);
    if (r < ground) return NO_RAY;  // the ray meets the ground
    // The climb back from the turning point: the descent's points mirrored,
    // ending at the observer's height at twice the turning point's angle.
    if (path != nullptr) {
      const std::size_t turn = path->size() - 1;
      for (std::size_t i = turn; i-- > first;) {
        if (Record(path, 2.0 * phi - (*path)[i].centralAngle, (*path)[i].radiusKm, stopBeyond)) {
          return path->back().centralAngle;
        }
      }
    } else if (2.0 * phi > stopBeyond) {
      return 2.0 * phi;
    }
  }
  if (r < ground) return NO_RAY;  // the observer stands below the ground of the air

  double s = std::sin(sigma);
  phi = 2.0 * phi;
  r = R + h;
  const double rTop = air.GetTopHeight() + R;
  double nStart = nObserverRadius;
  long steps = 0;
  do {
    if (!(s < 1.0)) return NO_RAY;  // trapped: the ray turns down inside the air
    const double q = std::sqrt(1.0 - s * s);
    const double delta = s * step / r;
    const double rNext = r + q * step;
    phi = phi + delta;
    const double nEnd = air.RefractiveIndex(rNext - R);
    s = nStart / nEnd * (s - delta * q);
    r = rNext;
    nStart = nEnd;
    if (Record(path, phi, r, stopBeyond)) return phi;
    if (++steps > kMaxSteps) return NO_RAY;
  } while (r < rTop);

  // Above the top the ray is straight; n r sin(zenith) is its invariant.
  const double k = air.RefractiveIndex(h) * (R + h) * std::cos(x);
  return phi + std::asin(k / rTop) - std::asin(k / (R + kSunDistanceKm));
}

double SightTrueElevation(const CAtmosphere& air, double heightKm, double x) {
  const double R = air.GetRadius();
  const double h = heightKm;
  const double D = kSunDistanceKm;
  const double psi = (kRightAngle - x) - std::asin(std::cos(x) * (R + h) / (R + D));
  const double phi = TraceSightLine(air, h, x, std::numeric_limits<double>::infinity(), nullptr);
  if (IsNoRay(phi)) return NO_RAY;
  const double rho = (phi - psi) + (std::sin(phi) - std::sin(psi)) * (R + h) / (R + D);
  if (IsNoRay(rho)) return NO_RAY;
  return x - rho;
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
  const auto raised = [](double x) { return std::fabs(x) >= kLeastTracedElevation ? x : kLeastTracedElevation; };
  const auto spacing = [&](double x) {
    const double a = std::fabs(x);
    return a < kClosestToHorizontal ? fanStep * kClosestShare
           : a < kNearHorizontal    ? fanStep * kNearHorizontalShare
                                    : fanStep;
  };
  for (double x = lowest; x < kHighestLine; x += spacing(x)) {
    const double traced = raised(x);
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

double CSightFan::Elevation(const double* row, double heightKm, std::size_t from) const {
  const std::size_t lines = m_elevation.size();
  if (!(heightKm <= row[lines - 1])) {
    // Above the highest line: the straight line to the point.
    const std::size_t k = static_cast<std::size_t>(row - m_height.data()) / lines;
    const double angle = m_distanceKm[k] / m_dRadius;
    const double r = m_dRadius + heightKm;
    return std::atan2(r * std::cos(angle) - (m_dRadius + m_dObserverHeight), r * std::sin(angle));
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
