// The year's grid: a step of an apparent-elevation search decided from exactly
// traced true elevations at fixed apparent elevations, without tracing it.
//
// Why a step decided from the grid goes the way its trace would: the grid
// decides only among rising rays at or above the floor of the bounded fall
// (kRisingRaysFloor, atmosphere/Premises.h) and at most at the zenith, where
// every ray leaves and the traced true elevation never falls by more than
// kRisingFall from one apparent elevation to a higher one. For grid points
// p <= m <= q at or above the floor, TrueElevation(m) therefore lies within
// [T(p) - kRisingFall, T(q) + kRisingFall], and the step is decided only where
// the target lies outside [T(p) - kGridMargin, T(q) + kGridMargin] (kGridMargin
// is ten times kRisingFall). Below the floor, just above the horizontal and
// the lowest ray that leaves, the fall is not bounded (rays that leave
// alternate with trapped ones where the air traps the low rays); below the
// horizontal the descending rays of a high observer fall by far more where
// they meet the index's jump at 11 km. Steps there are always traced. One
// calculation does not use the grid: it would trace more grid than it saves.
#include "atmosphere/ElevationGrid.h"

#include <algorithm>
#include <optional>

#include "atmosphere/Premises.h"
#include "atmosphere/Refraction.h"
#include "numeric/Angles.h"

namespace tarvek {

double CElevationGrid::Point(int k) {
  double degrees;
  if (k <= 40) {
    degrees = k * 0.05;
  } else if (k <= 76) {
    degrees = 2.0 + (k - 40) * 0.5;
  } else {
    degrees = 20.0 + (k - 76) * 2.0;
  }
  return degrees * kDegToRad;
}

int CElevationGrid::Below(double x) {
  const double degrees = x * kRadToDeg;
  int k = degrees < 2.0    ? static_cast<int>(degrees / 0.05)
          : degrees < 20.0 ? 40 + static_cast<int>((degrees - 2.0) / 0.5)
                           : 76 + static_cast<int>((degrees - 20.0) / 2.0);
  k = std::clamp(k, 0, kPoints - 2);
  while (k > 0 && Point(k) > x) --k;
  while (k < kPoints - 2 && Point(k + 1) <= x) ++k;
  return k;
}

double CRefraction::GridTrue(int k) const {
  if (!m_grid.m_known[k]) {
    m_grid.m_true[k] = TrueElevation(CElevationGrid::Point(k));
    m_grid.m_known[k] = true;
  }
  return m_grid.m_true[k];
}

std::optional<bool> CRefraction::GridOutcome(double m, double t, bool orEqual) const {
  if (!(m >= 0.0 && m <= kRightAngle)) return std::nullopt;
  const int k = CElevationGrid::Below(m);
  if (!(CElevationGrid::Point(k) <= m && m <= CElevationGrid::Point(k + 1))) return std::nullopt;
  // Only points at or above the floor of the bounded fall bound m.
  const double floor = RisingRaysFloor();
  if (!(CElevationGrid::Point(k) >= floor)) return std::nullopt;
  // With lower - margin <= TrueElevation(m) <= upper + margin, whether the
  // outcome is certain.
  const auto outcome = [&](double lower, double upper) -> std::optional<bool> {
    if (orEqual ? lower - kGridMargin >= t : lower - kGridMargin > t) return true;
    if (orEqual ? upper + kGridMargin < t : upper + kGridMargin <= t) return false;
    return std::nullopt;
  };
  // Any point already traced at or below m bounds it from below, any at or
  // above from above (the fall is the same between any two): the nearest
  // traced ones often decide without tracing the two around m.
  double lower = -NO_RAY;
  double upper = NO_RAY;
  for (int j = k; j >= 0 && CElevationGrid::Point(j) >= floor; --j) {
    if (m_grid.m_known[j]) {
      if (!IsNoRay(m_grid.m_true[j])) lower = m_grid.m_true[j];
      break;
    }
  }
  for (int j = k + 1; j < CElevationGrid::kPoints; ++j) {
    if (m_grid.m_known[j]) {
      if (!IsNoRay(m_grid.m_true[j])) upper = m_grid.m_true[j];
      break;
    }
  }
  if (const std::optional<bool> known = outcome(lower, upper)) return known;
  lower = GridTrue(k);
  upper = GridTrue(k + 1);
  if (IsNoRay(lower) || IsNoRay(upper)) return std::nullopt;
  return outcome(lower, upper);
}

}  // namespace tarvek
