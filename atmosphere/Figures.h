// The trace's fixed figures, each named once, and the marker of a ray that does
// not leave the air. astro/ takes the sun's angular radius from here.
#pragma once

#include <cmath>

#include "numeric/Angles.h"

namespace tarvek {

inline constexpr double kSunDistanceKm = 149598500.0;  // D, the sun's distance from the planet's surface, km
inline constexpr double kTraceStepKm = 0.05;           // path length of one straight step of the trace, km
// Angular radius of the solar disc, 0.265 degree in radians: the refraction
// hands it to those who ask for it, and the sun's position uses the same number
// (sunrise and sunset are the moments at which the top of the rim stands at
// the observation horizon).
inline constexpr double kSolarRadius = 0.265 * kDegToRad;
static_assert(kSolarRadius == 0.004625122518388889);
// An apparent elevation of smaller magnitude than 1e-5 degree is traced at
// +1e-5 degree, rad: a ray at exactly 0 would never gain height.
inline constexpr double kLeastTracedElevation = 1.7453292522222223e-07;
// The elevation a trace starts from: x, or kLeastTracedElevation for an
// apparent elevation of smaller magnitude (or one that is not a number).
inline double RaisedElevation(double x) { return std::fabs(x) >= kLeastTracedElevation ? x : kLeastTracedElevation; }
// The tolerance of MinimalApparentElevation, 1e-6 degree, rad.
inline constexpr double kMinimalElevationTolerance = 1.7453292522222223e-08;

// The value that the refraction operations return for a ray that does not
// leave the atmosphere. It is never an angle: test for it with IsNoRay.
inline constexpr double NO_RAY = 1945.0;

// Whether value marks a ray that does not leave the atmosphere: NO_RAY, or a
// value that is not a number (a height or an air that is not one gives no ray).
inline bool IsNoRay(double value) { return value == NO_RAY || std::isnan(value); }

}  // namespace tarvek
