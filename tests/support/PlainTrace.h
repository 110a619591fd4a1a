// The ray trace in its plain form, written out step by step: straight steps
// of 0.05 km, Snell's law across the change of index at every step, and both
// ends of every step evaluate the refractive index. The
// program's own trace carries the index of one step's end to the next step's
// start; the tests compare the two bit for bit.
#pragma once

#include <cmath>

#include "atmosphere/Atmosphere.h"
#include "atmosphere/Refraction.h"

namespace tarvek::plain {

struct Model {
  CAtmosphere atmosphere;
  double observerHeight = 0.0;
};

inline double Trace(const Model& m, double x) {
  const double minElevation = 1.7453292522222223e-07;
  const double step = 0.05;
  const double R = m.atmosphere.GetRadius();
  const double h = m.observerHeight;
  const auto n = [&](double height) { return m.atmosphere.RefractiveIndex(height); };
  if (!(std::fabs(x) >= minElevation)) x = minElevation;
  const double sigma = 1.570796327 - x;
  double phi = 0.0;
  double r = R + h;
  if (x < 0) {
    double s = std::sin(sigma);
    long steps = 0;
    do {
      const double q = std::sqrt(1 - s * s);
      const double delta = s * step / r;
      const double rNext = r - q * step;
      phi = phi + delta;
      s = n(r - R) / n(rNext - R) * (s + delta * q);
      r = rNext;
      if (s >= 1) break;
      if (++steps > 1000000) return NO_RAY;
    } while (r > R + 0.0);
  }
  if (r < R + 0.0) return NO_RAY;
  double s = std::sin(sigma);
  phi = 2 * phi;
  r = R + h;
  const double rTop = m.atmosphere.GetTopHeight() + R;
  long steps = 0;
  do {
    if (!(s < 1)) return NO_RAY;
    const double q = std::sqrt(1 - s * s);
    const double delta = s * step / r;
    const double rNext = r + q * step;
    phi = phi + delta;
    s = n(r - R) / n(rNext - R) * (s - delta * q);
    r = rNext;
    if (++steps > 1000000) return NO_RAY;
  } while (r < rTop);
  const double k = n(h) * (R + h) * std::cos(x);
  return phi + std::asin(k / rTop) - std::asin(k / (R + 149598500.0));
}

inline double TrueElevation(const Model& m, double x) {
  const double R = m.atmosphere.GetRadius();
  const double h = m.observerHeight;
  const double D = 149598500.0;
  const double psi = (1.570796327 - x) - std::asin(std::cos(x) * (R + h) / (R + D));
  const double phi = Trace(m, x);
  if (phi == NO_RAY || std::isnan(phi)) return NO_RAY;
  const double rho = (phi - psi) + (std::sin(phi) - std::sin(psi)) * (R + h) / (R + D);
  if (rho == NO_RAY || std::isnan(rho)) return NO_RAY;
  return x - rho;
}

}  // namespace tarvek::plain
