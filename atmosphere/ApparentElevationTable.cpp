#include "atmosphere/ApparentElevationTable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "atmosphere/Bisection.h"
#include "atmosphere/Figures.h"
#include "atmosphere/Premises.h"
#include "numeric/Angles.h"

namespace tarvek {

namespace {

// Places near the ends of a piece of the table, degrees from the end: just
// above the lowest visible direction the rays graze the ground or are nearly
// trapped, and just below the horizontal a descending ray's turning point lies
// close to the observer; there the true elevation turns sharply.
constexpr double kNearEndDegrees[] = {0.0002, 0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05};

// The next place above deg (degrees) in a piece that starts at fromDeg: close
// together near the horizon and the piece's start, where the refraction bends
// most, wider apart higher up.
double NextPlaceDegrees(double deg, double fromDeg) {
  const double a = std::fabs(deg);
  if (deg < 0.0 || a < 1.0 || deg - fromDeg < 0.5) return deg + 0.05;
  return deg + (a < 3.0 ? 0.1 : a < 10.0 ? 0.25 : a < 30.0 ? 1.0 : 3.0);
}

// The places of one piece of the table, rad, rising from `from` to `to`, both
// included; close together near `from`, and near `to` when denseBelowTo.
std::vector<double> Places(double from, double to, bool denseBelowTo) {
  constexpr double kNear = 0.05 * kDegToRad;  // the last of kNearEndDegrees
  std::vector<double> x{from};
  for (double d : kNearEndDegrees) {
    if (from + d * kDegToRad < to) x.push_back(from + d * kDegToRad);
  }
  const double gridEnd = denseBelowTo ? to - kNear : to;
  for (double deg = std::ceil(x.back() * kRadToDeg * 20.0) / 20.0; deg * kDegToRad < gridEnd;
       deg = NextPlaceDegrees(deg, from * kRadToDeg)) {
    if (deg * kDegToRad > x.back() + 0.4 * kNear) x.push_back(deg * kDegToRad);
  }
  if (denseBelowTo) {
    for (auto d = std::rbegin(kNearEndDegrees); d != std::rend(kNearEndDegrees); ++d) {
      if (to - *d * kDegToRad > x.back()) x.push_back(to - *d * kDegToRad);
    }
  }
  if (to > x.back()) x.push_back(to);
  return x;
}

}  // namespace

CApparentElevationTable::CApparentElevationTable(const CRefraction& refraction) {
  const double lowest = refraction.MinimalApparentElevation();
  if (IsNoRay(lowest)) return;
  m_lowest = lowest;
  // A ray sent below the horizontal descends to its turning point and the
  // trace counts that part twice: the true elevation bends sharply at the
  // horizontal, and its stairs below differ from those of a rising ray
  // (between -1e-5 and +1e-5 degree every elevation is traced at +1e-5
  // degree). The table is two pieces joined there by a straight line.
  // Whether a point was left out since the last kept one: the interval
  // across it does not decide steps of Searched().
  bool leftOut = false;
  const auto trace = [&](const std::vector<double>& places) {
    for (const double x : places) {
      // The lowest visible direction's own true elevation, as the searches
      // trace it, is where the curve through the air begins.
      const double t = x == lowest ? refraction.TrueElevation(x) : refraction.SmoothTrueElevation(x);
      // Keep the points strictly rising in both elevations.
      if (IsNoRay(t) || (!m_true.empty() && !(t > m_true.back() && x > m_apparent.back()))) {
        leftOut = true;
        continue;
      }
      if (!m_true.empty()) m_decides.push_back(!leftOut);
      leftOut = false;
      m_apparent.push_back(x);
      m_root.push_back(std::sqrt(x - lowest));
      m_true.push_back(t);
    }
  };
  // Where the piece below the horizontal or above it ends, the next begins;
  // the join between them is a straight line.
  const auto join = [&] {
    if (!m_true.empty() && (m_joins.empty() || m_joins.back() != m_true.size() - 1)) {
      m_joins.push_back(m_true.size() - 1);
    }
  };
  double upFrom = lowest;
  if (lowest <= -kLeastTracedElevation) {
    // An observer above 11 km sees rays that turn in the isothermal layer
    // above those that dip into the troposphere: the true elevation has a
    // kink (or, where the index jumps at 11 km, a fold) at the ray that turns
    // at 11 km, which no cubic follows. Along a ray n r cos(elevation) is
    // constant, so that ray leaves the observer at -acos(n(11) (R + 11) /
    // (n(h) (R + h))), the index at 11 km taken on either side of the jump:
    // the piece below the horizontal is split there, close together on both
    // sides.
    double from = lowest;
    const CAtmosphere& air = refraction.GetAtmosphere();
    const double R = air.GetRadius();
    const double observerRadius = R + refraction.GetObserverHeight();
    const double tropopause = kTropopauseHeightKm;
    if (refraction.GetObserverHeight() > tropopause && !refraction.MeasuredAir()) {
      const double observerInvariant = air.RefractiveIndex(observerRadius - R) * observerRadius;
      double kinks[2];
      const double sides[2] = {tropopause, std::nextafter(tropopause, 0.0)};
      for (int k = 0; k < 2; ++k) {
        kinks[k] = -std::acos(std::fmin(1.0, air.RefractiveIndex(sides[k]) * (R + tropopause) / observerInvariant));
      }
      const double below = std::fmin(kinks[0], kinks[1]), above = std::fmax(kinks[0], kinks[1]);
      constexpr double kAside = 0.0001 * kDegToRad;
      if (below - kAside > lowest && above + kAside < -kLeastTracedElevation) {
        trace(Places(lowest, below - kAside, true));
        join();
        from = above + kAside;
      }
    }
    trace(Places(from, -kLeastTracedElevation, true));
    join();
    upFrom = kLeastTracedElevation;
  }
  trace(Places(upFrom, kRightAngle, false));
  // Where the table's distance from the trace was measured (the premise of
  // kTableTraceMargin): below 11 km, up to 10 degrees, 0.02 degree above a
  // lowest visible direction below the horizontal, and 0.4 degree away from
  // the horizontal on either side or, where the horizontal ray is trapped,
  // above the lowest ray that leaves: there the rays that graze the ground
  // or the index's jump at 11 km, or are nearly trapped, and the descending
  // rays that turn close to the observer in dense air given high up, stray
  // from the table by many stairs.
  const bool horizontalLeaves = !IsNoRay(refraction.TrueElevation(0.0));
  const double base = horizontalLeaves ? 0.0 : lowest;
  const bool groundInOrdinaryAir = horizontalLeaves && refraction.GetObserverHeight() == 0.0 &&
                                   -refraction.TrueElevation(0.0) < kGroundTableHoldsBelowRefraction;
  m_followsSearchBelow = groundInOrdinaryAir ? kGroundRisingRaysFloor : base + kTableHoldsAbove;
  // The table's distance from the trace was measured in the layered model:
  // through a measured air it decides no step, and a curve follows the
  // search everywhere.
  if (refraction.MeasuredAir()) m_followsSearchBelow = std::numeric_limits<double>::infinity();
  const bool measured = refraction.GetObserverHeight() < kTropopauseHeightKm && !refraction.MeasuredAir();
  constexpr double kAboveLowest = 0.02 * kDegToRad, kBesideBase = 0.4 * kDegToRad, kTop = 10.0 * kDegToRad;
  for (std::size_t i = 0; i + 1 < m_true.size(); ++i) {
    const double from = m_apparent[i], to = m_apparent[i + 1];
    const bool belowHorizontal = to <= -kBesideBase && from >= lowest + kAboveLowest;
    const bool aboveBase = from >= base + kBesideBase && to <= kTop;
    m_decides[i] = m_decides[i] && measured && !IsJoin(i) && (belowHorizontal || aboveBase);
  }
  // Slopes dt/du at the points for the cubic between them: three-point
  // differences inside each piece, one-sided at its ends.
  const std::size_t n = m_true.size();
  m_slope.assign(n, 1.0);
  const auto secant = [&](std::size_t i) { return (m_true[i + 1] - m_true[i]) / (m_root[i + 1] - m_root[i]); };
  for (std::size_t i = 0; i < n && n > 1; ++i) {
    const bool first = i == 0 || IsJoin(i - 1);
    const bool last = i + 1 == n || IsJoin(i);
    if (first && last) {
      m_slope[i] = i + 1 < n ? secant(i) : secant(i - 1);
    } else if (first) {
      m_slope[i] = secant(i);
    } else if (i + 1 == n && i >= 2 && !IsJoin(i - 1) && !IsJoin(i - 2)) {
      // The end of a piece with two points before it: the slope of the
      // parabola through the three, which a straight secant would miss by
      // the curvature over a whole interval (at the zenith, where the points
      // lie 3 degrees apart, by some 14 arc seconds within the last one).
      const double h0 = m_root[i - 1] - m_root[i - 2], h1 = m_root[i] - m_root[i - 1];
      m_slope[i] = ((2.0 * h1 + h0) * secant(i - 1) - h1 * secant(i - 2)) / (h0 + h1);
    } else if (last) {
      m_slope[i] = secant(i - 1);
    } else {
      const double h0 = m_root[i] - m_root[i - 1], h1 = m_root[i + 1] - m_root[i];
      m_slope[i] =
          (h0 * h0 * (m_true[i + 1] - m_true[i]) + h1 * h1 * (m_true[i] - m_true[i - 1])) / (h0 * h1 * (h0 + h1));
    }
  }
}

double CApparentElevationTable::TrueAt(std::size_t i, double u) const {
  const double h = m_root[i + 1] - m_root[i];
  const double s = (u - m_root[i]) / h;
  if (IsJoin(i)) return m_true[i] + s * (m_true[i + 1] - m_true[i]);
  // Cubic Hermite between points i and i + 1.
  const double s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * m_true[i] + (s3 - 2 * s2 + s) * h * m_slope[i] + (-2 * s3 + 3 * s2) * m_true[i + 1] +
         (s3 - s2) * h * m_slope[i + 1];
}

std::optional<double> CApparentElevationTable::Apparent(double t) const {
  if (m_true.size() < 2 || !(t >= m_true.front())) return std::nullopt;
  if (t >= m_true.back()) return t - m_true.back() + m_apparent.back();
  const auto it = std::upper_bound(m_true.begin(), m_true.end(), t);
  const std::size_t i = static_cast<std::size_t>(it - m_true.begin()) - 1;
  // Bisection on the cubic in u: no trace; 40 halvings take a step between
  // two points to far below a millionth of an arc second.
  double a = m_root[i], b = m_root[i + 1];
  for (int k = 0; k < 40; ++k) {
    const double m = 0.5 * (a + b);
    if (TrueAt(i, m) < t) {
      a = m;
    } else {
      b = m;
    }
  }
  const double u = 0.5 * (a + b);
  return m_lowest + u * u;
}

std::optional<bool> CApparentElevationTable::TableSays(double x, double t) const {
  if (m_apparent.size() < 2 || !(x >= m_apparent.front())) return std::nullopt;
  const auto it = std::upper_bound(m_apparent.begin(), m_apparent.end(), x);
  const std::size_t i = static_cast<std::size_t>(it - m_apparent.begin()) - 1;
  if (i + 1 >= m_apparent.size() || !m_decides[i]) return std::nullopt;
  const double u = std::sqrt(x - m_lowest);
  const double h = m_root[i + 1] - m_root[i];
  const double s = (u - m_root[i]) / h;
  // The cubic's slope dt/du, and dt/dx = dt/du / (2 u).
  const double dtds = (6.0 * s * s - 6.0 * s) * (m_true[i] - m_true[i + 1]) +
                      (3.0 * s * s - 4.0 * s + 1.0) * h * m_slope[i] + (3.0 * s * s - 2.0 * s) * h * m_slope[i + 1];
  const double slope = std::fabs(dtds / h / (2.0 * u));
  const double estimate = TrueAt(i, u);
  const double margin = kTableTraceMargin + kTableTraceMarginPerSlope * slope;
  if (!(std::fabs(estimate - t) > margin)) return std::nullopt;  // also where anything is not a number
  return estimate > t;
}

std::optional<double> CApparentElevationTable::Searched(const CRefraction& refraction, double t) const {
  if (m_true.size() < 2 || !(t >= m_true.front())) return std::nullopt;
  // The search's bracket and tolerance. It traces its lower end, the lowest
  // visible direction (whose ray leaves), whose true elevation lies at or
  // below t; where the upper end's ray leaves with a true elevation above t
  // it takes the rising branch and ends at the target. Where it does not,
  // the refraction exceeds 5 degrees and the search ends at an end of its
  // bracket, not at t.
  double a = m_lowest, b = t + kFiveDegrees;
  const double eps = refraction.GetTolerance();
  // NO_RAY takes part in the comparisons as the number 1945, above any
  // target, as in the search.
  const auto above = [&](double x, double target) {
    if (const std::optional<bool> known = TableSays(x, target)) return *known;
    return refraction.TrueElevation(x) > target;
  };
  if (const std::optional<bool> known = TableSays(b, t)) {
    if (!*known) return std::nullopt;
  } else {
    const double atUpper = refraction.TrueElevation(b);
    if (IsNoRay(atUpper) || !(atUpper > t)) return std::nullopt;
  }
  int halvings = 0;
  do {
    const double m = (b - a) * 0.5 + a;
    if (above(m, t)) {
      b = m;
    } else {
      a = m;
    }
  } while (std::fabs(a - b) > eps && ++halvings < kMaxHalvings && std::fabs(a - b) > kSearchedBracket);
  // The search's final bracket lies within [a, b] and its answer is that
  // bracket's lower end plus eps/2: the middle plus eps/2 is within half the
  // width of it.
  return (b - a) * 0.5 + a + eps * 0.5;
}

}  // namespace tarvek
