// The table of apparent against true elevation that the day curve reads,
// against the refraction's own searches and its stair-free figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "atmosphere/ApparentElevationTable.h"
#include "atmosphere/Refraction.h"

namespace tarvek {
namespace {

// Air states and observer heights for the curve through the air: sea level
// in ordinary, cold and warm air; raised observers whose lowest visible
// direction lies below the horizontal (1 and 3 km) or above it, where the air
// traps the lower rays (11 and 35 km). worstArcSeconds bounds the distance
// from the searched apparent elevation.
//
// The search follows the traced true elevation, whose fine stairs (one step's
// central angle, some 7.8e-6 rad = 1.6 arc seconds) scatter it around the
// stair-free elevation by up to half a stair for a rising ray, and by up to a
// whole stair more for a ray sent below the horizontal, whose descent the
// trace counts twice. No curve can follow the search closer than that scatter
// divided by the slope of the true against the apparent elevation. Measured
// (the mean over all targets is 0.34 to 0.39 arc second): at most 0.77 arc
// second at sea level and 0.80 at 11 and 35 km, so within 1 arc second; below
// the horizontal of a raised observer up to 1.28 arc seconds at 1 km and 1.38
// at 3 km, where the search itself strays that far from the stair-free
// elevation.
struct CurveAir {
  double temperatureK, pressureKPa, heightKm, worstArcSeconds;
};
const CurveAir kCurveAirs[] = {{273.0, 101.29, 0.0, 1.0}, {243.0, 103.0, 0.0, 1.0}, {313.0, 99.0, 0.0, 1.0},
                               {266.5, 89.244, 1.0, 1.5}, {250.0, 80.0, 3.0, 1.5},  {220.0, 30.0, 11.0, 1.0},
                               {237.0, 0.6, 35.0, 1.0}};

CRefraction AirOf(const CurveAir& a) {
  CRefraction r;
  r.SetTemperature(a.temperatureK);
  r.SetPressure(a.pressureKPa);
  r.SetReferenceHeight(a.heightKm);
  r.SetObserverHeight(a.heightKm);
  return r;
}

constexpr double kArcSecond = 1.0 / 3600.0 * kDegToRad;

// True elevations from just above the lowest visible one up to 80 degrees,
// close together within 5 degrees of the horizon.
std::vector<double> TrueElevationsAbove(double lowestTrue, double nearStepDegrees) {
  std::vector<double> t;
  for (double e = lowestTrue + 1e-6; e < 80.0 * kDegToRad;
       e += (e < 5.0 * kDegToRad ? nearStepDegrees : 0.91) * kDegToRad) {
    t.push_back(e);
  }
  return t;
}

TEST(ApparentElevationTable, FollowsTheSearchedApparentElevation) {
  for (const CurveAir& a : kCurveAirs) {
    SCOPED_TRACE(testing::Message() << a.temperatureK << " K, " << a.heightKm << " km");
    const CRefraction r = AirOf(a);
    const CApparentElevationTable table(r);
    const double lowest = r.MinimalApparentElevation();
    const double lowestTrue = r.TrueElevation(lowest);
    EXPECT_FALSE(table.Apparent(lowestTrue - 1e-4).has_value());
    // On the ground in ordinary air the table alone gives the curve from the
    // horizontal up (kGroundTableHoldsBelowRefraction): what is measured here.
    if (a.heightKm == 0.0) {
      EXPECT_LT(-r.TrueElevation(0.0), kGroundTableHoldsBelowRefraction);
      EXPECT_EQ(table.FollowsSearchBelow(), 0.0);
    }
    double worst = 0.0, sum = 0.0;
    const std::vector<double> targets = TrueElevationsAbove(lowestTrue, 0.0137);
    for (const double t : targets) {
      const double direct = r.ApparentElevation(t, lowest, t + kFiveDegrees, r.GetTolerance());
      const auto fromTable = table.Apparent(t);
      ASSERT_TRUE(fromTable.has_value());
      const double d = std::fabs(*fromTable - direct);
      worst = std::max(worst, d);
      sum += d;
    }
    EXPECT_LT(sum / static_cast<double>(targets.size()), 0.45 * kArcSecond);
    EXPECT_LT(worst, a.worstArcSeconds * kArcSecond);
  }
}

// Near the zenith, where the points lie 3 degrees apart, the table's last
// interval ends on the slope of the parabola through its last three points: a
// straight secant there put the curve up to 13.6 arc seconds off and its
// apparent elevation below the true one. Measured: within 0.12 arc second of
// the search from 80 degrees up, at every height.
TEST(ApparentElevationTable, HoldsNearTheZenith) {
  for (const CurveAir& a : kCurveAirs) {
    SCOPED_TRACE(testing::Message() << a.temperatureK << " K, " << a.heightKm << " km");
    const CRefraction r = AirOf(a);
    const CApparentElevationTable table(r);
    const double lowest = r.MinimalApparentElevation();
    double worst = 0.0;
    for (double t = 80.0 * kDegToRad; t < 89.999 * kDegToRad; t += 0.0731 * kDegToRad) {
      const double direct = r.ApparentElevation(t, lowest, t + kFiveDegrees, r.GetTolerance());
      const auto fromTable = table.Apparent(t);
      ASSERT_TRUE(fromTable.has_value());
      EXPECT_GE(*fromTable, t) << "the air lifts the sun, at " << t;
      worst = std::max(worst, std::fabs(*fromTable - direct));
    }
    EXPECT_LT(worst, 0.3 * kArcSecond);
  }
}

// Below the horizontal of an observer above 11 km the points lie every 0.05
// degree down to the lowest visible direction, and the piece is split at the
// ray that turns at 11 km, where the true elevation has a kink (0.25 degree
// apart and unsplit, the curve was up to 49 arc seconds off at 35 km). Air at
// 0 degrees Celsius at sea level, whose index has no jump at 11 km. Measured
// against the stair-free elevation: at most 0.47 arc second (0.12 at 11 km)
// for targets below the true elevation seen 0.001 degree below the
// horizontal, where the rays that graze the horizontal turn back; against the
// search, whose own stairs scatter a descending ray by more than a rising one,
// at most 2.1 arc seconds, on average 0.5.
TEST(ApparentElevationTable, HoldsBelowTheHorizontalOfHighObservers) {
  for (const double heightKm : {11.0, 20.0, 35.0}) {
    SCOPED_TRACE(testing::Message() << heightKm << " km");
    CRefraction r;
    r.SetObserverHeight(heightKm);
    const CApparentElevationTable table(r);
    const double lowest = r.MinimalApparentElevation();
    ASSERT_LT(lowest, -3.0 * kDegToRad);
    const double nearHorizontal = r.TrueElevation(-0.001 * kDegToRad);
    double worstSearch = 0.0, worstSmooth = 0.0, sum = 0.0;
    int n = 0;
    for (double t = r.TrueElevation(lowest) + 1e-6; t < nearHorizontal; t += 0.0137 * kDegToRad) {
      const double direct = r.ApparentElevation(t, lowest, t + kFiveDegrees, r.GetTolerance());
      const auto fromTable = table.Apparent(t);
      ASSERT_TRUE(fromTable.has_value());
      worstSearch = std::max(worstSearch, std::fabs(*fromTable - direct));
      sum += std::fabs(*fromTable - direct);
      ++n;
      if (t > r.TrueElevation(lowest) + 0.01 * kDegToRad) {
        worstSmooth = std::max(worstSmooth, std::fabs(r.SmoothTrueElevation(*fromTable) - t));
      }
    }
    ASSERT_GT(n, 200);
    EXPECT_LT(worstSearch, 2.5 * kArcSecond);
    EXPECT_LT(sum / n, 0.6 * kArcSecond);
    EXPECT_LT(worstSmooth, 0.6 * kArcSecond);
  }
}

// Near and below the horizontal of a raised observer (up to 3 degrees above
// it) the curve follows the search itself (Searched): within 0.1 arc second
// of it, where the table alone strays by the search's stairs below 11 km and,
// above 11 km in air whose rays that turn near 11 km fold back, finds another
// image of the sun, far away. Airs where the table comes nearest its margin,
// dense air given high up where a review found the table's premise failing
// just below the horizontal, and airs that fold; each case's tableOff is what
// the table alone misses by at least (measured: 1.4 to 2.3 arc seconds in
// ordinary and thin air below 11 km, 10.6 in the dense air, 0.13 to 2.4
// degrees from 11.5 km up), so that falling back to it fails.
TEST(ApparentElevationTable, SearchedFollowsTheSearchNearAndBelowTheHorizontal) {
  struct Case {
    double referenceKm, temperatureK, pressureKPa, heightKm, tableOffArcSeconds;
  };
  const Case cases[] = {{0.0, 266.5, 89.244, 1.0, 0.5},
                        {0.0, 250.0, 80.0, 3.0, 0.5},
                        {2.0, 333.0, 10.0, 10.95, 0.5},
                        {16.664297411414314, 276.17460974031047, 83.917123841170962, 8.0591531805355192, 0.5},
                        {0.0, 213.0, 101.3, 11.5, 0.5},
                        {11.0, 293.0, 101.3, 20.0, 20.0},
                        {11.0, 333.0, 110.0, 35.0, 20.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.temperatureK << " K given at " << c.referenceKm << " km, observer at "
                                    << c.heightKm << " km");
    CRefraction r;
    r.SetReferenceHeight(c.referenceKm);
    r.SetTemperature(c.temperatureK);
    r.SetPressure(c.pressureKPa);
    r.SetObserverHeight(c.heightKm);
    const CApparentElevationTable table(r);
    const double lowest = r.MinimalApparentElevation();
    const double lowestTrue = r.TrueElevation(lowest);
    // Up to where the curve stops following the search, 3 degrees up.
    const double highest = r.TrueElevation(table.FollowsSearchBelow());
    EXPECT_FALSE(table.Searched(r, lowestTrue - 1e-6).has_value());
    double worstSearched = 0.0, worstTable = 0.0;
    constexpr int kTargets = 40;
    for (int i = 0; i < kTargets; ++i) {
      const double t = lowestTrue + 1e-6 + (highest - lowestTrue) * (i + 0.5) / kTargets;
      const double direct = r.ApparentElevation(t, lowest, t + kFiveDegrees, r.GetTolerance());
      const auto searched = table.Searched(r, t);
      const auto fromTable = table.Apparent(t);
      ASSERT_TRUE(searched.has_value() && fromTable.has_value());
      worstSearched = std::max(worstSearched, std::fabs(*searched - direct));
      worstTable = std::max(worstTable, std::fabs(*fromTable - direct));
    }
    EXPECT_LE(worstSearched, 0.5 * kSearchedBracket + 1e-15);
    EXPECT_GT(worstTable, c.tableOffArcSeconds * kArcSecond);
  }
}

// Where the curve follows the search: below 3 degrees above the horizontal
// of a raised observer, or above the lowest ray that leaves where the
// horizontal ray is trapped (dense air given at 35 km, carried down); an
// observer on the ground whose horizontal ray leaves needs none. In air so
// dense that the refraction at the horizon exceeds 5 degrees the search's
// bracket, 5 degrees above the target, ends below the answer and the search
// ends at its lower end: Searched gives nothing there, and the table's
// apparent elevation, where the trace does see the target, stands.
TEST(ApparentElevationTable, FollowsTheSearchWhereTheTableMayStray) {
  CRefraction ground, raised, trapping, dense;
  raised.SetObserverHeight(3.0);
  trapping.SetReferenceHeight(35.0);
  trapping.SetTemperature(213.0);
  trapping.SetPressure(110.0);
  trapping.SetObserverHeight(5.0);
  dense.SetReferenceHeight(11.0);
  dense.SetTemperature(213.0);
  dense.SetPressure(110.0);
  EXPECT_EQ(CApparentElevationTable(ground).FollowsSearchBelow(), 0.0);
  // On the ground in air that refracts the horizontal ray by 4 degrees the
  // table lies 3.8 arc seconds from the search just above the horizon.
  CRefraction groundDense;
  groundDense.SetReferenceHeight(35.0);
  groundDense.SetTemperature(301.63258467006472);
  groundDense.SetPressure(61.255519276110647);
  const CApparentElevationTable groundTable(groundDense);
  ASSERT_GT(-groundDense.TrueElevation(0.0), kGroundTableHoldsBelowRefraction);
  EXPECT_EQ(groundTable.FollowsSearchBelow(), kTableHoldsAbove);
  const double onGround = -0.0740647;
  const double groundDirect = groundDense.ApparentElevation(onGround, groundDense.MinimalApparentElevation(),
                                                            onGround + kFiveDegrees, groundDense.GetTolerance());
  EXPECT_GT(std::fabs(*groundTable.Apparent(onGround) - groundDirect), 3.0 * kArcSecond);
  EXPECT_NEAR(*groundTable.Searched(groundDense, onGround), groundDirect, 0.5 * kSearchedBracket);
  EXPECT_EQ(CApparentElevationTable(raised).FollowsSearchBelow(), kTableHoldsAbove);
  const double lowest = trapping.MinimalApparentElevation();
  ASSERT_GT(lowest, 0.0);
  EXPECT_EQ(CApparentElevationTable(trapping).FollowsSearchBelow(), lowest + kTableHoldsAbove);

  const CApparentElevationTable table(dense);
  const double t = -5.05 * kDegToRad;
  const auto fromTable = table.Apparent(t);
  ASSERT_TRUE(fromTable.has_value());
  EXPECT_NEAR(dense.TrueElevation(*fromTable), t, kArcSecond);
  EXPECT_GT(*fromTable, t + kFiveDegrees);
  EXPECT_LT(dense.ApparentElevation(t, dense.MinimalApparentElevation(), t + kFiveDegrees, dense.GetTolerance()), 0.0);
  EXPECT_FALSE(table.Searched(dense, t).has_value());
}

// Against the stair-free elevation the table is off only by its interpolation:
// from 0.01 degree above the lowest visible direction on (nearer, the curve
// begins at the lowest direction's traced true elevation), the stair-free true
// elevation at the table's apparent elevation is the target within 0.3 arc
// second (measured: 0.04 at sea level, 0.13 at 1 and 3 km, 0.21 at 11 km, just
// above the lowest visible direction where the true elevation climbs steeply).
TEST(ApparentElevationTable, FollowsTheStairFreeElevation) {
  for (const CurveAir& a : kCurveAirs) {
    SCOPED_TRACE(testing::Message() << a.temperatureK << " K, " << a.heightKm << " km");
    const CRefraction r = AirOf(a);
    const CApparentElevationTable table(r);
    double worst = 0.0;
    for (const double t :
         TrueElevationsAbove(r.TrueElevation(r.MinimalApparentElevation()) + 0.01 * kDegToRad, 0.0037)) {
      const auto fromTable = table.Apparent(t);
      ASSERT_TRUE(fromTable.has_value());
      worst = std::max(worst, std::fabs(r.SmoothTrueElevation(*fromTable) - t));
    }
    EXPECT_LT(worst, 0.3 * kArcSecond);
  }
}

// The stair-free figure runs through the middle of the traced stairs and
// changes smoothly where the trace jumps, rising and below the horizontal;
// tracing it leaves TrueElevation as it was.
TEST(SmoothTrueElevation, RunsThroughTheStairs) {
  struct Range {
    double heightKm, fromDegrees, toDegrees, scatterArcSeconds;
  };
  // scatterArcSeconds bounds how far the trace strays from the stair-free
  // figure: half a stair (0.8 arc second) for a rising ray, and a whole stair
  // more for a ray sent below the horizontal (its descent is counted twice).
  const Range ranges[] = {
      {0.0, 0.2, 0.25, 0.8}, {0.0, 3.0, 3.05, 0.8}, {1.0, -0.5, -0.45, 2.5}, {3.0, -1.5, -1.45, 2.5}};
  for (const Range& g : ranges) {
    SCOPED_TRACE(testing::Message() << g.heightKm << " km from " << g.fromDegrees << " degrees");
    CRefraction r;
    r.SetReferenceHeight(g.heightKm);
    r.SetObserverHeight(g.heightKm);
    const double before = r.TrueElevation(g.fromDegrees * kDegToRad);
    constexpr int kSamples = 2000;
    double sum = 0.0, worst = 0.0, tracedJump = 0.0, smoothJump = 0.0;
    double lastTraced = 0.0, lastSmooth = 0.0;
    for (int i = 0; i <= kSamples; ++i) {
      const double x = (g.fromDegrees + (g.toDegrees - g.fromDegrees) * i / kSamples) * kDegToRad;
      const double traced = r.TrueElevation(x), smooth = r.SmoothTrueElevation(x);
      sum += traced - smooth;
      worst = std::max(worst, std::fabs(traced - smooth));
      if (i > 0) {
        tracedJump = std::max(tracedJump, std::fabs(traced - lastTraced));
        smoothJump = std::max(smoothJump, std::fabs(smooth - lastSmooth));
      }
      lastTraced = traced;
      lastSmooth = smooth;
    }
    EXPECT_LT(std::fabs(sum / (kSamples + 1)), 0.4 * kArcSecond);
    EXPECT_LT(worst, g.scatterArcSeconds * kArcSecond);
    // The samples lie 0.09 arc second apart: the trace jumps by a stair, the
    // stair-free figure moves by little more than the sun's own rise.
    EXPECT_GT(tracedJump, 1.0 * kArcSecond);
    EXPECT_LT(smoothJump, 0.3 * kArcSecond);
    EXPECT_EQ(r.TrueElevation(g.fromDegrees * kDegToRad), before);
  }
  CRefraction r;
  r.SetObserverHeight(1.0);
  EXPECT_EQ(r.SmoothTrueElevation(r.MinimalApparentElevation() - 1e-4), NO_RAY);
}

}  // namespace
}  // namespace tarvek
