// The sun over a skyline: a day's appearances and disappearances with their
// error bars, and the year's table with them, over a valley's skyline as an elevation
// model gives it (a point every 0.25 degree) and over a jagged ridge.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "astro/Constants.h"
#include "sky/DayTable.h"
#include "sky/VisibleDay.h"
#include "zones/ClockChoice.h"

namespace tarvek {
namespace {

Observation At47North() {
  Observation o;
  o.latitudeRad = 47.0 * kDegToRad;
  o.longitudeRad = 8.0 * kDegToRad;
  o.twilightLimitRad = -10.0 * kDegToRad;
  return o;
}

// Hills of 1 to 8 degrees around a valley floor, with the small bumps of a
// computed skyline.
CSkylineProfile Valley() {
  std::vector<SkylinePoint> p;
  for (int i = 0; i < 1440; ++i) {
    const double a = 0.25 * i * kDegToRad;
    p.push_back({0.25 * i, 4.5 + 2.5 * std::sin(2.0 * a) + 1.2 * std::sin(7.0 * a + 1.0) + 0.3 * std::sin(23.0 * a)});
  }
  return CSkylineProfile(p);
}

// Teeth of 1 to 5 degrees every 1.5 degree.
CSkylineProfile Ridge() {
  std::vector<SkylinePoint> p;
  for (int i = 0; i < 240; ++i) p.push_back({1.5 * i, 1.0 + static_cast<double>((i * 7) % 5)});
  return CSkylineProfile(p);
}

void Day(benchmark::State& state, const CSkylineProfile& profile) {
  const CClockChoice clock = CClockChoice::Program(1, false, 47.0 * kDegToRad);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeVisibleDay(At47North(), clock, {profile, std::nullopt}, 2026, 3, 21));
  }
}
void BM_VisibleDayValley(benchmark::State& state) { Day(state, Valley()); }
void BM_VisibleDayRidge(benchmark::State& state) { Day(state, Ridge()); }
BENCHMARK(BM_VisibleDayValley)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisibleDayRidge)->Unit(benchmark::kMillisecond);

// The slow sun of the north: at 69.65 N in February it skims along the
// hills for hours.
void BM_VisibleDayValleyNorth(benchmark::State& state) {
  Observation o = At47North();
  o.latitudeRad = 69.65 * kDegToRad;
  o.longitudeRad = 18.96 * kDegToRad;
  const CClockChoice clock = CClockChoice::Program(1, false, o.latitudeRad);
  const CSkylineProfile valley = Valley();
  for (auto _ : state) benchmark::DoNotOptimize(ComputeVisibleDay(o, clock, {valley, std::nullopt}, 2026, 2, 20));
}
BENCHMARK(BM_VisibleDayValleyNorth)->Unit(benchmark::kMillisecond);

void Year(benchmark::State& state, const CSkylineProfile& profile) {
  const CClockChoice clock = CClockChoice::Program(1, false, 47.0 * kDegToRad);
  const VisibleSkyline skyline{profile, std::nullopt};
  for (auto _ : state) benchmark::DoNotOptimize(ComputeYearTable(At47North(), clock, 2026, nullptr, {}, &skyline));
}
void BM_VisibleYearValley(benchmark::State& state) { Year(state, Valley()); }
void BM_VisibleYearRidge(benchmark::State& state) { Year(state, Ridge()); }
BENCHMARK(BM_VisibleYearValley)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisibleYearRidge)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tarvek
