// The premise the fast form of the crossing search between culminations
// rests on, with its measured value, the sweep that measured it and where it
// fails. tests/astro/CrossingSearchTest.cpp sweeps it again with the plain
// position and fails where it does not hold.
#pragma once

namespace tarvek {

// One crossing between culminations. Between a culmination and the next the
// sun's elevation moves one way. A crossing search's bracket that runs from
// one culmination toward the next (to it, to a crossing between them, or to a
// day after the culmination before the other end, which lies near the next
// culmination of that kind: the sun may turn before it and climb back, by up
// to 1.0e-3 rad near the poles, where the lower culmination moves most from
// one day to the next) therefore crosses a target once where its ends lie on
// opposite sides of the target by more than kCrossingMargin: every moment
// before the crossing lies on the first end's side, every moment after it on
// the other's. Only within kCrossingMargin of the target can an elevation lie
// on either side of it: one elevation's rounding is below 1e-10 rad (near 2100
// the last bit of the day count, some 36,900 days, turns the sidereal angle by
// 2.6e-9 degree, 4.6e-11 rad). What the single crossing needs is at most one
// turn inside the bracket, next to its end, which a bracket from a found
// culmination of at most kLongestCrossingSpan days has.
//
// So a moment whose elevation lies on a's side by more than the margin lies
// before the crossing, and every step of the search before it takes a's side;
// the same for b. The search needs the elevations of the steps between the
// nearest such moments only.
//
// Measured with the plain position, 1,000 moments a bracket: over every day
// of 1900, 2024 and 2100 at 28 latitudes from 80 to 89.999 degrees north and
// south (294,000 brackets; culminations looked for in the own windows with
// the clock 0, 4 and 9 hours from the sun, and in windows moved to the sun),
// and CrossingSearchTest's sweep of 37 latitudes from the equator on: between
// the levels that lie the margin inside its ends the sampled elevation never
// moves back (0 rad).
//
// Where it fails: a bracket over more than one culmination span, such as one
// from a culmination search that found none (-1 serves as its moment: near
// the poles [-1, x] can be shorter than a day and hold two turns 0.06 day
// apart) or from windows that hold two culminations of one kind. Consecutive
// culminations lie 0.06 to 0.746 day apart (the short spans near the poles,
// where the sun's turns near midnight and noon meet and vanish); culminations
// that do not follow each other lie at least 0.94 day apart. The day's events
// take the shortcut only where both culminations were found, and the search
// only over brackets of at most kLongestCrossingSpan days that start and end
// at no -1, for day numbers within kCrossingDays of 2000-01-01, and where both
// ends lie on opposite sides by the margin; elsewhere it takes every step's
// elevation.
inline constexpr double kCrossingMargin = 1e-9;       // rad
inline constexpr double kLongestCrossingSpan = 0.75;  // days
// The dates measured: 1900 to 2100 and the days around them, in days from
// 2000-01-01. Far outside (a day number set directly), the day count's
// rounding alone exceeds the margin.
inline constexpr int kCrossingDays = 37000;

}  // namespace tarvek
