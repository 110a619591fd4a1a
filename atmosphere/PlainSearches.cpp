// The plain searches: the algorithms as they read, every elevation asked for
// traced, every bisection run to its end. The fast form's searches
// (atmosphere/FastApparentElevation.cpp, atmosphere/LowestHorizon.cpp) are
// checked against these to the bit.
#include <cmath>

#include "atmosphere/Bisection.h"
#include "atmosphere/Refraction.h"
#include "numeric/Angles.h"

namespace tarvek {

// NO_RAY takes part in the comparisons as the number 1945, above any target.
double CRefraction::PlainApparentElevation(double t, double a, double b, double eps) const {
  double ta = TrueElevation(a);
  if (IsNoRay(ta)) {
    const double lowest = MinimalApparentElevation();
    if (!(lowest < b)) {
      return b;
    }
    if (lowest > a) {
      a = lowest;
      ta = TrueElevation(a);
    }
  }
  // Among rising rays the upper end comes down to a midpoint whose true
  // elevation is above the target; otherwise the lower end goes up to a
  // midpoint whose true elevation is at least the target.
  const bool rising = TrueElevation(b) > ta;
  int halvings = 0;
  do {
    const double m = (b - a) * 0.5 + a;
    const double tm = TrueElevation(m);
    if (rising ? tm > t : !(tm >= t)) {
      b = m;
    } else {
      a = m;
    }
  } while (std::fabs(a - b) > eps && ++halvings < kMaxHalvings);
  return a + eps * 0.5;
}

double CRefraction::PlainMinimalApparentElevation() const {
  // Bracket in whole degrees: u has a ray, u - 1 degree has none. The steps
  // stop at the zenith and the nadir: only values outside every admitted input
  // (not a number, an air that traps every ray) find no bracket there.
  double u;
  if (IsNoRay(TrueElevation(0.0))) {
    double e = kDegToRad;
    while (IsNoRay(TrueElevation(e))) {
      e = e + kDegToRad;
      if (!(e < kRightAngle)) {
        return NO_RAY;
      }
    }
    u = e;
  } else {
    double e = -kDegToRad;
    while (!IsNoRay(TrueElevation(e))) {
      e = e - kDegToRad;
      if (!(e > -kRightAngle)) {
        return NO_RAY;
      }
    }
    u = e + kDegToRad;
  }
  double l = u - kDegToRad;
  for (int halvings = 0; u - l > m_dTolerance && halvings < kMaxHalvings; ++halvings) {
    const double m = (u - l) * 0.5 + l;
    if (IsNoRay(TrueElevation(m))) {
      l = m;
    } else {
      u = m;
    }
  }
  return u;
}

// A measured air may trap the horizontal ray and the rays just above it in
// a duct while rays sent lower leave: a ray sent below the horizontal turns
// and climbs back through the observer at the elevation mirrored, and goes
// on as that ray does. So where the plain search finds the lowest ray that
// leaves above a trapped horizontal, the ray sent as far below leaves too
// unless it meets the ground first, and the lowest visible direction lies
// below it: it is searched downward from there as the plain search searches
// below a horizontal ray that leaves, in whole degrees and then by halving.
double CRefraction::MeasuredMinimalApparentElevation() const {
  const double above = PlainMinimalApparentElevation();
  if (IsNoRay(above) || !(above > 0.0)) return above;
  double u = -above;
  if (IsNoRay(TrueElevation(u))) return above;
  double e = u - kDegToRad;
  while (!IsNoRay(TrueElevation(e))) {
    u = e;
    e = e - kDegToRad;
    if (!(e > -kRightAngle)) return u;
  }
  double l = e;
  for (int halvings = 0; u - l > m_dTolerance && halvings < kMaxHalvings; ++halvings) {
    const double m = (u - l) * 0.5 + l;
    if (IsNoRay(TrueElevation(m))) {
      l = m;
    } else {
      u = m;
    }
  }
  return u;
}

}  // namespace tarvek
