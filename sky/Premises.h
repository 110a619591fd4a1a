// The premises of the day engine's shortcuts (sky/SunDay.cpp), each a named
// constant with its measured value, the sweep that measured it and where it
// fails. tests/sky/SunDayPremiseTest.cpp measures them again with the
// engine's own searches and fails where one does not hold.
#pragma once

namespace tarvek {

// The calculation's own culmination windows. The transit nearest the date's
// local noon is estimated from the hour angle; where the estimate lies
// between kOwnWindowsFrom and kOwnWindowsTo the culminations are searched in
// the calculation's own windows (local midnight and noon, six hours either
// side), so that every moment is Calculate's to the bit; elsewhere the
// windows are moved to the sun. The first pass of a culmination search
// misses a turn within half a step (0.025 day) of an end, so the estimate
// must lie this far inside the noon window.
//
// Measured against windows moved to the sun: 2024, the 1st and 15th of every
// month, latitudes 0, 45, 60, 70, 80 and 85 north and 60 south, the clock at
// GMT+0 and every half degree of longitude from 120 west to 120 east (the
// transit from 0.16 to 0.84 day): with the estimate inside the bounds both
// windows find the same culminations (at most 1.9e-7 day apart, the
// searches' tolerance).
//
// Where it fails: outside the bounds. The own windows miss a culmination
// already 0.003 day beyond them (a transit at 0.277 day, latitude 85), and
// at any latitude within 0.005 day.
inline constexpr double kOwnWindowsFrom = 0.28;
inline constexpr double kOwnWindowsTo = 0.72;

// The next lower culmination, estimated. Whether the sun sinks through a
// target in the evening depends on the next lower culmination's elevation,
// which takes a search; the engine first estimates it as the lowest of three
// elevations kEstimateStep days either side of a day after the lower
// culmination before noon and the lowest point of the parabola through them,
// and takes a target more than kEstimateMargin below the estimate as not
// passed without the search. That is right where the searched culmination
// stands no lower than kEstimateMargin below the estimate. Near a
// culmination the elevation is a parabola in time to a few parts in a
// million of a radian over such a step; where the parabola's lowest point
// lies beyond the three elevations, or it has none (near the poles, where
// the sun's lowest point wanders far), the estimate says nothing and the
// search decides.
//
// Measured over 88,938 days (every third day of 1900, 2024 and 2100, 27
// latitudes from 89.9 south to 89.9 north, longitudes 0, 100 east and 170
// west, the clock at the sun's whole hours and nine hours either side):
// wherever the searched culmination stands above -87.5 degrees the estimate
// lies at most 3.9e-6 rad above it (6e-7 above -85 degrees, 3.7e-8 above -80),
// never below it by more than 1e-13.
//
// Where it fails: within some 2.5 degrees of the nadir (the equator and low
// latitudes about the equinoxes), where the elevation turns in a point, not a
// parabola: the estimate lies up to 5.2e-4 rad above the searched culmination
// (latitude 0, the culmination at -89.98 degrees). No target of the day's or
// the year's tables lies there: the lowest, the airless rim of a horizon
// angle of -60 degrees less the refraction's spread, lies near -60.5 degrees.
inline constexpr double kEstimateStep = 0.02;
inline constexpr double kEstimateMargin = 1e-4;

}  // namespace tarvek
