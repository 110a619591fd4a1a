// Exactly traced true elevations at fixed apparent elevations from 0 to 90
// degrees, each traced when a search first needs it: the year's grid, from
// which the fast form's searches take a step's outcome where it is certain
// (CRefraction::GridOutcome in atmosphere/ElevationGrid.cpp says why that
// equals tracing the step).
#pragma once

#include <array>

namespace tarvek {

// Every 0.05 degree up to 2, every 0.5 up to 20, every 2 up to 90.
class CElevationGrid {
 public:
  static constexpr int kPoints = 112;
  void Clear() { m_known.fill(false); }
  // The apparent elevation of point k, rad.
  static double Point(int k);
  // The point at or below x (0 <= x <= 90 degrees) with x below the next one.
  static int Below(double x);
  std::array<double, kPoints> m_true{};
  std::array<bool, kPoints> m_known{};
};

}  // namespace tarvek
