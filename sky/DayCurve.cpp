#include "sky/DayCurve.h"

#include <algorithm>

#include "astro/Constants.h"
#include "astro/SunCalculation.h"

namespace tarvek {

namespace {

// The traced true elevations move in fine stairs (one step's central angle,
// some 7e-6 rad, every few thousandths of a degree). A point of the table is
// the mean of kSamples traces spread over kWindow degrees above its place,
// which follows the middle of the stairs (a smaller window where the points
// lie closer together).
constexpr int kSamples = 16;
constexpr double kWindowDegrees = 0.008;

// The places of the table, degrees above the lowest visible direction first,
// then degrees of elevation.
std::vector<double> TablePlaces(double lowest) {
  std::vector<double> x;
  for (double above : {0.0, 0.0002, 0.0005, 0.001, 0.002, 0.005, 0.01, 0.02, 0.05}) {
    x.push_back(lowest + above * kDegToRad);
  }
  double deg = lowest * kRadToDeg + 0.1;
  const double near = lowest * kRadToDeg + 2.0;
  while (deg < 90.0) {
    x.push_back(deg * kDegToRad);
    deg += deg < near ? 0.1 : deg < 10.0 ? 0.25 : deg < 30.0 ? 1.0 : 3.0;
  }
  x.push_back(kRightAngle - kWindowDegrees * kDegToRad);
  return x;
}

}  // namespace

CApparentElevationTable::CApparentElevationTable(const CRefraction& refraction) {
  const double lowest = refraction.MinimalApparentElevation();
  const std::vector<double> places = TablePlaces(lowest);
  for (std::size_t p = 0; p < places.size(); ++p) {
    const double place = places[p];
    // Close to the lowest visible direction the window shrinks to the gap.
    double window = kWindowDegrees * kDegToRad;
    if (p + 1 < places.size()) window = std::min(window, places[p + 1] - place);
    double sumX = 0.0, sumT = 0.0;
    int n = 0;
    // The lowest visible direction itself is traced once: the table starts there.
    for (int j = 0; j < (place == lowest ? 1 : kSamples); ++j) {
      const double x = place + window * static_cast<double>(j) / kSamples;
      const double t = refraction.TrueElevation(x);
      if (t == NO_RAY) continue;
      sumX += x;
      sumT += t;
      ++n;
    }
    if (n == 0) continue;
    const double x = sumX / n, t = sumT / n;
    // Keep the points strictly rising in both elevations.
    if (!m_true.empty() && !(t > m_true.back() && x > m_apparent.back())) continue;
    m_apparent.push_back(x);
    m_true.push_back(t);
  }
  // Slopes dt/dx at the points for the cubic between them: three-point
  // differences inside, one-sided at the ends.
  const std::size_t n = m_true.size();
  m_slope.assign(n, 1.0);
  for (std::size_t i = 0; i < n && n > 1; ++i) {
    if (i == 0) {
      m_slope[i] = (m_true[1] - m_true[0]) / (m_apparent[1] - m_apparent[0]);
    } else if (i + 1 == n) {
      m_slope[i] = (m_true[i] - m_true[i - 1]) / (m_apparent[i] - m_apparent[i - 1]);
    } else {
      const double h0 = m_apparent[i] - m_apparent[i - 1], h1 = m_apparent[i + 1] - m_apparent[i];
      m_slope[i] =
          (h0 * h0 * (m_true[i + 1] - m_true[i]) + h1 * h1 * (m_true[i] - m_true[i - 1])) / (h0 * h1 * (h0 + h1));
    }
  }
}

double CApparentElevationTable::TrueAt(std::size_t i, double x) const {
  // Cubic Hermite between points i and i + 1.
  const double h = m_apparent[i + 1] - m_apparent[i];
  const double s = (x - m_apparent[i]) / h;
  const double s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * m_true[i] + (s3 - 2 * s2 + s) * h * m_slope[i] + (-2 * s3 + 3 * s2) * m_true[i + 1] +
         (s3 - s2) * h * m_slope[i + 1];
}

std::optional<double> CApparentElevationTable::Apparent(double t) const {
  if (m_true.size() < 2 || t < m_true.front()) return std::nullopt;
  if (t >= m_true.back()) return t - m_true.back() + m_apparent.back();
  const auto it = std::upper_bound(m_true.begin(), m_true.end(), t);
  const std::size_t i = static_cast<std::size_t>(it - m_true.begin()) - 1;
  // Bisection on the cubic: no trace, 40 halvings of a step below 3 degrees.
  double a = m_apparent[i], b = m_apparent[i + 1];
  for (int k = 0; k < 40; ++k) {
    const double m = 0.5 * (a + b);
    if (TrueAt(i, m) < t) {
      a = m;
    } else {
      b = m;
    }
  }
  return 0.5 * (a + b);
}

std::vector<CurvePoint> ComputeDayCurve(const InputFields& fields, const CClockChoice& clock) {
  CSunCalculation calc;
  ReadInputs(calc, fields);
  const DateClock c = clock.For(static_cast<std::int16_t>(fields.year), static_cast<std::int16_t>(fields.month),
                                static_cast<std::int16_t>(fields.day));
  calc.m_nZoneCorrection = c.zoneCorrection;
  const CApparentElevationTable table(calc.m_refraction);
  std::vector<CurvePoint> curve(1440);
  for (int i = 0; i < 1440; ++i) {
    calc.m_dDayFraction = static_cast<double>(i) * kOneOver1440 - c.shiftDays;
    calc.ComputeSunPosition();
    CurvePoint& p = curve[static_cast<std::size_t>(i)];
    p.minute = i;
    p.airless = calc.m_dElevation;
    p.refracted = table.Apparent(calc.m_dElevation);
    p.azimuth = calc.m_dAzimuth;
  }
  return curve;
}

}  // namespace tarvek
