// Every premise that a fast search of the refraction rests on, each a named
// constant with its measured value, the sweep that measured it and where it
// fails. tests/atmosphere/PremiseTest.cpp sweeps the admitted airs with the plain
// trace and fails where a constant is exceeded where a shortcut relies on it;
// tests/atmosphere/ApparentElevationTableTest.cpp holds the day curve's table to
// the search where it decides alone.
//
// The admitted airs: temperature -60 to 60 degrees Celsius, pressure 10 to
// 110 kPa, both given for a reference height of 0 to 35 km, and observers
// from 0 to 35 km.
#pragma once

#include "atmosphere/Atmosphere.h"
#include "atmosphere/Figures.h"

namespace tarvek {

// The stairs. Where the number of trace steps changes by one between two
// neighbouring apparent elevations, the true elevation jumps by about one
// step's central angle, the path length over the radius at which the step is
// taken: at most 0.05 km over the planet's radius, 7.839e-6 rad.
inline constexpr double kStairHeight = kTraceStepKm / kPlanetRadiusKm;

// The bounded fall of rising rays: among the rays sent at apparent elevations
// from kRisingRaysFloor above a base (the horizontal where the horizontal ray
// leaves, else the lowest ray that leaves) up to the zenith, every ray leaves,
// and the traced true elevation never falls by more than kRisingFall, one
// stair, from one apparent elevation to a higher one.
//
// Measured with the plain trace: over 3,300 air states (temperatures 213 to
// 333 K, pressures 10 to 110 kPa, reference heights 0, 2, 11, 20 and 35 km,
// 22 observers from 0 to 35 km, 14 of them between 9 and 11.1 km) at some
// 1,800 elevations each, and every 1e-6 rad over the 0.06 rad above the base
// in the three airs that fall farthest; PremiseTest sweeps 126 of them again.
// Above the floor the largest fall is 7.84e-6 rad, one stair, and no ray is
// trapped.
//
// Where it fails: below the floor. Just above the lowest ray that leaves,
// where the air traps the rays below it (dense air given high up and carried
// down, or an observer just below the index's jump at 11 km, which turns the
// low rays back), the true elevation climbs steeply and rays that leave
// alternate with trapped ones: falls up to 8.9e-4 rad (35 km reference,
// 243 K, 110 kPa, observer at 5 km) within 1e-5 rad of the lowest ray. Just
// above the horizontal of an observer whose low rays graze the jump at 11 km
// or nearly trapping air, falls of two to thirty stairs: 2.43e-4 rad (11 km
// reference, 313 K, 35 kPa, observer at 10.5 km). The falls shrink with
// the distance from the base: in the worst air (20 km reference, 293 K,
// 110 kPa, observer at 5 km) 1.4e-4 rad from 1e-3 rad above it, 4.7e-5 from
// 3.5e-3, 1.6e-5 (two stairs) from 1e-2 and one stair from 1.5e-2 on. The
// floor lies at 1 degree, 1.75e-2 rad.
//
// An observer on the ground (height 0) whose horizontal ray leaves sends no
// ray that grazes anywhere above: there the premise holds from the horizontal
// up (measured over 129 such air states of the 3,300, every reference height:
// at most 7.85e-6 rad), and the floor is the horizontal itself. Observers at
// 1 km already fall by two stairs just above the horizontal in air given
// high up.
inline constexpr double kRisingFall = 7.9e-6;
inline constexpr double kRisingRaysFloor = 1.0 * kDegToRad;
inline constexpr double kGroundRisingRaysFloor = 0.0;
static_assert(kRisingFall > kStairHeight);

// The run ahead (atmosphere/FastApparentElevation.cpp) proves its steps by the
// traced true elevations at the ends it reached, allowing this fall between
// any two rising rays above the floor: two and a half times kRisingFall.
inline constexpr double kRunAheadFall = 2e-5;
static_assert(kRunAheadFall >= 2.5 * kRisingFall);

// The year's grid (atmosphere/ElevationGrid.cpp) decides a step where the
// target lies outside the true elevations of grid points at or below and at
// or above it by more than this: ten times kRisingFall.
inline constexpr double kGridMargin = 8e-5;
static_assert(kGridMargin >= 10.0 * kRisingFall);

// The lowest horizon (atmosphere/LowestHorizon.cpp). In layered air a ray
// keeps n r cos(elevation); where n r is least at the ground below the
// observer and no less than the invariant of the bracket's upper end above it
// (CRefraction::ModelDecidesBelow), the rays of the bracket that leave are
// exactly those above one elevation, and the stepped trace's limit lies within
// kModelLimitDistance of the smooth model's (measured over the 132 air states
// and heights of RefractionTest's model sweep, among them observers at and
// around 11 km and air that traps rays; the search compares its end with the
// plain search's to the bit there). The first premise is what the search's
// proof rests on; the second decides only how many of the model's steps the
// traced ends prove, for the model takes no step closer to its limit than
// kModelRunClearance: a limit farther off makes the ends refute the run.
// Where the air does not let the model decide (air that traps rays, an
// observer below 11 km whose low rays the jump turns back), the model's steps
// are not taken.
inline constexpr double kModelLimitDistance = 6e-8;
inline constexpr double kModelRunClearance = 2e-7;
static_assert(kModelRunClearance > kModelLimitDistance);

// The day curve's table (atmosphere/ApparentElevationTable.h) beside the
// trace: for an observer below 11 km (kTropopauseHeightKm), up to 10 degrees,
// from 0.02 degree above a lowest visible direction below the horizontal,
// 0.4 degree away from the horizontal on either side (or, where the
// horizontal ray is trapped, above the lowest ray that leaves), and away from
// the table's joins and left-out points, the traced true elevation lies
// within kTableTraceMargin plus kTableTraceMarginPerSlope times the slope
// dt/dx of the table's true elevation: the trace's stairs (up to a stair and a
// half from the stair-free elevation for a descending ray) and the table's
// interpolation, which grows with the slope where the true elevation climbs
// steeply above a lowest direction set by trapped rays.
//
// Measured with the trace: 2,125 air states (temperatures 213 to 333 K,
// pressures 10 to 110 kPa, reference heights 0, 2, 11, 20 and 35 km, 17
// observers from 1 m to 10.999 km, 8 of them from 10 to 10.999 km) every
// 0.0029 degree from the lowest visible direction to 1 degree: the distance
// less 2e-5 rad times the slope is at most 1.46e-5 rad (3.0 arc seconds, 333 K
// and 10 kPa given at 2 km, observer at 10.95 km); with no allowance for the
// slope up to 3.2e-5 rad (6.7 arc seconds). Then 5,000 random air states (the
// admitted ranges, half of the observers from 9.5 to 11 km, a quarter of the
// airs given at 11 and at 35 km), 1.4 million random elevations where the
// table decides: at most 0.80 of the margin (277.8 K and 10.4 kPa given at
// 35 km, observer at 9.69 km). PremiseTest sweeps eight of these airs again.
//
// Where it fails: near the horizontal, in air far denser than ordinary given
// high up (11 to 35 km), where a descending ray turns close to the observer:
// the trace strays from the table by up to 2.7 times the margin from 0.003 to
// 0.11 degree below the horizontal (found by a review: 276.2 K, 83.9 kPa
// given at 16.7 km, observer at 8.06 km), and by 0.8 times it as far as
// 0.22 degree below and 0.12 degree above (600 random airs sampled every
// 0.0005 degree; 320.1 K, 46.2 kPa given at 35 km, observer at 5.87 km).
// From 11 km up: rays that
// turn near 11 km fold back where the index jumps there or the air is given
// high up, and the table, which keeps only rising points, lies up to 114 arc
// seconds in true elevation (a degree in apparent) from the trace over much
// of the range below the horizontal. There Searched() traces every step.
inline constexpr double kTableTraceMargin = 3e-5;
inline constexpr double kTableTraceMarginPerSlope = 2e-5;

// Where the day curve follows the search and where its table alone gives it
// (CApparentElevationTable::FollowsSearchBelow). A raised observer's table
// lies within 1 arc second of the search from kTableHoldsAbove above the
// horizontal (or, where the horizontal ray is trapped, above the lowest ray
// that leaves) up; below it the curve follows the search itself.
//
// Measured over 512 air states (213 to 333 K, 10 to 110 kPa, given at 0, 2,
// 11 and 35 km, observers at 0 to 35 km) and some 118,000 targets: above
// 3 degrees at most 0.85 arc second.
//
// Where it fails: below 3 degrees the search's stairs, and the falls of rays
// that graze the index's jump or are nearly trapped, put it up to 1.4 arc
// seconds from the table (213 K, 101.3 kPa at sea level, observer at
// 10.95 km, 1.25 degrees up), and far more below the horizontal.
inline constexpr double kTableHoldsAbove = 3.0 * kDegToRad;

// An observer on the ground whose horizontal ray leaves sends no ray that
// grazes anything above it: where the refraction at the horizontal is below
// kGroundTableHoldsBelowRefraction (1 degree; ordinary air refracts it by
// some 0.6 degree), the table lies within 1 arc second of the search from the
// horizontal up, and the curve needs no search.
//
// Measured over 500 air states for a ground observer (213 to 333 K, 10 to
// 110 kPa, given at 0 to 35 km): with a refraction at the horizontal below
// 2 degrees at most 0.79 arc second up to 3 degrees.
//
// Where it fails: in air far denser than ordinary given high up, which
// refracts the horizontal ray by 2 to 5 degrees, up to 1.35 arc seconds, and
// a review found 3.8 (301.6 K, 61.3 kPa given at 35 km): there the curve
// follows the search below kTableHoldsAbove as for a raised observer.
inline constexpr double kGroundTableHoldsBelowRefraction = 1.0 * kDegToRad;

}  // namespace tarvek
