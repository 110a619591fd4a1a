// The searches over the time of day, and sunrise and sunset with and without
// refraction, including the polar cases.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include "ExactCompare.h"
#include "WorkedExample.h"
#include "astro/Constants.h"
#include "astro/DayKindNames.h"
#include "astro/SunCalculation.h"
#include "report/Inputs.h"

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

// The fast form starts each pass of a culmination search from the elevation
// the pass before found, and takes the elevations of positions it computed
// before (a bracket's ends, a search's steps). Searches for nearby targets
// (one repeated whole) over fixed brackets, then the same after the
// latitude, the day and the zone change, must end on the plain form's bits
// and leave the solar members describing the same last moment.
TEST(ElevationSearches, KnownPositionsGiveThePlainSearchsBits) {
  CSunCalculation plain(TraceForm::kPlain);
  CSunCalculation fast;
  ReadInputs(plain, WorkedExample());
  ReadInputs(fast, WorkedExample());
  const std::vector<std::function<void(CSunCalculation&)>> changes = {
      [](CSunCalculation&) {},
      [](CSunCalculation& c) { c.m_dLatitude = -0.9; },
      [](CSunCalculation& c) { c.ComputeDayNumber(2000, 7, 2); },
      [](CSunCalculation& c) { c.m_nZoneCorrection = -5; },
      [](CSunCalculation& c) { c.m_dLongitude = 1.5; },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    changes[i](plain);
    changes[i](fast);
    EXPECT_SAME_BITS(plain.FindElevationExtremum(-0.25, 0.25, 1e-07), fast.FindElevationExtremum(-0.25, 0.25, 1e-07));
    EXPECT_SAME_BITS(plain.FindElevationExtremum(0.25, 0.75, 1e-07), fast.FindElevationExtremum(0.25, 0.75, 1e-07));
    EXPECT_SAME_BITS(plain.m_dDays, fast.m_dDays) << "the last moment tried";
    for (double degrees : {-0.833, -0.6, -0.833, -6.0, -6.01, -18.0}) {
      const double target = degrees * kDegToRad;
      for (auto [a, b] : {std::pair{0.0, 0.5}, std::pair{0.5, 1.0}}) {
        EXPECT_SAME_BITS(plain.FindElevationCrossing(target, a, b, 1e-07),
                         fast.FindElevationCrossing(target, a, b, 1e-07))
            << degrees << " from " << a;
        EXPECT_SAME_BITS(plain.m_dDays, fast.m_dDays) << "the last moment tried, " << degrees;
        EXPECT_SAME_BITS(plain.m_dHourAngle, fast.m_dHourAngle) << degrees;
      }
    }
  }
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

// The day as a value carries what the calculation's members carry, and names
// the kind of day in each sky.
TEST(DayEvents, TheValueNamesTheKindOfDayInEachSky) {
  struct Case {
    const char* name;
    int year, month, day, latitude, twilightDegrees;
    DayKind airless, refracted;
  };
  const Case cases[] = {
      {"ordinary day at 45 N", 2000, 1, 1, 45, -10, DayKind::kOrdinary, DayKind::kOrdinary},
      {"polar night at 80 N", 2000, 1, 1, 80, -10, DayKind::kPolarNight, DayKind::kPolarNight},
      {"polar day at 80 N", 2003, 6, 21, 80, -10, DayKind::kPolarDay, DayKind::kPolarDay},
      {"twilight all night at 60 N with limit -6 only with refraction", 2003, 6, 21, 60, -6, DayKind::kOrdinary,
       DayKind::kTwilightAllNight},
      {"twilight all night at 55 N with limit -18", 2003, 6, 21, 55, -18, DayKind::kTwilightAllNight,
       DayKind::kTwilightAllNight},
      {"an ordinary night at 50 N with limit -6", 2003, 6, 21, 50, -6, DayKind::kOrdinary, DayKind::kOrdinary},
  };
  for (const auto& k : cases) {
    InputFields f = WorkedExample();
    f.year = k.year;
    f.month = k.month;
    f.day = k.day;
    f.latitudeDegrees = k.latitude;
    f.twilightDegrees = k.twilightDegrees;
    CSunCalculation c = StateFor(f);
    const DayEvents day = c.ComputeDayEvents();
    EXPECT_EQ(day.airless.kind, k.airless) << k.name;
    EXPECT_EQ(day.refracted.kind, k.refracted) << k.name;
    for (const auto& [sky, rise, set] : {std::tuple{day.airless, c.m_dSunrise, c.m_dSunset},
                                         std::tuple{day.refracted, c.m_dSunriseRefr, c.m_dSunsetRefr}}) {
      if (sky.kind == DayKind::kPolarDay || sky.kind == DayKind::kPolarNight) {
        EXPECT_EQ(sky.sunrise, kNoEvent) << k.name;
        EXPECT_EQ(sky.sunset, kNoEvent) << k.name;
        EXPECT_EQ(sky.kind == DayKind::kPolarNight ? rise : set, kNoEvent) << k.name;
      } else {
        EXPECT_EQ(sky.sunrise, rise) << k.name;
        EXPECT_EQ(sky.sunset, set) << k.name;
      }
      EXPECT_EQ(sky.twilightStart == kNoEvent, sky.kind != DayKind::kOrdinary) << k.name;
    }
  }
}

// Over the places of the golden reports and more, the moments of each sky come
// in the order of the day: lowest sun, start of twilight, sunrise, highest sun,
// sunset, end of twilight, next lowest sun, wherever they exist.
TEST(DayEvents, TheMomentsOfADayComeInOrder) {
  struct Place {
    const char* name;
    int year, month, day, latitude[3], longitude[3], zone, horizon[3], twilight;
    const char* height;
    const char* temperature = "0.00";
    const char* pressure = "101.29";
  };
  const Place places[] = {
      {"ordinary day", 2000, 1, 1, {45, 0, 0}, {0, 0, 0}, 0, {0, 0, 0}, -10, "0"},
      {"Longyearbyen in March", 2003, 3, 10, {78, 13, 0}, {15, 38, 0}, 1, {0, 0, 0}, -10, "0"},
      {"Helsinki at midsummer", 2003, 6, 21, {60, 10, 0}, {24, 56, 0}, 2, {0, 0, 0}, -6, "0"},
      {"Buenos Aires in December", 2003, 12, 15, {-34, -36, 0}, {-58, -22, 0}, -3, {0, 0, 0}, -10, "0"},
      {"mountain with a lowered horizon", 2003, 8, 10, {46, 1, 30}, {7, 44, 55}, 1, {-1, -30, 0}, -10, "3000"},
      {"twilight ending after midnight", 2003, 6, 21, {57, 0, 0}, {-5, 0, 0}, 1, {0, 0, 0}, -10, "0"},
      {"twilight starting before midnight", 2003, 6, 21, {57, 0, 0}, {60, 0, 0}, 2, {0, 0, 0}, -10, "0"},
      {"observer at 11 km", 2000, 6, 21, {45, 0, 0}, {0, 0, 0}, 0, {1, 0, 0}, -18, "11000", "-56.50", "22.632"},
  };
  for (const auto& p : places) {
    InputFields f = WorkedExample();
    f.year = p.year, f.month = p.month, f.day = p.day;
    f.latitudeDegrees = p.latitude[0], f.latitudeMinutes = p.latitude[1], f.latitudeSeconds = p.latitude[2];
    f.longitudeDegrees = p.longitude[0], f.longitudeMinutes = p.longitude[1], f.longitudeSeconds = p.longitude[2];
    f.zoneHoursEast = p.zone;
    f.horizonDegrees = p.horizon[0], f.horizonMinutes = p.horizon[1], f.horizonSeconds = p.horizon[2];
    f.twilightDegrees = p.twilight;
    f.heightText = p.height;
    f.referenceHeightText = p.height;
    f.temperatureText = p.temperature;
    f.pressureText = p.pressure;
    CSunCalculation c = StateFor(f);
    ASSERT_NE(c.m_refraction.TrueElevation(c.m_dHorizonAngle), NO_RAY) << p.name << ": Calculate would refuse it";
    const DayEvents day = c.ComputeDayEvents();
    for (const SkyEvents& sky : {day.airless, day.refracted}) {
      std::vector<double> moments{day.lowestSun};
      for (double t : {sky.twilightStart, sky.sunrise, day.highestSun, sky.sunset, sky.twilightEnd}) {
        if (t != kNoEvent) moments.push_back(t);
      }
      moments.push_back(day.lowestSun + 1.0);
      for (std::size_t i = 1; i < moments.size(); ++i) {
        EXPECT_LT(moments[i - 1], moments[i]) << p.name << ", moment " << i << " of " << DayKindName(sky.kind);
      }
    }
  }
}

// An observer at 11 km with the air given there sees no ray at apparent
// elevation 0: the refracted twilight threshold starts from the lowest
// apparent elevation that has one, so morning twilight starts well before
// sunrise instead of at it.
TEST(DayEvents, WithoutARayAtTheHorizontalTwilightStartsFromTheLowestRay) {
  InputFields f = WorkedExample();
  f.year = 2000, f.month = 6, f.day = 21;
  f.horizonDegrees = 1;
  f.twilightDegrees = -18;
  f.heightText = "11000.0";
  f.referenceHeightText = "11000.0";
  f.temperatureText = "-56.50";
  f.pressureText = "22.632";
  CSunCalculation c = StateFor(f);
  ASSERT_EQ(c.m_refraction.TrueElevation(0.0), NO_RAY);
  const DayEvents day = c.ComputeDayEvents();
  const double lowestTrue = c.m_refraction.TrueElevation(c.m_refraction.MinimalApparentElevation());
  EXPECT_EQ(day.refracted.twilightThreshold, lowestTrue + c.m_dTwilightLimit);
  ASSERT_EQ(day.refracted.kind, DayKind::kOrdinary);
  EXPECT_GT((day.refracted.sunrise - day.refracted.twilightStart) * 24, 1.5);
  EXPECT_GT((day.refracted.twilightEnd - day.refracted.sunset) * 24, 1.5);
}

// A horizon raised above the sun's whole path, and one lowered below it.
TEST(DayEvents, TheValueSaysWhenTheRimNeverCrossesTheHorizon) {
  InputFields raised = WorkedExample();
  raised.month = 12, raised.day = 21;
  raised.latitudeDegrees = 60;
  raised.horizonDegrees = 8;
  CSunCalculation c = StateFor(raised);
  DayEvents day = c.ComputeDayEvents();
  EXPECT_EQ(day.airless.horizon, HorizonContact::kStaysBelow);
  EXPECT_EQ(day.refracted.horizon, HorizonContact::kStaysBelow);

  InputFields lowered = WorkedExample();
  lowered.year = 2003, lowered.month = 6, lowered.day = 21;
  lowered.latitudeDegrees = 65;
  lowered.heightText = lowered.referenceHeightText = "5000.0";
  lowered.horizonDegrees = -2;
  lowered.twilightDegrees = -3;
  c = StateFor(lowered);
  day = c.ComputeDayEvents();
  // The top of the rim dips below the horizontal plane but never below the
  // horizon; the twilight limit lies at or below the horizon, so such a day is
  // always one of twilight all night.
  EXPECT_EQ(day.airless.kind, DayKind::kTwilightAllNight);
  EXPECT_EQ(day.airless.horizon, HorizonContact::kStaysAbove);
  EXPECT_EQ(day.airless.sunrise, day.lowestSun) << "the rising search ends where it starts";

  c = StateFor(WorkedExample());
  day = c.ComputeDayEvents();
  EXPECT_EQ(day.airless.horizon, HorizonContact::kCrosses);
  EXPECT_EQ(day.refracted.horizon, HorizonContact::kCrosses);
}

}  // namespace
}  // namespace tarvek
