// The premises of the refraction's fast searches (atmosphere/Premises.h),
// measured again with the plain trace over the admitted airs: the test fails
// where a premise's constant is exceeded where a shortcut relies on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "atmosphere/ApparentElevationTable.h"
#include "atmosphere/Premises.h"
#include "atmosphere/Refraction.h"

namespace tarvek {
namespace {

struct SweptAir {
  double referenceKm, temperatureK, pressureKPa, observerKm;
  std::string Name() const {
    std::ostringstream s;
    s << "reference " << referenceKm << " km, " << temperatureK << " K, " << pressureKPa << " kPa, observer "
      << observerKm << " km";
    return s.str();
  }
};

CRefraction PlainOf(const SweptAir& air) {
  CRefraction r(TraceForm::kPlain);
  r.SetReferenceHeight(air.referenceKm);
  r.SetTemperature(air.temperatureK);
  r.SetPressure(air.pressureKPa);
  r.SetObserverHeight(air.observerKm);
  return r;
}

// Temperatures -60 to 60 degrees Celsius and pressures 10 to 110 kPa spread by
// the golden ratio's multiples, every reference height with every observer
// (5 and 19 have no common factor), the observers dense from 10.5 to 11 km,
// where the index's jump at 11 km turns low rays back; and the airs where the
// sweeps behind Premises.h found the largest falls.
std::vector<SweptAir> AdmittedAirs() {
  const double references[] = {0.0, 2.0, 11.0, 20.0, 35.0};
  const double observers[] = {0.0,  1.0,   3.0,   7.0,  9.0,   10.5, 10.6, 10.7, 10.8, 10.85,
                              10.9, 10.95, 10.99, 11.0, 11.01, 11.1, 15.0, 25.0, 35.0};
  std::vector<SweptAir> airs;
  for (int i = 0; i < 95; ++i) {
    const double u = (i * 0.6180339887498949) - static_cast<int>(i * 0.6180339887498949);
    const double v = (i * 0.7548776662466927) - static_cast<int>(i * 0.7548776662466927);
    airs.push_back({references[i % 5], 213.0 + 120.0 * u, 10.0 + 100.0 * v, observers[i % 19]});
  }
  // Observers on the ground, for whom the floor is the horizontal.
  for (int i = 0; i < 25; ++i) {
    const double u = (i * 0.6180339887498949) - static_cast<int>(i * 0.6180339887498949);
    const double v = (i * 0.7548776662466927) - static_cast<int>(i * 0.7548776662466927);
    airs.push_back({references[(i * 2) % 5], 213.0 + 120.0 * v, 10.0 + 100.0 * u, 0.0});
  }
  airs.push_back({0.0, 293.0, 60.0, 10.9});
  airs.push_back({11.0, 313.0, 35.0, 10.5});
  airs.push_back({11.0, 273.0, 35.0, 10.5});
  airs.push_back({35.0, 243.0, 110.0, 5.0});
  airs.push_back({20.0, 293.0, 110.0, 5.0});
  airs.push_back({0.0, 273.0, 101.2928, 0.0});
  return airs;
}

// What the plain trace shows of one air's rising rays above a base: the
// largest fall of the true elevation from one sampled apparent elevation to a
// higher one, and the sampled rays that do not leave.
struct Rising {
  double base = 0.0;  // the horizontal, or the lowest ray that leaves where the horizontal ray is trapped
  double fall = 0.0;
  double fallAt = 0.0;  // the apparent elevation that fell
  int trapped = 0;
};

// Apparent elevations from `from` up: dense just above it (where a fall
// would first show when the floor were set too low), then to the zenith.
std::vector<double> ElevationsFrom(double from) {
  std::vector<double> x;
  for (double d = 1e-7; d < 0.03; d *= 1.05) x.push_back(from + d);
  for (double d = 0.03; from + d < kRightAngle; d += 0.035) x.push_back(from + d);
  x.push_back(kRightAngle);
  return x;
}

// The floor of the bounded fall above its base, as atmosphere/Premises.h
// sets it: the horizontal itself for an observer on the ground whose
// horizontal ray leaves.
double FloorAbove(const SweptAir& air, bool horizontalRayLeaves) {
  return horizontalRayLeaves && air.observerKm == 0.0 ? kGroundRisingRaysFloor : kRisingRaysFloor;
}

// clearance: how far above the base the measure begins; a negative one means
// the floor.
Rising Measure(const SweptAir& air, double clearance) {
  const CRefraction r = PlainOf(air);
  Rising m;
  const bool horizontalRayLeaves = !IsNoRay(r.TrueElevation(0.0));
  if (!horizontalRayLeaves) m.base = r.MinimalApparentElevation();
  if (clearance < 0.0) clearance = FloorAbove(air, horizontalRayLeaves);
  double highest = -NO_RAY;
  for (double x : ElevationsFrom(m.base + clearance)) {
    const double t = r.TrueElevation(x);
    if (IsNoRay(t)) {
      ++m.trapped;
      continue;
    }
    if (highest - t > m.fall) {
      m.fall = highest - t;
      m.fallAt = x;
    }
    highest = std::max(highest, t);
  }
  return m;
}

// Each air measured on one of a few threads: the sweep traces some 30,000
// rays near the horizon.
std::vector<Rising> MeasureAll(const std::vector<SweptAir>& airs, double clearance) {
  std::vector<Rising> out(airs.size());
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k) {
    threads.emplace_back([&] {
      for (std::size_t i; (i = next++) < airs.size();) out[i] = Measure(airs[i], clearance);
    });
  }
  for (auto& t : threads) t.join();
  return out;
}

// The run ahead and the grid take steps only from the floor (kRisingRaysFloor
// above the base, the horizontal for an observer on the ground) up to the
// zenith, where they rely on every ray leaving and on no fall
// of more than kRisingFall (which their margins exceed by two and a half and
// ten times).
TEST(Premises, RisingRaysFallByAtMostOneStairAboveTheFloor) {
  const std::vector<SweptAir> airs = AdmittedAirs();
  const std::vector<Rising> measured = MeasureAll(airs, -1.0);
  double worst = 0.0;
  for (std::size_t i = 0; i < airs.size(); ++i) {
    EXPECT_EQ(measured[i].trapped, 0) << airs[i].Name();
    EXPECT_LE(measured[i].fall, kRisingFall) << airs[i].Name() << ", at " << measured[i].fallAt;
    worst = std::max(worst, measured[i].fall);
  }
  // The stairs themselves show: the sweep is dense enough to see one.
  EXPECT_GT(worst, 0.5 * kStairHeight);
  // The run ahead's and the grid's margins exceed the largest fall measured
  // by two and a half and ten times.
  EXPECT_LE(2.5 * worst, kRunAheadFall);
  EXPECT_LE(10.0 * worst, kGridMargin);
}

// Below the floor the premise is false: just above the horizontal or the lowest
// ray that leaves, in the airs named in Premises.h, the fall exceeds even the
// grid's margin and rays that leave alternate with trapped ones. Were the
// floor's base or its clearance lost, the shortcuts would stand there on
// nothing.
TEST(Premises, FailBelowTheFloor) {
  const SweptAir band[] = {{0.0, 293.0, 60.0, 10.9}, {11.0, 313.0, 35.0, 10.5}, {35.0, 243.0, 110.0, 5.0}};
  const std::vector<Rising> measured = MeasureAll({std::begin(band), std::end(band)}, 0.0);
  int trapped = 0;
  for (std::size_t i = 0; i < std::size(band); ++i) {
    EXPECT_GT(measured[i].fall, kGridMargin) << band[i].Name();
    EXPECT_LT(measured[i].fallAt, measured[i].base + kRisingRaysFloor) << band[i].Name();
    trapped += measured[i].trapped;
  }
  EXPECT_GT(trapped, 0);
}

// The day curve's table decides a step of its search only where the traced
// true elevation lies on the same side of the target (kTableTraceMargin): no
// sampled elevation may be decided for the target that is its own traced
// true elevation. Below 11 km the airs where the sweeps behind Premises.h came
// nearest the margin, and dense air given high up in which a review found
// descending rays that turn close to the observer straying farther just
// below the horizontal: every 0.0013 degree from the lowest visible direction
// to 1 degree (0.0004 within 0.5 degree of the horizontal) and every
// 0.05 degree on to 10; from 11 km up two airs whose
// rays fold back, where the table lies far from the trace below the
// horizontal and must decide nothing. Away from the horizontal the table
// does decide most steps a little farther off, or the test would hold for a
// table that decides none.
TEST(Premises, TheCurvesTableDecidesOnlyWhereTheTraceAgrees) {
  const SweptAir airs[] = {{2.0, 333.0, 10.0, 10.95},
                           {35.0, 293.0, 30.0, 7.0},
                           {11.0, 273.0, 110.0, 9.0},
                           {11.0, 243.0, 70.0, 10.0},
                           {0.0, 293.0, 101.3, 10.8},
                           {35.0, 243.0, 30.0, 2.0},
                           {35.0, 277.77112555931427, 10.375289869759225, 9.6916000513086402},
                           {16.664297411414314, 276.17460974031047, 83.917123841170962, 8.0591531805355192},
                           {11.0, 333.0, 110.0, 35.0},
                           {0.0, 213.0, 101.3, 11.5}};
  struct Seen {
    int samples = 0, againstTrace = 0, awayFromHorizontal = 0, decidedFarther = 0;
    double worstAt = 0.0;
  };
  std::vector<Seen> seen(std::size(airs));
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (int k = 0; k < 4; ++k) {
    threads.emplace_back([&] {
      for (std::size_t i; (i = next++) < std::size(airs);) {
        CRefraction r;
        r.SetReferenceHeight(airs[i].referenceKm);
        r.SetTemperature(airs[i].temperatureK);
        r.SetPressure(airs[i].pressureKPa);
        r.SetObserverHeight(airs[i].observerKm);
        const CApparentElevationTable table(r);
        const double lowest = r.MinimalApparentElevation();
        for (double x = lowest; x < 10.0 * kDegToRad; x += (std::fabs(x) < 0.5 * kDegToRad ? 0.0004
                                                            : x < kDegToRad                ? 0.0013
                                                                                           : 0.05) *
                                                           kDegToRad) {
          const double t = r.TrueElevation(x);
          // The search counts a trapped ray above every target.
          if (IsNoRay(t)) {
            if (table.TableSays(x, kRightAngle) == false) ++seen[i].againstTrace;
            continue;
          }
          ++seen[i].samples;
          if (table.TableSays(x, t).has_value()) {
            ++seen[i].againstTrace;
            seen[i].worstAt = x;
          }
          if (std::fabs(x) < 0.5 * kDegToRad) continue;
          ++seen[i].awayFromHorizontal;
          // Twice the margin where the table's slope is one.
          const double twice = 2.0 * (kTableTraceMargin + kTableTraceMarginPerSlope);
          if (table.TableSays(x, t - twice) == true && table.TableSays(x, t + twice) == false) ++seen[i].decidedFarther;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  for (std::size_t i = 0; i < std::size(airs); ++i) {
    SCOPED_TRACE(airs[i].Name());
    EXPECT_GT(seen[i].samples, 1000);
    EXPECT_EQ(seen[i].againstTrace, 0) << "decided at its own true elevation, at " << seen[i].worstAt;
    if (airs[i].observerKm < kTropopauseHeightKm) {
      EXPECT_GT(seen[i].decidedFarther, seen[i].awayFromHorizontal * 3 / 4);
    }
  }
}

}  // namespace
}  // namespace tarvek
