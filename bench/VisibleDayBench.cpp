// The sun over a skyline: a day's appearances and disappearances with their
// error bars, and the year's table with them, over a valley's skyline as an elevation
// model gives it (a point every 0.25 degree), over a jagged ridge and over
// the tree tops of a forest's edge.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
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

// A forest's edge near the eye, photographed point by point: 36,000 points,
// one every 0.01 degree, the tree tops 1 to 11 degrees high in no order (a
// hash of the point's number). The rim slips through hundreds of gaps as it
// rises and sets: some 1,900 appearances and disappearances on 21 March at
// 47 N, each beside one or two points whose refraction is traced (some 0.1
// ms each): some 1,300 points, foreseen from the sun's path and traced at the
// day's start on a pool of threads (under 50 ms for the first day on a fresh
// engine; some 190 ms one trace after another).
CSkylineProfile TreeTops() {
  std::vector<SkylinePoint> p;
  for (std::uint32_t i = 0; i < 36000; ++i) {
    const std::uint32_t h = (i * 2654435761u) >> 20;  // 0 to 4095
    p.push_back({0.01 * i, 1.0 + 10.0 * static_cast<double>(h) / 4096.0});
  }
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
void BM_VisibleDayTreeTops(benchmark::State& state) {
  const CSkylineProfile trees = TreeTops();
  std::size_t events = 0;
  for (auto _ : state) {
    const CClockChoice clock = CClockChoice::Program(1, false, 47.0 * kDegToRad);
    const VisibleDay day = ComputeVisibleDay(At47North(), clock, {trees, std::nullopt}, 2026, 3, 21);
    events = day.refracted.events.size() + day.airless.events.size();
    benchmark::DoNotOptimize(day);
  }
  state.counters["events"] = static_cast<double>(events);
}
// The same day again with the engine that traced the profile's points: the
// search alone, as on every day of a year after the first few.
void BM_VisibleDayTreeTopsTraced(benchmark::State& state) {
  const CClockChoice clock = CClockChoice::Program(1, false, 47.0 * kDegToRad);
  CSunDayEngine engine(At47North(), clock);
  const SunDay day = engine.Compute(CivilDay{2026, 3, 21});
  CVisibleDayEngine visible(engine, {TreeTops(), std::nullopt});
  benchmark::DoNotOptimize(visible.Compute(day));
  for (auto _ : state) benchmark::DoNotOptimize(visible.Compute(day));
}
BENCHMARK(BM_VisibleDayValley)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisibleDayRidge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisibleDayTreeTops)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VisibleDayTreeTopsTraced)->Unit(benchmark::kMillisecond);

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
