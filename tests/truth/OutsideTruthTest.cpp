// Tarvek against independent references: refraction from a precise quadrature
// of the same layered atmosphere ("exact model", no 0.05 km stepping) and from
// a ray-traced refraction library of the same kind of atmosphere, and sunrise
// and sunset from a high-precision ephemeris. These are facts about the
// physics, not the program's own bits: every comparison carries a tolerance
// that catches a wrong formula, not a wrong last bit.
//
// The fixed 0.05 km step refracts slightly more than the exact integral of the
// same atmosphere: about 0.18' at the horizon for sea-level air, about 1" at
// 45 degrees, and about 0.15' for an observer at 35 km.
#include <gtest/gtest.h>

#include "WorkedExample.h"
#include "astro/Constants.h"
#include "atmosphere/Refraction.h"
#include "report/AngleText.h"
#include "report/Inputs.h"

namespace tarvek {
namespace {

constexpr double kArcMinute = kDegToRad / 60.0;

double RefractionArcMinutes(const CRefraction& r, double apparentDegrees) {
  const double x = apparentDegrees * kDegToRad;
  return (x - r.TrueElevation(x)) / kArcMinute;
}

struct Figure {
  double apparentDegrees;
  double exactArcMinutes;  // quadrature of the same atmosphere
  double otherArcMinutes;  // ray-traced refraction library, standard layered atmosphere
};

// Air at the observer 273.0 K, 101.2928 kPa, observer at sea level.
TEST(OutsideTruth, RefractionAtSeaLevel) {
  const Figure figures[] = {
      {0.0, 35.90, 36.12}, {0.25, 32.67, 32.87}, {0.5, 29.87, 30.06}, {1.0, 25.30, 25.46},  {2.0, 18.96, 19.09},
      {5.0, 10.20, 10.27}, {10.0, 5.49, 5.52},   {20.0, 2.72, 2.74},  {45.0, 0.999, 1.006}, {90.0, 0.0, 0.0},
  };
  const CRefraction r;
  for (const auto& f : figures) {
    const double ours = RefractionArcMinutes(r, f.apparentDegrees);
    const double tolerance = f.apparentDegrees < 1.0 ? 0.25 : 0.05;
    EXPECT_NEAR(ours, f.exactArcMinutes, tolerance) << "exact model at " << f.apparentDegrees << " deg";
    EXPECT_NEAR(ours, f.otherArcMinutes, f.apparentDegrees < 1.0 ? 0.3 : 0.15)
        << "other ray tracer at " << f.apparentDegrees << " deg";
    if (f.apparentDegrees < 90.0) {
      EXPECT_GE(ours, f.exactArcMinutes) << "the stepping refracts slightly more, never less";
    }
  }
}

// The same air carried up the lapse rate to an observer at 1000 m.
TEST(OutsideTruth, RefractionAndLowestHorizonFrom1000m) {
  CRefraction r;
  r.SetObserverHeight(1.0);
  const Figure figures[] = {{-0.5, 39.96, 40.19}, {0.0, 32.57, 32.76}, {1.0, 22.93, 23.07}, {5.0, 9.22, 9.28}};
  for (const auto& f : figures) {
    EXPECT_NEAR(RefractionArcMinutes(r, f.apparentDegrees), f.exactArcMinutes, 0.25) << f.apparentDegrees;
  }
  const double lowest = r.MinimalApparentElevation();
  EXPECT_NEAR(lowest * kRadToDeg, -0.918, 0.002);
  EXPECT_NEAR(r.TrueElevation(lowest) * kRadToDeg, -1.723, 0.006);
}

TEST(OutsideTruth, RefractionAndLowestHorizonFrom35km) {
  CRefraction r;
  r.SetObserverHeight(35.0);
  EXPECT_NEAR(RefractionArcMinutes(r, 0.0), 0.208, 0.2);
  EXPECT_NEAR(r.MinimalApparentElevation() * kRadToDeg, -5.828, 0.002);
}

// Sunrise and sunset for 2000-01-01 at 45 N, 0 E, top of the rim at the
// horizon: airless from the ephemeris 07:42:08.0 and 16:24:35.4; with the
// other library's refraction for 273 K and 101.29 kPa, 07:38:04.7 and 16:28:38.7.
TEST(OutsideTruth, SunriseAndSunsetAgainstAnEphemeris) {
  CSunCalculation c;
  ReadInputs(c, WorkedExampleFields());
  c.ComputeSunPosition();
  c.ComputeDayEvents();
  const double second = 1.0 / 86400;
  // The low-precision formulae: a few seconds near the horizon at 45 degrees.
  EXPECT_NEAR(c.m_dSunrise, (7 * 3600 + 42 * 60 + 8.0) * second, 5 * second);
  EXPECT_NEAR(c.m_dSunset, (16 * 3600 + 24 * 60 + 35.4) * second, 5 * second);
  EXPECT_NEAR(c.m_dSunriseRefr, (7 * 3600 + 38 * 60 + 4.7) * second, 5 * second);
  EXPECT_NEAR(c.m_dSunsetRefr, (16 * 3600 + 28 * 60 + 38.7) * second, 5 * second);
}

}  // namespace
}  // namespace tarvek
