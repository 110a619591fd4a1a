// The searches over the time of day, and sunrise and sunset with and without
// refraction, including the polar cases.
#include <gtest/gtest.h>

#include <cmath>

#include "astro/Constants.h"
#include "astro/SunCalculation.h"
#include "report/Inputs.h"
#include "WorkedExample.h"

namespace tarvek {
namespace {

// A calculation state read from fields, with the entered moment's position.
CSunCalculation StateFor(InputFields f) {
  CSunCalculation c;
  f.daylightSaving = false;
  ReadInputs(c, f);
  c.ComputeSunPosition();
  return c;
}

InputFields WorkedExample() { return WorkedExampleFields(); }

TEST(ElevationSearches, CulminationsAndCrossingsOfTheWorkedExample) {
  CSunCalculation c = StateFor(WorkedExample());
  const double entered = c.m_dDayFraction;
  const double tMin = c.FindElevationExtremum(-0.25, 0.25, 1e-07);
  const double tMax = c.FindElevationExtremum(0.25, 0.75, 1e-07);
  EXPECT_NEAR(tMin, 0.0021106, 1e-7);
  EXPECT_NEAR(tMax, 0.5023450, 1e-7);
  const double rise = c.FindElevationCrossing(-kSolarRadius, tMin, tMax, 1e-07);
  const double set = c.FindElevationCrossing(-kSolarRadius, tMax, tMin + 1, 1e-07);
  EXPECT_NEAR(rise, 0.3209308, 1e-7);
  EXPECT_NEAR(set, 0.6837625, 1e-7);
  EXPECT_EQ(c.m_dDayFraction, entered) << "every search puts the day fraction back";
}

TEST(ElevationSearches, EdgesOfTheSearches) {
  InputFields pole = WorkedExample();
  pole.latitudeDegrees = 90;
  CSunCalculation c = StateFor(pole);
  EXPECT_EQ(c.FindElevationExtremum(-0.25, 0.25, 1e-07), -1.0) << "at the pole the elevation only moves one way";
  EXPECT_EQ(c.m_dDayFraction, 0.5);

  CSunCalculation w = StateFor(WorkedExample());
  const double tMax = w.FindElevationExtremum(0.25, 0.75, 1e-07);
  // A target above the whole interval: every step moves a, the result is near b.
  EXPECT_NEAR(w.FindElevationCrossing(1.0, 0.3, tMax, 1e-07), tMax, 1e-7);
  // A target passed from the very start: every step moves b, the result is a.
  EXPECT_EQ(w.FindElevationCrossing(-1.0, 0.3, tMax, 1e-07), 0.3);
  // Equal elevations at both ends: no direction, every step moves a.
  EXPECT_NEAR(w.FindElevationCrossing(0.0, 0.4, 0.4, 1e-07), 0.4, 1e-7);
  EXPECT_EQ(w.m_dDayFraction, 0.5);
}

TEST(DayEvents, WorkedExampleWithAndWithoutRefraction) {
  CSunCalculation c = StateFor(WorkedExample());
  const double elevation = c.m_dElevation;
  const double azimuth = c.m_dAzimuth;
  c.ComputeDayEvents();
  EXPECT_NEAR(c.m_dSunrise, 0.3209308, 1e-7);
  EXPECT_NEAR(c.m_dSunset, 0.6837625, 1e-7);
  // About four minutes earlier and later with the air's refraction.
  EXPECT_NEAR((c.m_dSunrise - c.m_dSunriseRefr) * 1440, 4.05, 0.1);
  EXPECT_NEAR((c.m_dSunsetRefr - c.m_dSunset) * 1440, 4.05, 0.1);
  EXPECT_EQ(c.m_dDayFraction, 0.5);
  EXPECT_EQ(c.m_dElevation, elevation);
  EXPECT_EQ(c.m_dAzimuth, azimuth);
}

struct PolarCase {
  const char* name;
  int year, month, day, latitude;
  bool polarDay;
};

TEST(DayEvents, PolarDayAndNightMarkOneMemberOfEachPair) {
  const PolarCase cases[] = {
      {"polar night at 80 N in January", 2000, 1, 1, 80, false},
      {"polar day at 80 N at midsummer", 2003, 6, 21, 80, true},
      {"polar night at 80 S at midsummer", 2003, 6, 21, -80, false},
  };
  for (const auto& k : cases) {
    InputFields f = WorkedExample();
    f.year = k.year;
    f.month = k.month;
    f.day = k.day;
    f.latitudeDegrees = k.latitude;
    // Once after a fresh start, once after the opposite polar case.
    for (int previousOpposite = 0; previousOpposite < 2; ++previousOpposite) {
      CSunCalculation c = StateFor(f);
      if (previousOpposite) {
        c.m_dSunrise = c.m_dSunriseRefr = k.polarDay ? kNoEvent : 0.3;
        c.m_dSunset = c.m_dSunsetRefr = k.polarDay ? 0.7 : kNoEvent;
      }
      c.ComputeDayEvents();
      if (k.polarDay) {
        EXPECT_EQ(c.m_dSunset, kNoEvent) << k.name;
        EXPECT_EQ(c.m_dSunsetRefr, kNoEvent) << k.name;
        EXPECT_NE(c.m_dSunrise, kNoEvent) << k.name;
        EXPECT_NE(c.m_dSunriseRefr, kNoEvent) << k.name;
      } else {
        EXPECT_EQ(c.m_dSunrise, kNoEvent) << k.name;
        EXPECT_EQ(c.m_dSunriseRefr, kNoEvent) << k.name;
        EXPECT_NE(c.m_dSunset, kNoEvent) << k.name;
        EXPECT_NE(c.m_dSunsetRefr, kNoEvent) << k.name;
      }
    }
  }
}

TEST(DayEvents, AHorizonAboveTheWholeDayEndsBothSearchesAtNoon) {
  InputFields f = WorkedExample();
  f.year = 2000;
  f.month = 12;
  f.day = 21;
  f.latitudeDegrees = 60;
  f.horizonDegrees = 8;
  CSunCalculation c = StateFor(f);
  const double tMax = c.FindElevationExtremum(0.25, 0.75, 1e-07);
  c.ComputeDayEvents();
  EXPECT_NE(c.m_dSunrise, kNoEvent);
  EXPECT_NEAR(c.m_dSunrise, tMax, 1e-7);
  EXPECT_EQ(c.m_dSunset, tMax);
  EXPECT_NEAR(c.m_dSunriseRefr, tMax, 1e-7);
  EXPECT_EQ(c.m_dSunsetRefr, tMax);
}

TEST(DayEvents, RefractionLiftsTheArcticSunAboveALoweredHorizon) {
  InputFields f = WorkedExample();
  f.year = 2000;
  f.month = 12;
  f.day = 21;
  f.latitudeDegrees = 67;
  f.heightText = "1000.00";
  f.horizonMinutes = -30;
  CSunCalculation c = StateFor(f);
  c.ComputeDayEvents();
  EXPECT_EQ(c.m_dSunrise, kNoEvent) << "the geometric rim stays below the horizontal plane";
  EXPECT_NEAR(c.m_dSunriseRefr * 24, 10.0 + 47.0 / 60, 2.0 / 60);
  EXPECT_NEAR(c.m_dSunsetRefr * 24, 13.0 + 10.0 / 60, 2.0 / 60);
}

// At the pole (and within about a minute of it) the culmination searches find
// no turn; the elevation at local midnight of the day before decides, and the
// other member of the pair still never holds the marker.
TEST(DayEvents, AtThePoleTheMidnightSunDecides) {
  struct Case {
    const char* name;
    int latitudeDegrees, latitudeMinutes, month, day;
    bool polarDay;
  };
  const Case cases[] = {
      {"north pole at midsummer", 90, 0, 6, 21, true},
      {"north pole in December", 90, 0, 12, 21, false},
      {"south pole in December", -90, 0, 12, 21, true},
      {"south pole at midsummer", -90, 0, 6, 21, false},
      {"a minute from the north pole in May", 89, 59, 5, 1, true},
  };
  for (const auto& k : cases) {
    InputFields f = WorkedExample();
    f.year = 2003;
    f.latitudeDegrees = k.latitudeDegrees;
    f.latitudeMinutes = k.latitudeDegrees < 0 ? -k.latitudeMinutes : k.latitudeMinutes;
    f.month = k.month;
    f.day = k.day;
    CSunCalculation c = StateFor(f);
    c.ComputeDayEvents();
    if (k.polarDay) {
      EXPECT_EQ(c.m_dSunset, kNoEvent) << k.name;
      EXPECT_EQ(c.m_dSunsetRefr, kNoEvent) << k.name;
      EXPECT_NE(c.m_dSunrise, kNoEvent) << k.name << ": a polar day must not read as a polar night";
      EXPECT_NE(c.m_dSunriseRefr, kNoEvent) << k.name;
    } else {
      EXPECT_EQ(c.m_dSunrise, kNoEvent) << k.name;
      EXPECT_EQ(c.m_dSunriseRefr, kNoEvent) << k.name;
      EXPECT_NE(c.m_dSunset, kNoEvent) << k.name << ": at most one member of a pair holds the marker";
      EXPECT_NE(c.m_dSunsetRefr, kNoEvent) << k.name;
    }
  }
}

}  // namespace
}  // namespace tarvek
