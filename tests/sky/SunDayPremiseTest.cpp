// The premises of the day engine's shortcuts (sky/Premises.h), measured again
// with the engine's own searches. Every table compares the same with and
// without the shortcuts today, so these sweeps are what notices a premise
// that stopped holding.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "astro/Constants.h"
#include "sky/Premises.h"
#include "sky/SunDay.h"
#include "zones/ClockChoice.h"

namespace {

using namespace tarvek;

constexpr double kNoEstimate = -kPi;
// The premise of the estimate is measured where the searched culmination
// stands above this (sky/Premises.h): farther than 2.5 degrees from the nadir.
constexpr double kEstimateMeasuredAbove = -87.5 * kDegToRad;

CSunDayEngine EngineAt(double latitudeDeg, double longitudeDeg, int hoursEast) {
  Observation o;
  o.latitudeRad = latitudeDeg * kDegToRad;
  o.longitudeRad = longitudeDeg * kDegToRad;
  return CSunDayEngine(o, CClockChoice::Program(hoursEast, false, o.latitudeRad));
}

// The whole hours of a clock this far from the sun's, within -12..12.
int ZoneHours(double longitudeDeg, int offSun) {
  int zone = static_cast<int>(std::lround(longitudeDeg / 15.0)) + offSun;
  if (zone > 12) zone -= 24;
  if (zone < -12) zone += 24;
  return zone;
}

// Inside kOwnWindowsFrom..kOwnWindowsTo the calculation's own windows find
// the culminations that windows moved to the sun find; just outside them
// they miss one.
TEST(SunDayPremise, TheOwnWindowsHoldBothCulminationsBetweenTheirBounds) {
  double worstInside = 0.0;
  int inside = 0, missedOutside = 0;
  for (const double latitude : {0.0, 60.0, 85.0, -60.0}) {
    // The clock at GMT+0: these longitudes put the transit from 0.2 to 0.34
    // and from 0.66 to 0.8 day, across both bounds.
    for (double longitude = 58.0; longitude <= 108.0; longitude += 1.0) {
      for (const double sign : {1.0, -1.0}) {
        CSunDayEngine engine = EngineAt(latitude, sign * longitude, 0);
        for (int month = 1; month <= 12; ++month) {
          const SunDay day = engine.Compute(CivilDay{2024, month, 1});
          const double move = day.transit - 0.5;
          CObservedSun& sun = engine.Sun();
          const auto at = [&](double start, double end) {
            return sun.FindElevationExtremum(day.frame, start, end, kDaySearchTolerance);
          };
          const double apart = std::max(
              std::fabs(at(kNoonWindowStart, kNoonWindowEnd) - at(kNoonWindowStart + move, kNoonWindowEnd + move)),
              std::fabs(at(kMidnightWindowStart, kMidnightWindowEnd) -
                        at(kMidnightWindowStart + move, kMidnightWindowEnd + move)));
          if (day.transit > kOwnWindowsFrom && day.transit < kOwnWindowsTo) {
            EXPECT_EQ(day.moved, 0.0) << latitude << " " << sign * longitude << " " << month;
            worstInside = std::max(worstInside, apart);
            ++inside;
          } else {
            EXPECT_NE(day.moved, 0.0);
            missedOutside += apart > 1e-6;
          }
        }
      }
    }
  }
  EXPECT_GT(inside, 1000);
  // The same culminations, to the searches' tolerance.
  EXPECT_LE(worstInside, 2.0 * kDaySearchTolerance);
  // Outside, the own windows would miss culminations: the bounds are needed.
  EXPECT_GT(missedOutside, 100);
}

// Wherever the estimate says something and the searched next lower
// culmination stands farther than 2.5 degrees from the nadir, the searched
// culmination lies within kEstimateStep of the middle of the three
// elevations and no lower than kEstimateMargin below the estimate; near the
// nadir the premise fails.
TEST(SunDayPremise, TheEstimateLiesWithinItsMarginOfTheSearchedLowerCulmination) {
  const double latitudes[] = {-89.9, -88, -85, -80, -75, -70, -67, -66, -64, -60, -45, -20, 0,
                              20,    45,  60,  64,  66,  67,  70,  75,  80,  85,  88,  89.9};
  double worst = 0.0, worstNearNadir = 0.0, lowest = 0.0;
  int estimated = 0;
  for (const double latitude : latitudes) {
    for (const double longitude : {0.0, -170.0}) {
      for (const int offSun : {0, 9}) {
        CSunDayEngine engine = EngineAt(latitude, longitude, ZoneHours(longitude, offSun));
        for (const int year : {1900, 2024, 2100}) {
          for (int d = 0; d < 366; d += 5) {
            const SunDay day = engine.Compute(CivilDay{year, 1, 1}.Shifted(d));
            if (day.skipped || !day.culminationsFound) continue;
            const double estimate = engine.EstimateNextLowest(day);
            if (estimate == kNoEstimate) continue;
            const SunDay::NextLowest& next = engine.NextLowestOf(day);
            const double above = estimate - next.elevation;
            lowest = std::min(lowest, above);
            if (next.elevation > kEstimateMeasuredAbove) {
              ++estimated;
              worst = std::max(worst, above);
              EXPECT_LE(std::fabs(next.moment - (day.events.lowestSun + 1.0)), kEstimateStep)
                  << latitude << " " << longitude << " " << year << " day " << d;
            } else {
              worstNearNadir = std::max(worstNearNadir, above);
            }
          }
        }
      }
    }
  }
  EXPECT_GT(estimated, 5000);
  EXPECT_LE(worst, kEstimateMargin);
  // The estimate is the lowest of elevations the sun passes: never below the
  // culmination but by the search's rounding.
  EXPECT_GE(lowest, -1e-12);
  // Where the sun passes close to the nadir, about the equinoxes on the
  // equator, the elevation turns in a point and the estimate lies far above.
  for (const double latitude : {-0.5, 0.0, 0.5}) {
    CSunDayEngine engine = EngineAt(latitude, 0.0, 0);
    for (const CivilDay first : {CivilDay{2024, 3, 15}, CivilDay{2024, 9, 18}}) {
      for (int d = 0; d < 11; ++d) {
        const SunDay day = engine.Compute(first.Shifted(d));
        const double estimate = engine.EstimateNextLowest(day);
        if (estimate != kNoEstimate)
          worstNearNadir = std::max(worstNearNadir, estimate - engine.NextLowestOf(day).elevation);
      }
    }
  }
  EXPECT_GT(worstNearNadir, kEstimateMargin) << "the premise is stated to fail near the nadir";
}

// The early exit is taken for a target more than the margin below the
// estimate, and then agrees with the search; a target nearer the estimate is
// searched.
TEST(SunDayPremise, TheEarlyExitIsTakenWhereTheEstimateDecides) {
  int exits = 0;
  for (const double latitude : {-70.0, -45.0, 0.0, 30.0, 60.0, 66.0, 80.0}) {
    CSunDayEngine engine = EngineAt(latitude, 25.0, 2);
    for (int d = 0; d < 366; d += 11) {
      const SunDay day = engine.Compute(CivilDay{2024, 1, 1}.Shifted(d));
      if (!day.culminationsFound) continue;
      const double estimate = engine.EstimateNextLowest(day);
      if (estimate == kNoEstimate) continue;
      for (const double below : {3.0, 1.5, 0.5, -0.5}) {
        const double target = estimate - below * kEstimateMargin;
        if (!(target < day.lowestPlusDay)) continue;
        const SunDay fresh = engine.Compute(day.date);
        const bool happens = engine.Happens(fresh, target, false);
        const bool searched = fresh.nextLowest.has_value();
        EXPECT_EQ(searched, below <= 1.0) << latitude << " day " << d << " " << below;
        EXPECT_EQ(happens, engine.NextLowestOf(fresh).elevation < target) << latitude << " day " << d << " " << below;
        exits += !searched;
      }
    }
  }
  EXPECT_GT(exits, 100);
}

}  // namespace
