// The ray-traced refraction, the apparent-elevation search and the minimal
// horizon angle. Refraction figures are approximate (they carry a tolerance);
// the comparison with the plain form of the trace is exact to the bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "ExactCompare.h"
#include "PlainTrace.h"
#include "astro/Constants.h"
#include "atmosphere/Premises.h"
#include "atmosphere/Refraction.h"

namespace tarvek {
namespace {

constexpr double kArcMinute = kDegToRad / 60.0;
constexpr double kTenToMinus5Degree = 1.7453292522222223e-07;
constexpr double kTenToMinus6Degree = 1.7453292522222223e-08;

double RefractionArcMinutes(const CRefraction& r, double apparentDegrees) {
  const double x = apparentDegrees * kDegToRad;
  return (x - r.TrueElevation(x)) / kArcMinute;
}

TEST(TrueElevation, RefractionOfSeaLevelAirFallsWithElevation) {
  const CRefraction r;
  struct Case {
    double apparentDegrees, arcMinutes, tolerance;
  };
  const Case cases[] = {{0.0, 36.0, 0.2}, {0.5, 30.0, 0.2}, {1.0, 25.0, 0.4},
                        {5.0, 10.0, 0.3}, {10.0, 5.5, 0.1}, {45.0, 1.0, 0.05}};
  for (const auto& c : cases) {
    EXPECT_NEAR(RefractionArcMinutes(r, c.apparentDegrees), c.arcMinutes, c.tolerance) << c.apparentDegrees << " deg";
  }
  EXPECT_NEAR(r.TrueElevation(kRightAngle), kRightAngle, 1e-9) << "practically no refraction at the zenith";
}

TEST(TrueElevation, TinyElevationsAreTracedAtTheMinimum) {
  const CRefraction r;
  const double atZero = r.TrueElevation(0.0);
  EXPECT_NEAR(r.TrueElevation(kTenToMinus6Degree), atZero, 1e-14);
  EXPECT_NEAR(r.TrueElevation(-kTenToMinus6Degree), atZero, 1e-14);
  EXPECT_EQ(r.TrueElevation(-kTenToMinus5Degree), NO_RAY) << "from sea level every descending ray meets the ground";
  EXPECT_EQ(r.TrueElevation(-0.5 * kDegToRad), NO_RAY);
  EXPECT_EQ(r.TrueElevation(-kRightAngle), NO_RAY);
}

TEST(TrueElevation, RaysFromAboveTheGroundDipTurnAndClimb) {
  CRefraction r;
  r.SetObserverHeight(1.0);
  EXPECT_NEAR(r.TrueElevation(0.0) / kArcMinute, -32.75, 0.05);
  EXPECT_NEAR(r.TrueElevation(-0.5 * kDegToRad) * kRadToDeg, -1.164, 0.001);
  r.SetObserverHeight(35.0);
  EXPECT_NEAR(r.TrueElevation(0.0) / kArcMinute, -0.36, 0.05) << "almost no air above 35 km";
}

TEST(TrueElevation, EverySetterChangesTheNextTrace) {
  CRefraction r;
  const double base = r.TrueElevation(0.1);
  r.SetPressure(90.0);
  const double lowPressure = r.TrueElevation(0.1);
  EXPECT_GT(lowPressure, base);
  r.SetTemperature(300.0);
  const double warm = r.TrueElevation(0.1);
  EXPECT_GT(warm, lowPressure);
  r.SetReferenceHeight(2.0);
  const double refHigh = r.TrueElevation(0.1);
  EXPECT_NE(refHigh, warm);
  r.SetObserverHeight(0.5);
  EXPECT_NE(r.TrueElevation(0.1), refHigh);
}

TEST(TrueElevation, MovesInFineStairsOfOneStep) {
  const CRefraction r;
  double previous = r.TrueElevation(0.49 * kDegToRad);
  double largestJump = 0.0;
  for (int i = 1; i <= 2000; ++i) {
    const double value = r.TrueElevation((0.49 + i * 1e-5) * kDegToRad);
    largestJump = std::max(largestJump, value - previous);
    EXPECT_GT(value - previous, -1e-9) << "the true elevation never falls as the apparent one rises";
    previous = value;
  }
  EXPECT_NEAR(largestJump, 7.7e-6, 0.3e-6);
}

// One air state given to the program's trace and to the plain trace alike.
struct Air {
  double referenceKm, temperatureK, pressureKPa, observerKm;
  void ApplyTo(CRefraction& fast, plain::Model& plainModel) const {
    fast.SetReferenceHeight(referenceKm);
    fast.SetPressure(pressureKPa);
    fast.SetTemperature(temperatureK);
    fast.SetObserverHeight(observerKm);
    plainModel.atmosphere.SetReferenceHeight(referenceKm);
    plainModel.atmosphere.SetPressure(pressureKPa);
    plainModel.atmosphere.SetTemperature(temperatureK);
    plainModel.observerHeight = observerKm;
  }
  // A refraction in the given form with this air.
  CRefraction Made(TraceForm form = TraceForm::kFast) const {
    CRefraction r(form);
    plain::Model unused;
    ApplyTo(r, unused);
    return r;
  }
};

// The carried-over index must give exactly the plain trace's bits, for every
// kind of ray: rising, grazing, descending, meeting the ground, and trapped.
TEST(TrueElevation, CarryingTheIndexOverIsBitIdenticalToThePlainTrace) {
  const Air airs[] = {{0.0, 273.0, 101.2928, 0.0}, {0.0, 273.0, 101.2928, 1.0}, {0.0, 303.0, 95.0, 2.2},
                      {1.5, 250.0, 85.0, 0.3},     {12.0, 213.0, 20.0, 35.0},   {35.0, 213.0, 110.0, 0.0},
                      {0.0, 333.0, 10.0, 11.0},    {0.5, 273.0, 101.2928, 0.5}};
  const double apparentDegrees[] = {-6.0, -2.0, -1.0, -0.6, -0.3, -0.1, -1e-5, -1e-6, 0.0,  1e-6, 1e-5, 0.01,
                                    0.1,  0.37, 0.5,  1.0,  2.5,  5.0,  12.0,  33.3,  60.0, 89.9, 90.0};
  int compared = 0;
  for (const auto& air : airs) {
    CRefraction fast;
    plain::Model plainModel;
    air.ApplyTo(fast, plainModel);
    for (double degrees : apparentDegrees) {
      const double x = degrees * kDegToRad;
      const double a = fast.TrueElevation(x);
      const double b = plain::TrueElevation(plainModel, x);
      ASSERT_SAME_BITS(b, a) << "air " << air.referenceKm << " km " << air.temperatureK << " K " << air.pressureKPa
                             << " kPa, observer " << air.observerKm << " km, apparent " << degrees << " deg";
      ++compared;
    }
  }
  EXPECT_EQ(compared, 8 * 23);
}

// The index evaluated a step ahead is used only where the step ends exactly
// where it was guessed: a dense sweep of elevations and air states, every one
// compared to the bit with the plain trace written out here, as is the
// refraction's own plain form.
TEST(TrueElevation, TheIndexEvaluatedAheadChangesNoBitOverADenseSweep) {
  const Air airs[] = {
      {0.0, 273.0, 101.2928, 0.0}, {0.0, 253.0, 105.0, 0.8}, {2.0, 290.0, 79.0, 4.5}, {0.0, 303.0, 101.0, 20.0}};
  int compared = 0;
  for (const auto& air : airs) {
    CRefraction fast;
    CRefraction plainForm(TraceForm::kPlain);
    plain::Model plainModel;
    air.ApplyTo(fast, plainModel);
    air.ApplyTo(plainForm, plainModel);
    // Elevations from -5 to 90 degrees at irregular spacing, denser near 0.
    for (int i = 0; i < 60; ++i) {
      const double u = (i * 0.6180339887498949) - static_cast<int>(i * 0.6180339887498949);
      const double degrees = i % 3 == 0 ? -5.0 + 95.0 * u : -2.0 + 4.0 * u * u;
      const double x = degrees * kDegToRad;
      const double a = fast.TrueElevation(x);
      const double b = plain::TrueElevation(plainModel, x);
      ASSERT_SAME_BITS(b, a) << "observer " << air.observerKm << " km, apparent " << degrees << " deg";
      ASSERT_SAME_BITS(b, plainForm.TrueElevation(x)) << "plain form, apparent " << degrees << " deg";
      ++compared;
    }
  }
  EXPECT_EQ(compared, 4 * 60);
}

TEST(TrueElevation, RemembersTracesOnlyUntilTheAirOrHeightChanges) {
  CRefraction r;
  plain::Model model;
  const double x = 0.2 * kDegToRad;
  const double first = r.TrueElevation(x);
  EXPECT_EQ(r.TrueElevation(x), first);
  r.SetPressure(80.0);
  model.atmosphere.SetPressure(80.0);
  EXPECT_SAME_BITS(plain::TrueElevation(model, x), r.TrueElevation(x));
  r.SetTemperature(250.0);
  model.atmosphere.SetTemperature(250.0);
  EXPECT_SAME_BITS(plain::TrueElevation(model, x), r.TrueElevation(x));
  r.SetReferenceHeight(0.7);
  model.atmosphere.SetReferenceHeight(0.7);
  EXPECT_SAME_BITS(plain::TrueElevation(model, x), r.TrueElevation(x));
  r.SetObserverHeight(0.7);
  model.observerHeight = 0.7;
  EXPECT_SAME_BITS(plain::TrueElevation(model, x), r.TrueElevation(x));
  EXPECT_SAME_BITS(plain::TrueElevation(model, 0.0), r.TrueElevation(0.0));
  EXPECT_SAME_BITS(plain::TrueElevation(model, kTenToMinus6Degree), r.TrueElevation(kTenToMinus6Degree))
      << "one remembered trace serves every elevation raised to the minimum";
  for (int i = 0; i < 100; ++i) {  // more elevations than are remembered
    r.TrueElevation(i * 0.01);
  }
  EXPECT_SAME_BITS(plain::TrueElevation(model, x), r.TrueElevation(x));
}

TEST(TrueElevation, NoTraceOfAnEarlierAirIsGivenAfterAChange) {
  // More traces than are remembered before each change, so that the memory
  // has wrapped round when it is cleared.
  CRefraction r;
  plain::Model model;
  const auto elevation = [](int i) { return (i - 5) * 0.01; };
  const std::function<void(double)> changes[] = {
      [&](double v) { r.SetTemperature(v), model.atmosphere.SetTemperature(v); },
      [&](double v) { r.SetPressure(v * 0.3), model.atmosphere.SetPressure(v * 0.3); },
      [&](double v) { r.SetObserverHeight(v * 0.01), model.observerHeight = v * 0.01; },
      [&](double v) { r.SetReferenceHeight(v * 0.002), model.atmosphere.SetReferenceHeight(v * 0.002); },
  };
  double value = 250.0;
  for (const auto& change : changes) {
    for (int i = 0; i < 45; ++i) r.TrueElevation(elevation(i));
    change(value += 10.0);
    for (int i = 45; i-- > 0;) {
      ASSERT_SAME_BITS(plain::TrueElevation(model, elevation(i)), r.TrueElevation(elevation(i))) << "elevation " << i;
    }
  }
}

TEST(ApparentElevation, FindsTheHorizonOfTheTrueSunAndStaysInItsBracket) {
  const CRefraction r;
  const double tolerance = r.GetTolerance();
  const double small = r.ApparentElevation(0.0, 0.0, kFiveDegrees, tolerance);
  const double wide = r.ApparentElevation(0.0, 0.0, kRightAngle, 1e-07);
  EXPECT_NEAR(small * kRadToDeg, 0.4987, 0.001) << "the true horizon is seen half a degree up";
  EXPECT_NEAR(wide, small, 2e-7);
  EXPECT_NEAR(r.TrueElevation(small), 0.0, 1e-5) << "within one stair of the target";
  EXPECT_EQ(r.ApparentElevation(-1.0, 0.0, kFiveDegrees, tolerance), 0.0 + tolerance * 0.5)
      << "a target below the bracket leaves the lower bound";
  const double above = r.ApparentElevation(1.0, 0.0, kFiveDegrees, tolerance);
  EXPECT_LT(above, kFiveDegrees);
  EXPECT_GT(above, kFiveDegrees - tolerance * 0.5);
}

TEST(ApparentElevation, ALowerBoundWithoutARayIsRaisedToTheLowestVisibleElevation) {
  CRefraction r;
  r.SetObserverHeight(1.0);
  const double lowest = r.MinimalApparentElevation();
  const double fromGround = r.ApparentElevation(-0.01, -0.1, 0.1, r.GetTolerance());
  const double fromLowest = r.ApparentElevation(-0.01, lowest, 0.1, r.GetTolerance());
  EXPECT_EQ(fromGround, fromLowest);
  EXPECT_NE(r.TrueElevation(fromGround), NO_RAY);
}

TEST(MinimalApparentElevation, LowestHorizonFromThreeHeights) {
  CRefraction r;
  const double atSea = r.MinimalApparentElevation();
  EXPECT_GT(atSea, -kTenToMinus5Degree);
  EXPECT_LT(atSea, -kTenToMinus5Degree + r.GetTolerance());
  EXPECT_NE(r.TrueElevation(atSea), NO_RAY);

  r.SetObserverHeight(1.0);
  const double fromHill = r.MinimalApparentElevation();
  EXPECT_NEAR(fromHill / kArcMinute, -55.09, 0.05);
  EXPECT_NEAR(r.TrueElevation(fromHill) * kRadToDeg, -1.72, 0.01);
  EXPECT_EQ(r.TrueElevation(fromHill - r.GetTolerance()), NO_RAY);

  r.SetObserverHeight(35.0);
  EXPECT_NEAR(r.MinimalApparentElevation() * kRadToDeg, -5.83, 0.005);
}

// Cold dense air given for 35 km and carried down the lapse rate bends low rays
// down faster than the surface curves away: they are trapped. Every trace
// ends, and every search returns an angle with a ray.
TEST(TrappedRays, EndAsNoRayAndTheSearchesStillReturnAngles) {
  CRefraction r;
  r.SetReferenceHeight(35.0);
  r.SetTemperature(-60.0 + 273.0);
  r.SetPressure(110.0);
  r.SetObserverHeight(0.0);
  for (double degrees : {0.0, 0.5, 1.0, 2.0, 4.0}) {
    EXPECT_EQ(r.TrueElevation(degrees * kDegToRad), NO_RAY) << degrees;
  }
  const double lowest = r.MinimalApparentElevation();
  EXPECT_NE(r.TrueElevation(lowest), NO_RAY);
  EXPECT_GT(lowest, 4.0 * kDegToRad);
  const double seen = r.ApparentElevation(0.2, 0.0, kRightAngle, 1e-07);
  EXPECT_GE(seen, lowest);
  EXPECT_NE(r.TrueElevation(seen), NO_RAY);
  EXPECT_EQ(r.ApparentElevation(0.0, 0.0, kFiveDegrees, r.GetTolerance()), kFiveDegrees)
      << "no apparent elevation of the bracket sees anything";
}

TEST(NoRay, NeverEscapesFromTheSearches) {
  const Air airs[] = {
      {0.0, 213.0, 110.0, 0.0}, {0.0, 333.0, 10.0, 35.0}, {35.0, 213.0, 110.0, 0.0}, {20.0, 250.0, 60.0, 3.0}};
  for (const auto& air : airs) {
    CRefraction r;
    r.SetReferenceHeight(air.referenceKm);
    r.SetPressure(air.pressureKPa);
    r.SetTemperature(air.temperatureK);
    r.SetObserverHeight(air.observerKm);
    const double lowest = r.MinimalApparentElevation();
    ASSERT_TRUE(std::isfinite(lowest));
    ASSERT_NE(lowest, NO_RAY);
    ASSERT_NE(r.TrueElevation(lowest), NO_RAY);
    const double found = r.ApparentElevation(r.TrueElevation(lowest) + 0.01, lowest, kRightAngle, 1e-07);
    EXPECT_TRUE(std::isfinite(found));
    EXPECT_NE(r.TrueElevation(found), NO_RAY);
  }
}

// A height or an air that is not a number has no ray at any elevation: the
// search for the lowest visible horizon stops at the zenith instead of
// climbing for ever, and the apparent-elevation search ends.
// The fast search traces beside itself what a smooth model expects the next
// step to ask for; its steps and its end must stay the plain search's, also
// where the model is wrong (an observer just below 11 km in warm air, whose
// low rays the index's jump at 11 km turns back).
TEST(MinimalApparentElevation, TheFastSearchEndsOnThePlainSearchsBits) {
  const Air airs[] = {{0.0, 273.0, 101.2928, 0.0}, {0.0, 213.0, 110.0, 0.001}, {0.0, 333.0, 60.0, 0.05},
                      {0.7, 250.0, 90.0, 1.0},     {2.0, 290.0, 79.0, 4.5},    {0.0, 333.0, 60.0, 10.9},
                      {11.0, 216.0, 22.0, 11.0},   {0.0, 303.0, 101.0, 20.0},  {35.0, 240.0, 10.0, 35.0},
                      {0.0, 213.0, 110.0, 34.2}};
  for (const auto& air : airs) {
    const CRefraction fast = air.Made();
    const CRefraction plainForm = air.Made(TraceForm::kPlain);
    EXPECT_SAME_BITS(plainForm.MinimalApparentElevation(), fast.MinimalApparentElevation())
        << "observer " << air.observerKm << " km, " << air.temperatureK << " K";
  }
}

// Where the air lets the smooth model decide, the fast search takes the steps
// far from the model's limit on the model's word and traces only the ends
// they reach. A sweep over the whole space of air states and heights (among
// them observers at the reference height, at and around the index's jump at
// 11 km, and air dense enough to trap rays) must end on the plain search's
// bits everywhere.
TEST(MinimalApparentElevation, TheModelsStepsEndOnThePlainSearchsBits) {
  const double references[] = {0.0, 0.0, 2.0, 11.0, 20.0, 35.0};
  const double observers[] = {0.01, 0.3, 1.0, 2.7, 6.0, 10.9, 11.0, 11.1, 15.2, 25.0, 35.0};
  int compared = 0, near = 0;
  double worstNear = 0.0, nearestFar = 1.0;
  for (int i = 0; i < 132; ++i) {
    // Spread by the golden ratio's multiples over temperature and pressure.
    const double u = (i * 0.6180339887498949) - static_cast<int>(i * 0.6180339887498949);
    const double v = (i * 0.7548776662466927) - static_cast<int>(i * 0.7548776662466927);
    Air air{references[i % 6], 213.0 + 120.0 * u, 10.0 + 100.0 * v, observers[i % 11]};
    if (i % 7 == 0) air.referenceKm = air.observerKm;  // the observer at the reference height
    const CRefraction fast = air.Made();
    const CRefraction plainForm = air.Made(TraceForm::kPlain);
    ASSERT_SAME_BITS(plainForm.MinimalApparentElevation(), fast.MinimalApparentElevation())
        << "reference " << air.referenceKm << " km, " << air.temperatureK << " K, " << air.pressureKPa
        << " kPa, observer " << air.observerKm << " km";
    // The smooth model's limit: the ray that just grazes the ground, where
    // n(h) (R + h) cos(e) = n(0) R.
    const CAtmosphere& layered = fast.GetAtmosphere();
    const double R = layered.GetRadius();
    const double observer = R + air.observerKm;
    const double model =
        -std::acos(layered.RefractiveIndex(0.0) * R / (layered.RefractiveIndex(observer - R) * observer));
    const double distance = std::fabs(fast.MinimalApparentElevation() - model);
    if (distance <= kModelLimitDistance) {
      ++near;
      worstNear = std::max(worstNear, distance);
    } else {
      nearestFar = std::min(nearestFar, distance);  // also where the model gives no number
    }
    ++compared;
  }
  EXPECT_EQ(compared, 132);
  // The stepped trace's limit lies within kModelLimitDistance of the model's
  // (measured: at most 4.3e-8 rad) wherever the model holds; where it does not
  // (air that traps rays, the jump at 11 km) far away, far beyond the
  // clearance its steps keep, so that the traced ends refute its run there.
  EXPECT_GT(near, 100);
  EXPECT_LE(worstNear, kModelLimitDistance);
  EXPECT_GT(nearestFar, 1e-3);
  EXPECT_GT(nearestFar, 1000.0 * kModelRunClearance);
}

// Searches that take their steps from the grid where the outcome is certain
// must end on the bits of the searches that trace every step: targets spread
// from below the horizon to high up, and targets within a few stairs of the
// grid's own values, where the grid must leave the step to a trace.
TEST(ApparentElevation, TheGridChangesNoSearchsEnd) {
  const Air airs[] = {{0.0, 273.0, 101.2928, 0.0}, {0.0, 213.0, 110.0, 0.001}, {0.7, 250.0, 90.0, 1.0},
                      {2.0, 290.0, 79.0, 4.5},     {0.0, 333.0, 60.0, 10.9},   {0.0, 303.0, 101.0, 20.0},
                      {35.0, 240.0, 10.0, 35.0}};
  int decided = 0;
  for (const auto& air : airs) {
    const CRefraction traced = air.Made();
    CRefraction gridded = air.Made();
    gridded.UseGrid(true);
    const double lowest = traced.MinimalApparentElevation();
    const double eps = traced.GetTolerance();
    std::vector<double> targets;
    for (int i = 0; i < 30; ++i) {
      const double u = (i * 0.6180339887498949) - static_cast<int>(i * 0.6180339887498949);
      targets.push_back((i % 2 == 0 ? -3.0 + 93.0 * u : -1.0 + 3.0 * u * u) * kDegToRad);
    }
    for (double degrees : {0.0, 0.05, 0.5, 2.0, 20.0}) {
      const double t = traced.TrueElevation(degrees * kDegToRad);
      for (int j = -2; j <= 2; ++j) targets.push_back(t + j * 4e-6);
    }
    for (double t : targets) {
      ASSERT_SAME_BITS(traced.ApparentElevationSign(t, lowest, t + kFiveDegrees, eps),
                       gridded.ApparentElevationSign(t, lowest, t + kFiveDegrees, eps))
          << "observer " << air.observerKm << " km, target " << t;
      ASSERT_SAME_BITS(traced.ApparentElevation(t, lowest, t + kFiveDegrees, eps),
                       gridded.ApparentElevation(t, lowest, t + kFiveDegrees, eps))
          << "observer " << air.observerKm << " km, target " << t;
      ++decided;
    }
  }
  EXPECT_EQ(decided, 7 * 55);
}

// The fast form runs a search ahead of its traces on estimates and lets the
// traced ends of each run prove its steps. Searches from a horizon up to the
// zenith, as for the rim of the sun, must end on the plain form's bits: air
// states from sea level to 35 km, horizons at and above the horizontal,
// targets spread from the horizon up, and targets within a few stairs of the
// true elevations the searches pass, where a run must stop or be refuted.
TEST(ApparentElevation, RunningAheadChangesNoSearchsEnd) {
  // The last two trap the low rays: the true elevation climbs steeply from
  // the lowest ray that leaves, where estimates go wrong and the ends refute
  // them.
  const Air airs[] = {{0.0, 273.0, 101.2928, 0.0}, {0.0, 213.0, 110.0, 0.05}, {0.7, 250.0, 90.0, 1.0},
                      {0.0, 333.0, 60.0, 10.9},    {35.0, 240.0, 10.0, 35.0}, {35.0, 213.0, 110.0, 0.0},
                      {20.0, 220.0, 90.0, 0.0}};
  int searched = 0;
  for (const auto& air : airs) {
    const CRefraction plainForm = air.Made(TraceForm::kPlain);
    const CRefraction fast = air.Made();
    for (double horizonDegrees : {0.0, 0.4, 3.0}) {
      const double horizon = horizonDegrees * kDegToRad;
      const double seen = fast.TrueElevation(horizon);
      std::vector<double> targets;
      for (int i = 1; i <= 8; ++i) {
        const double u = (i * 0.6180339887498949) - static_cast<int>(i * 0.6180339887498949);
        targets.push_back(seen + (i % 2 == 0 ? 0.1 * u * u : 1.5 * u));
      }
      for (double degrees : {0.3, 0.9, 4.0}) {
        const double t = fast.TrueElevation(horizon + degrees * kDegToRad);
        for (int j = -2; j <= 2; ++j) targets.push_back(t + j * 5e-6);
      }
      for (double t : targets) {
        ASSERT_SAME_BITS(plainForm.ApparentElevation(t, horizon, kRightAngle, 1e-07),
                         fast.ApparentElevation(t, horizon, kRightAngle, 1e-07))
            << "observer " << air.observerKm << " km, horizon " << horizonDegrees << " deg, target " << t;
        ++searched;
      }
    }
  }
  EXPECT_EQ(searched, 7 * 3 * 23);
}

// Where the fall of rising rays is not bounded (atmosphere/Premises.h): just
// above the horizontal and the lowest ray that leaves for observers just below
// the index's jump at 11 km and in air that traps the low rays. The run ahead
// and the grid must keep away from there: searches with targets seen from just
// above the base up to past the floor of the bounded fall, from the base and
// from the lowest visible elevation, end on the plain form's bits.
TEST(ApparentElevation, TheShortcutsEndOnThePlainBitsWhereTheFallIsUnbounded) {
  const Air airs[] = {{0.0, 293.0, 60.0, 10.9}, {0.0, 313.0, 85.0, 10.8},  {11.0, 313.0, 35.0, 10.5},
                      {2.0, 273.0, 60.0, 10.9}, {20.0, 293.0, 110.0, 5.0}, {35.0, 243.0, 110.0, 5.0}};
  int searched = 0;
  for (const auto& air : airs) {
    const CRefraction plainForm = air.Made(TraceForm::kPlain);
    const CRefraction fast = air.Made();
    CRefraction gridded = air.Made();
    gridded.UseGrid(true);
    const double lowest = plainForm.MinimalApparentElevation();
    const double base = plainForm.TrueElevation(0.0) == NO_RAY ? lowest : 0.0;
    for (double d = 2e-6; d < 0.05; d *= 2.7) {
      const double seen = plainForm.TrueElevation(base + d);
      if (seen == NO_RAY) continue;
      for (double t : {seen - 3e-6, seen + 3e-6}) {
        const double from = d < 1e-3 ? lowest : base;
        const double plain = plainForm.ApparentElevation(t, from, kRightAngle, 1e-07);
        ASSERT_SAME_BITS(plain, fast.ApparentElevation(t, from, kRightAngle, 1e-07))
            << "observer " << air.observerKm << " km, " << air.temperatureK << " K, target " << t;
        ASSERT_SAME_BITS(plain, gridded.ApparentElevation(t, from, kRightAngle, 1e-07))
            << "grid, observer " << air.observerKm << " km, " << air.temperatureK << " K, target " << t;
        ++searched;
      }
    }
  }
  EXPECT_GT(searched, 6 * 12);
}

TEST(MinimalApparentElevation, EndsWhenNoElevationHasARay) {
  CRefraction r;
  r.SetObserverHeight(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(r.MinimalApparentElevation(), NO_RAY);
  EXPECT_EQ(r.ApparentElevation(0.1, -0.1, 0.2, 1e-07), 0.2) << "no bound has a ray: the upper bound";
  CRefraction p;
  p.SetPressure(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(p.MinimalApparentElevation(), NO_RAY);
}

// Apparent to true and back: the apparent elevation searched for the true
// elevation of an apparent one comes back within the search's tolerance plus
// the stairs of the stepped trace, across air states, heights and elevations.
// The stairs are about 7.7e-6 rad where the number of steps changes; where the
// descending rays of a high observer meet the horizontal ray they reach
// 2.4e-5 rad (12 km, 288 K at the ground).
TEST(ApparentElevation, RoundTripsTheTrueElevation) {
  const Air airs[] = {{0.0, 273.0, 101.2928, 0.0},
                      {0.0, 213.0, 110.0, 1.0},
                      {3.0, 333.0, 60.0, 3.0},
                      {0.0, 288.0, 101.325, 12.0},
                      {35.0, 213.0, 10.0, 35.0}};
  for (const auto& air : airs) {
    const CRefraction r = air.Made();
    const double lowest = r.MinimalApparentElevation();
    for (double degrees : {-2.0, -0.5, 0.0, 0.3, 1.0, 4.0, 20.0, 60.0, 89.0}) {
      const double apparent = degrees * kDegToRad;
      if (apparent <= lowest) continue;
      const double t = r.TrueElevation(apparent);
      ASSERT_NE(t, NO_RAY);
      const double back = r.ApparentElevation(t, lowest, kRightAngle, 1e-07);
      EXPECT_NEAR(back, apparent, 1e-07 + 3e-5)
          << "observer " << air.observerKm << " km, " << air.temperatureK << " K, apparent " << degrees << " deg";
    }
  }
}

// The sign search gives the sign of the full search, and zero exactly where it
// is zero, over air states and heights and targets from the lowest visible true
// elevation up, dense around the true elevation seen at the horizontal, where
// the sign turns; it stops early where the sun is far from the horizon.
TEST(ApparentElevationSign, HasTheSignOfTheFullSearch) {
  const Air airs[] = {{0.0, 273.0, 101.2928, 0.0}, {0.0, 213.0, 110.0, 1.0},  {3.0, 333.0, 60.0, 3.0},
                      {0.0, 288.0, 101.325, 12.0}, {35.0, 213.0, 10.0, 35.0}, {11.0, 216.5, 22.632, 11.0},
                      {0.0, 253.0, 105.0, 0.05}};
  int compared = 0;
  for (const auto& air : airs) {
    const CRefraction r = air.Made();
    const double lowest = r.MinimalApparentElevation();
    const double lowestTrue = r.TrueElevation(lowest);
    const double h0 = r.TrueElevation(0.0);
    std::vector<double> targets;
    for (int i = 1; i <= 12; ++i) targets.push_back(lowestTrue + i * 0.02 * kDegToRad);
    if (h0 != NO_RAY) {
      for (int i = -20; i <= 20; ++i) targets.push_back(h0 + i * 2e-6);
    }
    for (double degrees : {-3.0, 1.0, 10.0, 45.0, 80.0}) targets.push_back(degrees * kDegToRad);
    for (double t : targets) {
      if (!(t > lowestTrue)) continue;
      const double eps = r.GetTolerance();
      const double full = r.ApparentElevation(t, lowest, t + kFiveDegrees, eps);
      const double sign = r.ApparentElevationSign(t, lowest, t + kFiveDegrees, eps);
      EXPECT_EQ(full > 0.0, sign > 0.0) << "observer " << air.observerKm << " km, target " << t;
      EXPECT_EQ(full < 0.0, sign < 0.0) << "observer " << air.observerKm << " km, target " << t;
      ++compared;
    }
  }
  EXPECT_GT(compared, 200);
}

}  // namespace
}  // namespace tarvek
