#include "sky/VisibleDay.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>

#include "astro/Constants.h"

namespace tarvek {

namespace {

// The scan's longest step near the skyline (a minute) and its shortest (a
// second), days.
constexpr double kScanStep = 1.0 / 1440.0;
constexpr double kLeastStep = 1.0 / 86400.0;
// The fastest the sun's elevation changes, rad a day: the hour angle turns
// once a day (2 pi, give or take the equation of time's drift), and the
// declination moves by at most 0.4 degree a day.
constexpr double kMaxElevationRate = 6.4;
// How far the true elevation of a skyline may stand above its apparent one,
// or below it by more than the refraction at the lowest point: the trace's
// stairs and the interpolation's error, with room to spare, rad (10 arc
// seconds).
constexpr double kBoundMargin = 5e-5;
// The grid of the refraction's curvature, rad (0.2 degree).
constexpr double kGridStep = 0.2 * kDegToRad;
// The spread of the terrestrial refraction coefficient (the sight line's
// curvature over the Earth's): 25 % of its mean 0.13, as Gauss found it over
// the survey of Hannover (1826).
constexpr double kBendingSpread = 0.0325;

// The golden section's ratio, for the searches of a graze.
constexpr double kGolden = 0.6180339887498949;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Below this many points foreseen for a day, they are traced one after
// another when first needed: a pool of threads would cost more than it
// saves (a trace takes some 0.1 ms, starting a thread some 0.02 ms).
constexpr std::size_t kFewestForThreads = 64;
// A profile with fewer points not traced yet is not foreseen at all: a day
// needs some one point in thirty of a profile, and foreseeing them costs some
// 0.3 ms a day (the sun's path at a minute's step).
constexpr std::size_t kFewestToForesee = 2000;
// Each thread of the pool takes on at least this many traces.
constexpr std::size_t kTracesPerThread = 16;
constexpr unsigned kMostTraceThreads = 16;

// The true elevation of a point of the skyline at the apparent elevation x
// (raised to the lowest visible direction): the trace, or x itself where no
// ray leaves the air.
double PointTrue(const CRefraction& refraction, double x) {
  const double t = refraction.TrueElevation(x);
  return t == NO_RAY ? x : t;
}

// The stair-free true elevation at node j of the curvature's grid from the
// lowest visible direction.
double NodeTrue(const CRefraction& refraction, double lowest, std::size_t j) {
  const double at = lowest + static_cast<double>(j) * kGridStep;
  double t = refraction.SmoothTrueElevation(at);
  if (t == NO_RAY) t = refraction.TrueElevation(at);
  return t == NO_RAY ? at : t;
}

double ReduceDegrees(double azimuthDeg) {
  double a = std::fmod(azimuthDeg, 360.0);
  if (a < 0.0) a += 360.0;
  return a >= 360.0 ? 0.0 : a;
}

// The difference of two azimuths (rad) in degrees, in (-180, 180].
double AzimuthDifferenceDeg(double a, double b) {
  double d = std::fmod((a - b) * kRadToDeg, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

// The smallest spacing between neighbouring points of a profile, degrees
// (360 for a single point).
double SmallestSpacingDeg(const CSkylineProfile& profile) {
  const auto& p = profile.Points();
  double least = 360.0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const double next = i + 1 < p.size() ? p[i + 1].azimuthDeg : p.front().azimuthDeg + 360.0;
    if (p.size() > 1) least = std::min(least, next - p[i].azimuthDeg);
  }
  return least;
}

}  // namespace

const VisibleEvent* VisibleSky::Sunrise() const {
  for (const VisibleEvent& e : events) {
    if (e.appears) return &e;
  }
  return nullptr;
}

const VisibleEvent* VisibleSky::Sunset() const {
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    if (!it->appears) return &*it;
  }
  return nullptr;
}

CVisibleDayEngine::CVisibleDayEngine(CSunDayEngine& engine, VisibleSkyline skyline)
    : m_engine(engine), m_skyline(std::move(skyline)) {
  const CRefraction& r = m_engine.Sun().Refraction();
  m_lowest = r.MinimalApparentElevation();
  const auto& points = m_skyline.apparent.Points();
  std::size_t low = 0, high = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    m_apparent.push_back(std::max(points[i].elevationDeg * kDegToRad, m_lowest));
    if (m_apparent[i] < m_apparent[low]) low = i;
    if (m_apparent[i] > m_apparent[high]) high = i;
  }
  m_vertexTrue.assign(points.size(), kNaN);
  m_traceThreads = std::clamp(std::thread::hardware_concurrency(), 1u, kMostTraceThreads);
  m_gridTrue.assign(static_cast<std::size_t>((kRightAngle - m_lowest) / kGridStep) + 4, kNaN);
  m_trueLow = VertexTrue(low);
  m_trueHigh = VertexTrue(high);
  // The refraction falls as the elevation rises: none is larger than at the
  // lowest point.
  m_refractionBound = m_apparent[low] - m_trueLow;
  // The refraction in the lowest visible direction, to which the observed
  // scatter belongs; the highest point's share of it is the least of all.
  m_horizonRefraction = m_lowest - PointTrue(r, m_lowest);
  m_leastScatterShare = ScatterShareOf(m_apparent[high] - m_trueHigh);
  // The scatter of the sight line's own bending to the terrain seen at a
  // known distance d: the coefficient's spread times d / 2R, as a share of
  // the horizon's scatter.
  const double radius = r.GetAtmosphere().GetRadius();
  double mostBending = 0.0;
  for (const SkylinePoint& point : points) {
    const double d = point.distanceKm;
    m_bending.push_back(d > 0.0 && std::isfinite(d) ? kBendingSpread * d / (2.0 * radius) / kHorizonRefractionScatter
                                                    : 0.0);
    mostBending = std::max(mostBending, m_bending.back());
  }
  m_mostScatterShare = mostBending > 0.0 ? std::sqrt(1.0 + mostBending * mostBending) : 1.0;
  const CSkylineProfile& airless = m_skyline.airless ? *m_skyline.airless : m_skyline.apparent;
  m_airlessLow = std::numeric_limits<double>::infinity();
  m_airlessHigh = -m_airlessLow;
  for (const SkylinePoint& p : airless.Points()) {
    m_airlessLow = std::min(m_airlessLow, p.elevationDeg * kDegToRad);
    m_airlessHigh = std::max(m_airlessHigh, p.elevationDeg * kDegToRad);
  }
  m_azimuthStepDeg = std::max(std::min(SmallestSpacingDeg(m_skyline.apparent), SmallestSpacingDeg(airless)), 0.01);
}

CVisibleDayEngine::Segment CVisibleDayEngine::SegmentAt(double azimuthDeg) const {
  const auto& p = m_skyline.apparent.Points();
  if (p.size() == 1) return {0, 0, 0.0};
  const double a = ReduceDegrees(azimuthDeg);
  const auto after =
      std::upper_bound(p.begin(), p.end(), a, [](double value, const SkylinePoint& q) { return value < q.azimuthDeg; });
  // Between the last point and the first the profile wraps through north.
  const std::size_t lower = after == p.begin() ? p.size() - 1 : static_cast<std::size_t>(after - p.begin()) - 1;
  const std::size_t upper = after == p.end() ? 0 : static_cast<std::size_t>(after - p.begin());
  double from = p[lower].azimuthDeg;
  double to = p[upper].azimuthDeg;
  if (after == p.begin()) from -= 360.0;
  if (after == p.end()) to += 360.0;
  if (a == from) return {lower, upper, 0.0};
  return {lower, upper, (a - from) / (to - from)};
}

double CVisibleDayEngine::VertexTrue(std::size_t i) {
  if (std::isnan(m_vertexTrue[i])) m_vertexTrue[i] = PointTrue(m_engine.Sun().Refraction(), m_apparent[i]);
  return m_vertexTrue[i];
}

std::vector<std::size_t> CVisibleDayEngine::ForeseenPoints() {
  std::vector<std::size_t> foreseen;
  const std::size_t n = m_apparent.size();
  if (static_cast<std::size_t>(std::count_if(m_vertexTrue.begin(), m_vertexTrue.end(),
                                             [](double t) { return std::isnan(t); })) < kFewestToForesee) {
    return foreseen;
  }
  std::vector<bool> wanted(n, false);
  // The searches ask for the true elevation of the skyline at the sun's
  // azimuth where the top stands within the bound's margin and the error
  // bars' move above the apparent skyline there, or within the largest
  // refraction, the margin and the move below it; the skyline of a segment
  // lies between its two points' elevations.
  const double below = m_refractionBound + kBoundMargin + kHorizonRefractionScatter * m_mostScatterShare;
  const double above = kBoundMargin + kHorizonRefractionScatter * m_mostScatterShare;
  const auto mark = [&](std::size_t i, std::size_t j, double lo, double hi) {
    const double a = m_apparent[i], b = m_apparent[j];
    if (hi >= std::min(a, b) - below && lo <= std::max(a, b) + above) wanted[i] = wanted[j] = true;
  };
  Position p = At(m_from);
  for (double t = m_from; t < m_to;) {
    t = std::min(t + kScanStep, m_to);
    const Position q = At(t);
    const double lo = std::min(p.top, q.top), hi = std::max(p.top, q.top);
    // The segments between the two azimuths, the way the sun went.
    const bool east = AzimuthDifferenceDeg(q.azimuth, p.azimuth) >= 0.0;
    std::size_t i = SegmentAt((east ? p : q).azimuth * kRadToDeg).lower;
    const std::size_t last = SegmentAt((east ? q : p).azimuth * kRadToDeg).lower;
    for (std::size_t count = 0; count < n; ++count) {
      const std::size_t j = (i + 1) % n;
      mark(i, j, lo, hi);
      if (i == last) break;
      i = j;
    }
    p = q;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (wanted[i] && std::isnan(m_vertexTrue[i])) foreseen.push_back(i);
  }
  return foreseen;
}

void CVisibleDayEngine::TraceForeseen() {
  m_tracedAhead = 0;
  if (m_traceThreads <= 1 || !m_foresee) return;
  const std::vector<std::size_t> points = ForeseenPoints();
  if (points.size() < kFewestForThreads) {
    // The days after this one move the sun onto few new points each: the
    // searches trace them as they come.
    m_foresee = false;
    return;
  }
  // And the nodes of the curvature's grid that the points' segments span.
  double low = m_apparent[points.front()], high = low;
  for (const std::size_t i : points) {
    low = std::min(low, m_apparent[i]);
    high = std::max(high, m_apparent[i]);
  }
  const std::size_t lastNode = m_gridTrue.size() - 1;
  const auto node = [&](double x) {
    return std::min(static_cast<std::size_t>(std::max(0.0, (x - m_lowest) / kGridStep)), lastNode);
  };
  std::vector<std::size_t> nodes;
  for (std::size_t j = node(low) > 0 ? node(low) - 1 : 0; j <= std::min(node(high) + 3, lastNode); ++j) {
    if (std::isnan(m_gridTrue[j])) nodes.push_back(j);
  }
  const std::size_t tasks = points.size() + nodes.size();
  const unsigned threads = static_cast<unsigned>(std::min<std::size_t>(m_traceThreads, tasks / kTracesPerThread));
  // Each thread takes the next task not taken yet and traces it on its own
  // copy of the refraction; every value is written by one thread alone.
  std::atomic<std::size_t> next{0};
  const auto work = [&](const CRefraction& refraction) {
    for (std::size_t k = next.fetch_add(1); k < tasks; k = next.fetch_add(1)) {
      if (k < nodes.size()) {
        m_gridTrue[nodes[k]] = NodeTrue(refraction, m_lowest, nodes[k]);
      } else {
        const std::size_t i = points[k - nodes.size()];
        m_vertexTrue[i] = PointTrue(refraction, m_apparent[i]);
      }
    }
  };
  const CRefraction& own = m_engine.Sun().Refraction();
  std::vector<CRefraction> copies(threads > 1 ? threads - 1 : 0, own);
  std::vector<std::thread> pool;
  pool.reserve(copies.size());
  for (const CRefraction& copy : copies) {
    try {
      pool.emplace_back(work, std::cref(copy));
    } catch (const std::system_error&) {
      break;  // no more threads: the ones started and this one trace the rest
    }
  }
  work(own);
  for (std::thread& t : pool) t.join();
  m_tracedAhead = points.size();
}

double CVisibleDayEngine::GridNode(std::size_t j) {
  if (std::isnan(m_gridTrue[j])) m_gridTrue[j] = NodeTrue(m_engine.Sun().Refraction(), m_lowest, j);
  return m_gridTrue[j];
}

double CVisibleDayEngine::GridTrue(double x) {
  // Cubic through the four points around x (the three lowest at the bottom,
  // the three highest at the top).
  const double u = std::clamp((x - m_lowest) / kGridStep, 0.0, static_cast<double>(m_gridTrue.size() - 1));
  const std::size_t last = m_gridTrue.size() - 1;
  const std::size_t k = std::min(static_cast<std::size_t>(u), last - 2);
  const std::size_t j0 = k == 0 ? 0 : k - 1;
  const double s = u - static_cast<double>(j0);
  const double y0 = GridNode(j0), y1 = GridNode(j0 + 1), y2 = GridNode(j0 + 2), y3 = GridNode(j0 + 3);
  return -y0 * (s - 1.0) * (s - 2.0) * (s - 3.0) / 6.0 + y1 * s * (s - 2.0) * (s - 3.0) / 2.0 -
         y2 * s * (s - 1.0) * (s - 3.0) / 2.0 + y3 * s * (s - 1.0) * (s - 2.0) / 6.0;
}

double CVisibleDayEngine::SkylineApparent(double azimuth) const {
  const Segment s = SegmentAt(azimuth * kRadToDeg);
  const double xl = m_apparent[s.lower];
  return xl + s.fraction * (m_apparent[s.upper] - xl);
}

double CVisibleDayEngine::SkylineAirless(double azimuth) const {
  const CSkylineProfile& airless = m_skyline.airless ? *m_skyline.airless : m_skyline.apparent;
  return airless.ElevationDeg(azimuth * kRadToDeg) * kDegToRad;
}

double CVisibleDayEngine::SkylineTrue(double azimuth) {
  const Segment s = SegmentAt(azimuth * kRadToDeg);
  const double xl = m_apparent[s.lower];
  const double xu = m_apparent[s.upper];
  const double f = s.fraction;
  const double tl = VertexTrue(s.lower);
  const double tu = VertexTrue(s.upper);
  const double chord = tl + f * (tu - tl);
  // Within one interval of the grid the curvature's own figure is a straight
  // line, and the correction nothing.
  if (std::floor((xl - m_lowest) / kGridStep) == std::floor((xu - m_lowest) / kGridStep)) return chord;
  const double x = xl + f * (xu - xl);
  const double gl = GridTrue(xl);
  return chord + (GridTrue(x) - (gl + f * (GridTrue(xu) - gl)));
}

CVisibleDayEngine::Position CVisibleDayEngine::At(double moment) {
  const SunPosition p = m_engine.Sun().PositionAt(m_frame, moment);
  return {moment, p.elevation + m_engine.Sun().Refraction().GetSolarRadius(), p.azimuth};
}

double CVisibleDayEngine::ScatterShareOf(double refraction) const {
  // Air that bends no light at the horizon scatters it as observed there.
  if (!(m_horizonRefraction > 0.0) || refraction >= m_horizonRefraction) return 1.0;
  return std::max(refraction, 0.0) / m_horizonRefraction;
}

double CVisibleDayEngine::ScatterShare(double azimuth) {
  const Segment s = SegmentAt(azimuth * kRadToDeg);
  const double rl = m_apparent[s.lower] - VertexTrue(s.lower);
  const double ru = m_apparent[s.upper] - VertexTrue(s.upper);
  const double air = ScatterShareOf(rl + s.fraction * (ru - rl));
  // The sight line's bending scatters independently of the sun's refraction.
  const double bl = m_bending[s.lower];
  const double bending = bl + s.fraction * (m_bending[s.upper] - bl);
  return bending > 0.0 ? std::sqrt(air * air + bending * bending) : air;
}

CVisibleDayEngine::Probe CVisibleDayEngine::Evaluate(bool refracted, double shift, const Position& p, bool exact) {
  if (!refracted) return {p.top - (SkylineAirless(p.azimuth) + shift), true};
  if (!exact) {
    // The true elevation of the skyline lies between its apparent one and
    // that less the largest refraction, moved by the shift at its largest
    // and at its least share: a top outside is decided.
    const double apparent = SkylineApparent(p.azimuth);
    const double s = apparent + (shift > 0.0 ? shift * m_mostScatterShare : shift * m_leastScatterShare);
    const double u = apparent + (shift > 0.0 ? shift * m_leastScatterShare : shift * m_mostScatterShare);
    if (p.top > s + kBoundMargin) return {p.top - s, false};
    if (p.top < u - m_refractionBound - kBoundMargin) return {p.top - (u - m_refractionBound), false};
  }
  const double moved = shift == 0.0 ? 0.0 : shift * ScatterShare(p.azimuth);
  return {p.top - (SkylineTrue(p.azimuth) + moved), true};
}

double CVisibleDayEngine::Margin(bool refracted, double shift, double top) const {
  const double lo = refracted ? m_trueLow - kBoundMargin : m_airlessLow;
  const double hi = refracted ? m_trueHigh + kBoundMargin : m_airlessHigh;
  // The shift at its least share where it moves the skyline least.
  const double least = refracted ? shift * m_leastScatterShare : shift;
  const double most = refracted ? shift * m_mostScatterShare : shift;
  const double up = shift > 0.0 ? most : least;
  const double down = shift > 0.0 ? least : most;
  if (top > hi + up) return top - (hi + up);
  if (top < lo + down) return lo + down - top;
  return 0.0;
}

CVisibleDayEngine::Position CVisibleDayEngine::Next(bool refracted, double shift, const Position& p, double b) {
  const bool forward = b > p.moment;
  // Far from every point of the skyline no crossing comes sooner than the
  // sun's fastest climb or fall allows.
  const double far = Margin(refracted, shift, p.top) / kMaxElevationRate;
  double step = far >= kScanStep ? far : kScanStep;
  for (;;) {
    const Position q = At(forward ? std::min(p.moment + step, b) : std::max(p.moment - step, b));
    if (far >= kScanStep || step <= kLeastStep ||
        std::fabs(AzimuthDifferenceDeg(q.azimuth, p.azimuth)) <= m_azimuthStepDeg) {
      return q;
    }
    step *= 0.5;
  }
}

std::vector<CVisibleDayEngine::Position> CVisibleDayEngine::Scan(bool refracted, double shift, double a, double b) {
  std::vector<Position> out;
  out.push_back(At(a));
  while (b > a ? out.back().moment < b : out.back().moment > b) out.push_back(Next(refracted, shift, out.back(), b));
  return out;
}

double CVisibleDayEngine::Refine(bool refracted, double shift, double a, double b) {
  const bool shownAtA = Evaluate(refracted, shift, At(a), true).value > 0.0;
  while (std::fabs(b - a) > kDaySearchTolerance) {
    const double m = 0.5 * (a + b);
    if ((Evaluate(refracted, shift, At(m), true).value > 0.0) == shownAtA) {
      a = m;
    } else {
      b = m;
    }
  }
  return 0.5 * (a + b);
}

void CVisibleDayEngine::FindEvents(bool refracted, double shift, double from, double to,
                                   std::vector<std::pair<double, bool>>& out) {
  if (!(to > from)) return;
  const std::vector<Position> p = Scan(refracted, shift, from, to);
  std::vector<Probe> v;
  v.reserve(p.size());
  for (const Position& q : p) v.push_back(Evaluate(refracted, shift, q, false));
  for (std::size_t k = 0; k + 1 < p.size(); ++k) {
    if ((v[k].value > 0.0) != (v[k + 1].value > 0.0)) {
      out.emplace_back(Refine(refracted, shift, p[k].moment, p[k + 1].moment), v[k + 1].value > 0.0);
    }
  }
  // A graze: the rim comes towards the skyline and turns away between two
  // steps, nearer than the steps around it could hide. The turn is searched
  // by golden section; where it crosses, the rim shows (or hides) between.
  for (std::size_t k = 1; k + 1 < p.size(); ++k) {
    const double a = v[k - 1].value, m = v[k].value, c = v[k + 1].value;
    if (!v[k].exact || (a > 0.0) != (m > 0.0) || (c > 0.0) != (m > 0.0)) continue;
    if (!(std::fabs(m) < std::fabs(a) && std::fabs(m) <= std::fabs(c))) continue;
    if (!(std::fabs(m) < std::fabs(m - a) + std::fabs(m - c))) continue;
    const double sign = m > 0.0 ? -1.0 : 1.0;  // the turn sought: a maximum of the rim below, a minimum above
    const auto f = [&](double t) { return sign * Evaluate(refracted, shift, At(t), true).value; };
    double lo = p[k - 1].moment, hi = p[k + 1].moment;
    double x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    double f1 = f(x1), f2 = f(x2);
    while (hi - lo > kDaySearchTolerance) {
      if (f1 > f2) {
        hi = x2;
        x2 = x1;
        f2 = f1;
        x1 = hi - kGolden * (hi - lo);
        f1 = f(x1);
      } else {
        lo = x1;
        x1 = x2;
        f1 = f2;
        x2 = lo + kGolden * (hi - lo);
        f2 = f(x2);
      }
    }
    const double turn = 0.5 * (lo + hi);
    if (f(turn) > 0.0) {
      out.emplace_back(Refine(refracted, shift, p[k - 1].moment, turn), m < 0.0);
      out.emplace_back(Refine(refracted, shift, turn, p[k + 1].moment), m > 0.0);
    }
  }
}

std::vector<std::pair<double, bool>> CVisibleDayEngine::Crossings(bool refracted, double shift, bool shownAtStart) {
  std::vector<std::pair<double, bool>> moments;  // with whether the rim appears
  if (m_middle > m_from && m_middle < m_to) {
    FindEvents(refracted, shift, m_from, m_middle, moments);
    FindEvents(refracted, shift, m_middle, m_to, moments);
  } else {
    FindEvents(refracted, shift, m_from, m_to, moments);
  }
  std::sort(moments.begin(), moments.end());
  std::vector<std::pair<double, bool>> kept;
  bool shown = shownAtStart;
  for (const auto& [t, appears] : moments) {
    if (appears == shown) continue;  // two brackets met at one crossing
    kept.emplace_back(t, appears);
    shown = appears;
  }
  return kept;
}

const std::vector<std::pair<double, bool>>& CVisibleDayEngine::MovedCrossings(double shift) {
  std::optional<std::vector<std::pair<double, bool>>>& moved = m_moved[shift > 0.0 ? 0 : 1];
  if (!moved) moved = Crossings(true, shift, Evaluate(true, shift, At(m_from), true).value > 0.0);
  return *moved;
}

std::optional<double> CVisibleDayEngine::MovedChange(double moment, bool appears, double shift, double bound) {
  // A higher skyline shows the rim later and hides it sooner; a lower one the
  // other way round.
  const bool wantShown = shift > 0.0;
  const bool forward = appears == wantShown;
  const double end = forward ? m_to : m_from;
  Position p = At(moment);
  while (forward ? p.moment < end : p.moment > end) {
    const Position q = Next(true, shift, p, end);
    if ((Evaluate(true, shift, q, false).value > 0.0) == wantShown) {
      return (Refine(true, shift, p.moment, q.moment) - moment) * 1440.0;
    }
    p = q;
    if (forward ? p.moment > bound : p.moment < bound) break;
  }
  if (!(forward ? p.moment < end : p.moment > end)) return std::nullopt;
  // Past the next event the rim stands on the other side of the skyline
  // itself: the change is the first crossing that way among the moved
  // skyline's own, found once for the day.
  const std::vector<std::pair<double, bool>>& moved = MovedCrossings(shift);
  if (forward) {
    const auto it = std::find_if(std::upper_bound(moved.begin(), moved.end(), std::pair(moment, true)), moved.end(),
                                 [&](const auto& c) { return c.second == wantShown; });
    if (it == moved.end()) return std::nullopt;
    return (it->first - moment) * 1440.0;
  }
  const auto before = std::lower_bound(moved.begin(), moved.end(), std::pair(moment, false));
  for (auto it = before; it != moved.begin();) {
    --it;
    if (it->second != wantShown) return (it->first - moment) * 1440.0;
  }
  return std::nullopt;
}

VisibleSky CVisibleDayEngine::Sky(const SunDay& day, bool refracted) {
  VisibleSky sky;
  sky.shownAtStart = Evaluate(refracted, 0.0, At(m_from), true).value > 0.0;
  const std::vector<std::pair<double, bool>> kept = Crossings(refracted, 0.0, sky.shownAtStart);
  double since = m_from;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const auto [t, appears] = kept[i];
    VisibleEvent e;
    const Position p = At(t);
    e.appears = appears;
    e.moment = m_engine.MomentOf(day, t);
    e.azimuth = p.azimuth;
    e.skyline = refracted ? SkylineApparent(p.azimuth) : SkylineAirless(p.azimuth);
    if (refracted) {
      // Each search from the event ends at the next event the way it goes.
      const double before = i > 0 ? kept[i - 1].first : m_from;
      const double after = i + 1 < kept.size() ? kept[i + 1].first : m_to;
      e.scatterLower = MovedChange(t, appears, kHorizonRefractionScatter, appears ? after : before);
      e.scatterHigher = MovedChange(t, appears, -kHorizonRefractionScatter, appears ? before : after);
    }
    if (e.appears) {
      since = t;
    } else {
      sky.length += t - since;
    }
    sky.events.push_back(e);
  }
  if (!kept.empty() ? kept.back().second : sky.shownAtStart) sky.length += m_to - since;
  return sky;
}

VisibleDay CVisibleDayEngine::Compute(const SunDay& day) {
  VisibleDay out;
  if (day.skipped) return out;
  const double to = m_engine.NextLowestOf(day).moment;
  m_frame = day.frame;
  m_from = day.events.lowestSun;
  m_middle = day.events.highestSun;
  m_to = to;
  for (auto& moved : m_moved) moved.reset();
  TraceForeseen();
  out.airless = Sky(day, false);
  out.refracted = Sky(day, true);
  return out;
}

VisibleDay ComputeVisibleDay(const Observation& observation, const CClockChoice& clock, const VisibleSkyline& skyline,
                             int year, int month, int day) {
  CSunDayEngine engine(observation, clock);
  const SunDay d = engine.Compute(CivilDay{year, month, day});
  CVisibleDayEngine visible(engine, skyline);
  return visible.Compute(d);
}

}  // namespace tarvek
